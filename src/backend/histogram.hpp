#pragma once

// The wrapper behind a pn_histogram handle.

#include <backend/handle.hpp>
#include <backend/opengl/histogram_impl.hpp>

#include <memory>

namespace plenx {
namespace common {

class Histogram {
  public:
    /// The type is taken as an integer: C callers may pass any value.
    Histogram(const unsigned int nbins, const int type)
        : histogram(std::make_shared<opengl::histogram_impl>(nbins, type)) {}

    /// A second wrapper of the histogram behind `handle`.
    explicit Histogram(const pn_histogram handle)
        : histogram(getHistogram(handle)->impl()) {}

    const std::shared_ptr<opengl::histogram_impl>& impl() const {
        return histogram;
    }

  private:
    std::shared_ptr<opengl::histogram_impl> histogram;
};

}  // namespace common
}  // namespace plenx
