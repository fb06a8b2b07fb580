#pragma once

// The wrapper behind a pn_image handle.

#include <backend/handle.hpp>
#include <backend/opengl/image_impl.hpp>
#include <backend/opengl/window_impl.hpp>

#include <memory>

namespace plenx {
namespace common {

class Image {
  public:
    /// Format and type are taken as integers: C callers may pass any value.
    Image(const unsigned int width, const unsigned int height,
          const int format, const int type)
        : image(std::make_shared<opengl::image_impl>(width, height, format,
                                                     type)) {}

    /// A second wrapper of the image behind `handle`.
    explicit Image(const pn_image handle) : image(getImage(handle)->impl()) {}

    const std::shared_ptr<opengl::image_impl>& impl() const { return image; }

    /// Draws the image into the viewport (x, y, width, height) of the
    /// context current on this thread, which must be that of window
    /// `windowId`, with the colour map it already has (see
    /// opengl::renderToViewport for what is refused). Nothing is made
    /// current, cleared or presented.
    void render(const int windowId, const int x, const int y, const int width,
                const int height) const {
        opengl::renderToViewport(*image, windowId, x, y, width, height);
    }

  private:
    std::shared_ptr<opengl::image_impl> image;
};

}  // namespace common
}  // namespace plenx
