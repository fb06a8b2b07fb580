#pragma once

// The wrapper behind a pn_vector_field handle: a 2D field for 2D charts, a
// 3D field for every other chart type. The chart type is taken as an
// integer: C callers may pass any value.

#include <backend/handle.hpp>
#include <backend/opengl/vector_field_impl.hpp>

#include <plenx.h>

#include <memory>

namespace plenx {
namespace common {

class VectorField {
  public:
    /// Types are taken as integers: C callers may pass any value.
    VectorField(const unsigned int numPoints, const int type,
                const int chartType)
        : field(chartType == PN_CHART_2D
                    ? std::shared_ptr<opengl::vector_field_impl>(
                          std::make_shared<opengl::vector_field2d_impl>(
                              numPoints, type))
                    : std::make_shared<opengl::vector_field_impl>(
                          numPoints, type, 3)) {}

    /// A second wrapper of the field behind `handle`.
    explicit VectorField(const pn_vector_field handle)
        : field(getVectorField(handle)->impl()) {}

    const std::shared_ptr<opengl::vector_field_impl>& impl() const {
        return field;
    }

  private:
    std::shared_ptr<opengl::vector_field_impl> field;
};

}  // namespace common
}  // namespace plenx
