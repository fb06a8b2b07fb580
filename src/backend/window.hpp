#pragma once

// The window wrapper behind a pn_window handle.

#include <backend/handle.hpp>
#include <backend/image.hpp>
#include <backend/opengl/window_impl.hpp>

#include <memory>

namespace plenx {
namespace common {

class Window {
  public:
    /// A new window, sharing objects with `share`'s when given.
    Window(int width, int height, const char* title, const Window* share,
           bool invisible)
        : window(std::make_shared<plenx::opengl::window_impl>(
              width, height, title,
              share ? std::weak_ptr<plenx::opengl::window_impl>(share->window)
                    : std::weak_ptr<plenx::opengl::window_impl>(),
              invisible)) {}
    /// Another wrapper of the window behind `handle`.
    explicit Window(const pn_window& handle)
        : window(getWindow(handle)->impl()) {}

    const std::shared_ptr<plenx::opengl::window_impl>& impl() const {
        return window;
    }

    /// Draws an image into one grid cell, keeping its aspect ratio or not;
    /// does not present.
    void draw(int row, int col, Image* image, const char* title,
              bool keepAspectRatio) {
        image->impl()->keepAspectRatio(keepAspectRatio);
        std::shared_ptr<plenx::opengl::AbstractRenderable> renderable =
            image->impl();
        window->draw(row, col, renderable, title);
    }

  private:
    std::shared_ptr<plenx::opengl::window_impl> window;
};

}  // namespace common
}  // namespace plenx
