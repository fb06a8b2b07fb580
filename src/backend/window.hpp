#pragma once

// The window wrapper behind a pn_window handle, with the whole-frame draws
// of both interfaces.

#include <backend/chart.hpp>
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
        : window(std::make_shared<opengl::window_impl>(
              width, height, title,
              share ? std::weak_ptr<opengl::window_impl>(share->window)
                    : std::weak_ptr<opengl::window_impl>(),
              invisible)) {}
    /// Another wrapper of the window behind `handle`.
    explicit Window(const pn_window& handle)
        : window(getWindow(handle)->impl()) {}

    const std::shared_ptr<opengl::window_impl>& impl() const { return window; }

    /// Draws an image over the whole window, keeping its aspect ratio or
    /// not (the image keeps the setting), and presents the frame.
    void draw(const Image& image, bool keepAspectRatio) const {
        image.impl()->keepAspectRatio(keepAspectRatio);
        window->draw(image.impl());
    }

    /// Draws an image into one grid cell, keeping its aspect ratio or not;
    /// does not present.
    void draw(int row, int col, Image* image, const char* title,
              bool keepAspectRatio) const {
        image->impl()->keepAspectRatio(keepAspectRatio);
        window->draw(row, col, image->impl(), title);
    }

    /// Draws a chart over the whole window and presents the frame.
    void draw(const Chart& chart) const { window->draw(chart.impl()); }

    /// Draws a chart into one grid cell; does not present.
    void draw(int row, int col, const Chart& chart, const char* title) const {
        window->draw(row, col, chart.impl(), title);
    }

    /// Id under which objects keep their per-window state.
    int id() const { return window->getID(); }

  private:
    std::shared_ptr<opengl::window_impl> window;
};

}  // namespace common
}  // namespace plenx
