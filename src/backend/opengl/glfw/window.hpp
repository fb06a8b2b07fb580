#pragma once

// The window toolkit: one GLFW window with its OpenGL context, its grid of
// cells with per-cell view and orientation matrices, mouse handling and the
// read-back of presented frames. Only window_impl creates and drives it.

#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <unordered_map>

struct GLFWwindow;

namespace plenx {
namespace wtk {

class Widget {
  public:
    /// Opens the window (hidden when `invisible`), sharing objects with
    /// `share`'s context when given. Does not make its context current.
    /// Throws PnError 2001 when GLFW cannot start or make the window.
    Widget(int width, int height, const char* title, const Widget* share,
           const bool invisible);
    /// Releases the read-back buffer (now when its share group is current,
    /// otherwise when the group is current again) and destroys the GLFW
    /// window. Makes no context current.
    ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    /// The largest window side a new window may have: what X holds and
    /// what OpenGL renders to, as far as the contexts made so far tell.
    static int largestSide();
    /// Records the largest side this window's context renders to (its
    /// context current); whether the framebuffer is within it.
    bool learnLargestSide();

    /// Hands the GLFW window over, hidden and with no callbacks into this
    /// widget, which no longer destroys it (destroyDetachedWindow does).
    GLFWwindow* detachWindow();

    /// Makes this window's context current on the calling thread. When it
    /// is current here already, it is bound again only if it was released
    /// on some thread since this thread bound it (see contextReleases).
    void makeContextCurrent() const;
    long getGLContextHandle();
    long getDisplayHandle();

    void setTitle(const char* title);
    void setPos(int x, int y);
    void setSize(unsigned w, unsigned h);

    /// Reads the back buffer into the read-back buffer (remade first when the
    /// recorded framebuffer size changed), then presents it. Needs this
    /// widget's context current. The size is the one recorded: callers ask
    /// for the size now (updateFramebufferSize) once per frame, before it.
    /// The back buffer's samples are resolved into the resolve target first
    /// and that is read: the pixels the window shows. The framebuffer
    /// bindings are put back afterwards.
    void swapBuffers();
    void hide();
    void show();
    bool close();
    /// Shows a window whose close flag is raised and clears the flag.
    void resetCloseFlag();
    /// (Re)allocates the read-back buffer, without contents, and the resolve
    /// target at the framebuffer size. Call with this widget's context
    /// current. Storage OpenGL reports out of memory is refused with
    /// DimensionError (1001), a resolve target left incomplete with PnError
    /// 2001; either way the pending error flags are taken out and neither
    /// is kept, so that the next frame makes both again.
    void resizePixelBuffers();
    /// Reallocates the read-back buffer and the resolve target if the
    /// framebuffer size changed since they were made. Call with this
    /// widget's context current.
    void ensurePixelBuffer();

    void cursorHandler(const float posX, const float posY);
    /// Button event at the cursor position GLFW reports now.
    void mouseButtonHandler(int button, int action, int mods);
    /// Button event with the cursor at (x, y), in screen units.
    void mouseButtonAt(int button, int action, int mods, float x, float y);
    /// An Escape press hides the window and raises the close flag; every
    /// other key event does nothing. (The close button does the same.)
    void keyHandler(int key, int scancode, int action, int mods);
    /// Divides the framebuffer into rows x cols cells and resets every
    /// cell's view and orientation. Allocates nothing, whatever the number
    /// of cells; no OpenGL work.
    void setGrid(int rows, int cols);

    /// The view and orientation of one cell.
    struct CellView {
        glm::mat4 view = glm::mat4(1.0f);
        glm::mat4 orientation = glm::mat4(1.0f);
    };
    /// The view of cell `index` (row x cols + column): the one kept for it
    /// once mouse input moved it, identity otherwise. Allocates nothing.
    const CellView& cellView(size_t index) const;
    /// The view kept for cell `index`, made (identity) on first use: what
    /// mouse input changes.
    CellView& movedCellView(size_t index);

    /// Records the new framebuffer and cell sizes only; no OpenGL work.
    void framebufferSizeHandler(int width, int height);
    /// Asks the window system for the framebuffer's size now and records
    /// it when it changed (the callback reports a resize only at the next
    /// poll).
    void updateFramebufferSize();
    void pollEvents();

    /// Index of the grid cell under a point in screen units, or -1 when the
    /// point lies in no cell (outside the grid or in a cell of size 0).
    int cellIndexAt(float x, float y) const;

    GLFWwindow* glfwWindow = nullptr;
    bool closeFlag = false;
    float lastX = 0.f;
    float lastY = 0.f;
    int buttonState = -1;
    int frameWidth = 0;
    int frameHeight = 0;
    int rows = 1;
    int cols = 1;
    int cellWidth = 0;
    int cellHeight = 0;
    /// The largest side the window may be given (see learnLargestSide).
    int maxSide = 0;
    /// The views of the cells moved since the grid was set, by cell index;
    /// every other cell has identity view and orientation. A grid of any
    /// size thus costs only what the mouse changed in it.
    std::unordered_map<size_t, CellView> movedCells;
    /// How many times this window's context was released on a thread that
    /// had bound it through the library; shared with those threads. A
    /// context may be current on several threads; one releasing it detaches
    /// the window's framebuffer from the context for all of them (Mesa),
    /// and a later binding of framebuffer 0 (which the read-back makes) on
    /// another would then crash: that thread must bind the context again.
    std::shared_ptr<std::atomic<unsigned>> contextReleases =
        std::make_shared<std::atomic<unsigned>>(0u);
  private:
    /// Cell size from the framebuffer size and the grid.
    void updateCellSize();

  public:
    /// The read-back of the frame last presented, and the size it was made
    /// for.
    opengl::GLBuffer pixelBuffer;
    int pixelBufferWidth = 0;
    int pixelBufferHeight = 0;
    /// Whether a frame was read into the buffer since it was made; until
    /// then its contents are undefined and the frame counts as all zero.
    bool holdsFrame = false;

  private:
    /// The single-sample framebuffer that the back buffer is resolved into
    /// before the read, of the read-back buffer's size: a framebuffer of
    /// this widget's context (made once, deleted with the widget) with one
    /// colour renderbuffer, remade with the read-back buffer only. Throws as
    /// resizePixelBuffers does, without the renderbuffer.
    void makeResolveTarget();
    /// Resolves the back buffer into the resolve target and reads that into
    /// the read-back buffer; puts the framebuffer bindings back.
    void readBack();
    opengl::GLuint resolveFramebuffer = 0;
    opengl::GLRenderbuffer resolveColor;
};

/// The GLFW window whose context is current on this thread (opaque), and
/// making such a window's context current again (null: none), which counts
/// as a release of the context current before (see
/// Widget::contextReleases).
GLFWwindow* currentContextWindow();
void makeContextWindowCurrent(GLFWwindow* window);
/// Destroys a window handed over by Widget::detachWindow.
void destroyDetachedWindow(GLFWwindow* window);
/// The calling thread ends: the context made current on it through the
/// toolkit, if any, is released there and counted as a release when
/// `release`, and forgotten either way. A context left current on a thread
/// that has ended stays allocated, whoever destroys its window. Called
/// before the thread lets go of the windows it selected (which destroys
/// those that are gone).
void releaseContextAtThreadEnd(bool release);

}  // namespace wtk

namespace opengl {
/// Native handles of the context current on the calling thread: the GLX
/// context and the X display.
long getCurrentContextHandle();
long getCurrentDisplayHandle();
}  // namespace opengl
}  // namespace plenx
