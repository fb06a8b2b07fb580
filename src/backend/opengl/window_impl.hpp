#pragma once

// One on-screen window: its toolkit widget and OpenGL context, a window id,
// the font of grid-cell titles and the colour maps of its share group. It
// draws a renderable over the whole window (and presents the frame) or into
// one cell of its grid, presents frames and saves the last one to a file.

#include <backend/opengl/abstract_renderable.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <plenx.h>

#include <atomic>
#include <memory>

namespace plenx {
namespace wtk {
class Widget;
}  // namespace wtk

namespace opengl {

class colormap_impl;
class font_impl;

class window_impl {
  public:
    /// Opens the window and makes its context current on the calling
    /// thread. With a live `share` window the new context shares objects,
    /// colour maps and chart font with it. PnError 2001 when the toolkit
    /// fails, 6001 or 3001 when the title font "Vera" cannot be loaded.
    window_impl(int width, int height, const char* title,
                std::weak_ptr<window_impl> share, bool invisible);
    /// Releases everything in the window's own context, then restores the
    /// context that was current before; while another thread has the
    /// window's context selected (and this one does not), in the context
    /// current here, which stays (see release).
    ~window_impl();
    window_impl(const window_impl&) = delete;
    window_impl& operator=(const window_impl&) = delete;

    void setFont(const std::shared_ptr<font_impl>& font);
    /// A null title leaves the title as it is.
    void setTitle(const char* title);
    void setPos(int x, int y);
    void setSize(unsigned width, unsigned height);
    /// A pn_color_map value, or any other (the default map).
    void setColorMap(int cmap);

    int getID() const { return windowId; }
    long context() const { return contextHandle; }
    long display() const { return displayHandle; }
    /// Framebuffer size in pixels.
    int width() const;
    int height() const;
    void getGrid(int* rows, int* cols) const;

    void hide();
    void show();
    /// The close flag: raised by the close button, Escape and hide().
    bool close() const;

    /// Clears the window and divides it into rows x cols cells, resetting
    /// every cell's view and orientation. ArgumentError unless both are at
    /// least 1.
    void grid(int rows, int cols);

    /// Draws over the whole window with cell 0's matrices and presents.
    void draw(const std::shared_ptr<AbstractRenderable>& renderable);

    /// Draws into one grid cell, with `title` above it unless it is null;
    /// does not present. ArgumentError for a cell outside the grid.
    void draw(int row, int col,
              const std::shared_ptr<AbstractRenderable>& renderable,
              const char* title);

    /// Presents the frame (reading it back first), polls events and clears
    /// for the next frame.
    void swapBuffers();

    /// Writes the frame last presented to a BMP or PNG file.
    void saveFrameBuffer(const char* path);

    // Internals for the backend and its tests.
    wtk::Widget* getWidget() const { return widget.get(); }
    const std::shared_ptr<ShareGroup>& shareGroup() const { return group; }
    const std::shared_ptr<colormap_impl>& getColorMaps() const {
        return colorMaps;
    }
    const std::shared_ptr<font_impl>& getFont() const { return font; }
    GLuint colorMapBufferId() const { return colorMapBuffer; }
    GLuint colorMapEntries() const { return colorMapLength; }

  private:
    struct Previous;
    /// Releases what was made, in this window's own context, then makes
    /// `previous` current again. While another thread has the context
    /// selected and this one does not, releases it in the context current
    /// here instead, which stays, and leaves the GLFW window to the last of
    /// those threads. Used by the destructor and by a constructor that fails
    /// part way.
    void release(const Previous& previous) noexcept;
    /// Releases the font, the colour maps (and the share group's, when this
    /// is its last window) and the window's vertex arrays, in whatever
    /// context is current.
    void releaseObjects() noexcept;

    long contextHandle = 0;
    long displayHandle = 0;
    int windowId = -1;
    std::unique_ptr<wtk::Widget> widget;
    std::shared_ptr<font_impl> font;
    std::shared_ptr<colormap_impl> colorMaps;
    GLuint colorMapBuffer = 0;
    GLuint colorMapLength = 0;
    std::shared_ptr<ShareGroup> group;
    bool counted = false;  // whether this window is in group->windowCount
    // Shared with the threads that select this window's context.
    Liveness alive = std::make_shared<ContextLife>();

    friend void MakeContextCurrent(const window_impl* window);
};

/// Makes the window's context current on the calling thread, selects it in
/// the OpenGL binding and records it as this thread's context. NULL does
/// nothing.
void MakeContextCurrent(const window_impl* window);

/// Draws `renderable` into the viewport (x, y, width, height) of the
/// context current on this thread, with identity view and orientation, using
/// the vertex arrays of window `windowId`. Makes nothing current, clears
/// nothing, hands over no colour map and presents nothing: the render calls
/// of both interfaces. ArgumentError, before any OpenGL call, for a
/// negative width or height, for a far edge (x + width or y + height) past
/// INT_MAX, for a window other than the one whose context this thread has
/// current, and for a renderable made in a share group other than that
/// context's.
void renderToViewport(AbstractRenderable& renderable, int windowId, int x,
                      int y, int width, int height);

/// Process-wide window ids: 0, 1, 2, ... in order of construction.
int getNextUniqueId();

}  // namespace opengl
}  // namespace plenx
