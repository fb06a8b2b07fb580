#pragma once

// The wrapper behind a pn_image handle.

#include <backend/handle.hpp>
#include <backend/opengl/image_impl.hpp>

#include <memory>

namespace plenx {
namespace common {

class Image {
  public:
    Image(const unsigned int width, const unsigned int height,
          const pn_channel_format format, const plenx::dtype type)
        : image(std::make_shared<opengl::image_impl>(width, height, format,
                                                     type)) {}

    /// A second wrapper of the image behind `handle`.
    explicit Image(const pn_image handle) : image(getImage(handle)->impl()) {}

    const std::shared_ptr<opengl::image_impl>& impl() const { return image; }

  private:
    std::shared_ptr<opengl::image_impl> image;
};

}  // namespace common
}  // namespace plenx
