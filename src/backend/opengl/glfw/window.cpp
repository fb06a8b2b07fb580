#include <backend/opengl/glfw/window.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/thread_kept.hpp>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace plenx {
namespace wtk {

namespace {

using namespace plenx::opengl;

const char* const CTOR_TEXT =
    "plenx::wtk::Widget::Widget(int, int, const char *, const "
    "plenx::wtk::Widget *, const bool)";

// Mouse states: the button of the press, plus 20 (Ctrl alone) or 40 (Alt
// alone).
constexpr int PAN = 0;
constexpr int ROTATE = 1;
constexpr int ZOOM_CTRL = 20;
constexpr int ZOOM_ALT = 40;

// Window sides X can hold (16-bit, and drawn through 32-bit byte counts),
// and the largest one OpenGL renders to: GL_MAX_VIEWPORT_DIMS of the
// contexts made so far, and the common 16384 until the first is made.
constexpr int X_LARGEST_SIDE = 32767;
std::atomic<int> glLargestSide{16384};

constexpr float PAN_STEP = 0.005f;
// The single-precision 0.005 widened: the zoom factor per unit of drag.
constexpr double ZOOM_EXPONENT = static_cast<double>(0.005f);

Widget* widgetOf(GLFWwindow* window) {
    return static_cast<Widget*>(glfwGetWindowUserPointer(window));
}

// GLFW's own reason for a failure, one line per message.
void onError(int, const char* description) {
    std::fputs(description, stderr);
    std::fputc('\n', stderr);
}

void onFramebufferSize(GLFWwindow* window, int width, int height) {
    widgetOf(window)->framebufferSizeHandler(width, height);
}

void onClose(GLFWwindow* window) { widgetOf(window)->hide(); }

void onKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    widgetOf(window)->keyHandler(key, scancode, action, mods);
}

void onCursor(GLFWwindow* window, double x, double y) {
    widgetOf(window)->cursorHandler(static_cast<float>(x),
                                    static_cast<float>(y));
}

void onMouseButton(GLFWwindow* window, int button, int action, int mods) {
    widgetOf(window)->mouseButtonHandler(button, action, mods);
}

// The context this thread made current through the library: its window
// and, when Widget::makeContextCurrent bound it, how many releases it had
// seen then and its count of releases (which outlives the widget while a
// thread has the context bound). A window made current again by
// makeContextWindowCurrent has no count: it is bound again on its next use.
// The window outlives the record: it is destroyed only once no thread
// selects it (see ContextLife). Kept like the context record: windows
// released after main returns still find it. When the thread ends, the
// context record's end releases the context (releaseContextAtThreadEnd):
// that record is asked for first (window_impl's constructor does), so its
// key is the older one and its end comes first.
struct BoundContext {
    GLFWwindow* window = nullptr;
    unsigned releases = 0;
    std::shared_ptr<std::atomic<unsigned>> count;
};

using BoundRecord = ThreadKept<BoundContext>;

BoundContext& boundHere() { return BoundRecord::get(); }

// The context current on this thread is about to be released here: counted
// for the other threads that have it current.
void noteRelease() {
    BoundContext& bound = boundHere();
    if (bound.window && bound.count && glfwGetCurrentContext() == bound.window)
        bound.count->fetch_add(1);
    bound = BoundContext{};
}

// Bytes of the read-back of a framebuffer of width x height pixels, in
// size_t: 32768 x 32768 pixels already take 4 GiB.
size_t readBackBytes(const int width, const int height) {
    return static_cast<size_t>(std::max(width, 0)) *
           static_cast<size_t>(std::max(height, 0)) * 4;
}

}  // namespace

int Widget::largestSide() {
    return std::min(X_LARGEST_SIDE, glLargestSide.load());
}

Widget::Widget(int width, int height, const char* title, const Widget* share,
               const bool invisible) {
    // A size that GLFW, X or OpenGL would refuse, or abort the process on,
    // never reaches them: it fails like a window GLFW could not create.
    const int largest = largestSide();
    if (width < 1 || height < 1 || width > largest || height > largest) {
        std::fprintf(stderr, "Invalid window size %dx%d (sides from 1 to %d)\n",
                     width, height, largest);
        std::fputs("Error: Could not Create GLFW Window!\n", stderr);
        PN_THROW(CTOR_TEXT, "Windows Constructor: \"GLFW window creation failed\"",
                 PN_ERR_OPENGL);
    }
    // Installed first, so that the reason of a failed start (no display,
    // for one) reaches standard error too.
    glfwSetErrorCallback(onError);
    if (!glfwInit()) {
        std::fputs("ERROR: GLFW wasn't able to initalize\n", stderr);
        PN_THROW(CTOR_TEXT, "Windows Constructor: \"GLFW initilization failed\"",
                 PN_ERR_OPENGL);
    }

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, invisible ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 4);

    glfwWindow = glfwCreateWindow(width, height, title, nullptr,
                                  share ? share->glfwWindow : nullptr);
    if (!glfwWindow) {
        std::fputs("Error: Could not Create GLFW Window!\n", stderr);
        PN_THROW(CTOR_TEXT, "Windows Constructor: \"GLFW window creation failed\"",
                 PN_ERR_OPENGL);
    }

    glfwSetWindowUserPointer(glfwWindow, this);
    glfwSetFramebufferSizeCallback(glfwWindow, onFramebufferSize);
    glfwSetWindowCloseCallback(glfwWindow, onClose);
    glfwSetKeyCallback(glfwWindow, onKey);
    glfwSetCursorPosCallback(glfwWindow, onCursor);
    glfwSetMouseButtonCallback(glfwWindow, onMouseButton);

    glfwGetFramebufferSize(glfwWindow, &frameWidth, &frameHeight);
    setGrid(1, 1);
}

Widget::~Widget() {
    pixelBuffer.reset();
    resolveColor.reset();
    // The resolve framebuffer belongs to this window's context: deleted
    // while that is current (as the owning window makes it), otherwise left
    // to go with it. (Mesa keeps framebuffer objects with the share group,
    // which outlives this context when other windows share it.)
    if (resolveFramebuffer && glfwWindow &&
        glfwGetCurrentContext() == glfwWindow) {
        glDeleteFramebuffers(1, &resolveFramebuffer);
    }
    if (glfwWindow) glfwDestroyWindow(glfwWindow);
}

GLFWwindow* Widget::detachWindow() {
    GLFWwindow* const window = glfwWindow;
    if (!window) return nullptr;
    glfwSetFramebufferSizeCallback(window, nullptr);
    glfwSetWindowCloseCallback(window, nullptr);
    glfwSetKeyCallback(window, nullptr);
    glfwSetCursorPosCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
    glfwHideWindow(window);
    glfwWindow = nullptr;
    return window;
}

void Widget::makeContextCurrent() const {
    BoundContext& bound = boundHere();
    const bool here = glfwGetCurrentContext() == glfwWindow;
    const bool stillBound = here && bound.window == glfwWindow &&
                           bound.count == contextReleases &&
                           contextReleases->load() == bound.releases;
    if (!here) {
        noteRelease();
    } else if (!stillBound) {
        // Current here, but released on another thread since this one
        // bound it (or bound here by other means): only a release and a
        // new binding attach the window's framebuffer to it again.
        noteRelease();
        glfwMakeContextCurrent(nullptr);
    }
    glfwMakeContextCurrent(glfwWindow);
    if (!stillBound)
        bound = BoundContext{glfwWindow, contextReleases->load(), contextReleases};
}

long Widget::getGLContextHandle() { return getCurrentContextHandle(); }

long Widget::getDisplayHandle() { return getCurrentDisplayHandle(); }

void Widget::setTitle(const char* title) { glfwSetWindowTitle(glfwWindow, title); }

void Widget::setPos(int x, int y) { glfwSetWindowPos(glfwWindow, x, y); }

void Widget::setSize(unsigned w, unsigned h) {
    glfwSetWindowSize(glfwWindow, static_cast<int>(w), static_cast<int>(h));
}

void Widget::swapBuffers() {
    requireContext();
    ensurePixelBuffer();
    // A window with no pixels (iconified) has nothing to read.
    if (frameWidth > 0 && frameHeight > 0) readBack();
    holdsFrame = true;
    glfwSwapBuffers(glfwWindow);
}

void Widget::readBack() {
    // The back buffer is read just before it is presented (the front buffer
    // is not readable everywhere). It holds several samples a pixel, which
    // are averaged into the pixels the window shows; a read of it straight
    // away is not resolved by every driver (llvmpipe takes one sample: hard
    // edges). So it is resolved first, by a blit into the single-sample
    // resolve target, and that is read: the frame shown. The scissor test
    // would cut the blit (the read ignores it).
    GLint readBinding = 0;
    GLint drawBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
    {
        const CapabilityScope noScissor(GL_SCISSOR_TEST, false);
        glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth,
                          frameHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Read as R, G, B, A bytes, the resolve target's own order: copied, not
    // reordered pixel by pixel (the framebuffer save reorders, once a save).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffer.get());
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
}

void Widget::hide() {
    closeFlag = true;
    glfwHideWindow(glfwWindow);
}

void Widget::show() {
    closeFlag = false;
    glfwShowWindow(glfwWindow);
}

bool Widget::close() { return closeFlag; }

void Widget::resetCloseFlag() {
    if (closeFlag) show();
}

void Widget::resizePixelBuffers() {
    requireContext();
    // Until both are made whole, there are none: a failure leaves them to be
    // made again on the next frame (ensurePixelBuffer), whatever the size
    // is then.
    pixelBuffer.reset();
    resolveColor.reset();
    pixelBufferWidth = 0;
    pixelBufferHeight = 0;
    holdsFrame = false;
    const size_t bytes = readBackBytes(frameWidth, frameHeight);
    // Without contents: nothing is written until a frame is read into it
    // (a save before then writes zeros itself, see holdsFrame).
    GLBuffer made = createBuffer(GL_PIXEL_PACK_BUFFER, bytes, GL_DYNAMIC_READ);
    makeResolveTarget();
    pixelBuffer = std::move(made);
    pixelBufferWidth = frameWidth;
    pixelBufferHeight = frameHeight;
}

void Widget::makeResolveTarget() {
    // The framebuffer object belongs to this context alone: it is made
    // once, and only its renderbuffer follows the size.
    GLint renderbufferBinding = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbufferBinding);
    if (!resolveFramebuffer) glGenFramebuffers(1, &resolveFramebuffer);
    resolveColor.reset();
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    resolveColor = GLRenderbuffer::adopt(name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, frameWidth, frameHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbufferBinding));

    GLint drawBinding = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                              GL_RENDERBUFFER, name);
    // Storage the driver could not allocate may leave the framebuffer
    // incomplete without an error of its own (llvmpipe): every blit into it
    // and read from it would then fail.
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    const bool outOfMemory = takeOutOfMemory();
    if (outOfMemory || status != GL_FRAMEBUFFER_COMPLETE) resolveColor.reset();
    if (outOfMemory) {
        PN_THROW_DIM("void plenx::wtk::Widget::resizePixelBuffers()", 0,
                     "a framebuffer that OpenGL can allocate");
    }
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        PN_THROW("void plenx::wtk::Widget::resizePixelBuffers()",
                 "Framebuffer read-back target could not be made",
                 PN_ERR_OPENGL);
    }
}

void Widget::ensurePixelBuffer() {
    if (!pixelBuffer || pixelBufferWidth != frameWidth ||
        pixelBufferHeight != frameHeight) {
        resizePixelBuffers();
    }
}

int Widget::cellIndexAt(float x, float y) const {
    if (cellWidth <= 0 || cellHeight <= 0) return -1;
    if (!(x >= 0.f) || !(y >= 0.f)) return -1;
    const float col = x / static_cast<float>(cellWidth);
    const float row = y / static_cast<float>(cellHeight);
    if (!(col < static_cast<float>(cols)) || !(row < static_cast<float>(rows)))
        return -1;
    return static_cast<int>(row) * cols + static_cast<int>(col);
}

const Widget::CellView& Widget::cellView(size_t index) const {
    static const CellView unmoved;
    const auto kept = movedCells.find(index);
    return kept == movedCells.end() ? unmoved : kept->second;
}

Widget::CellView& Widget::movedCellView(size_t index) {
    return movedCells[index];
}

void Widget::cursorHandler(const float posX, const float posY) {
    const int index = cellIndexAt(lastX, lastY);
    if (index >= 0) {
        const size_t cell = static_cast<size_t>(index);
        const float dx = posX - lastX;
        const float dy = lastY - posY;  // positive when moving up

        // A cell's view is kept from its first change on.
        switch (buttonState) {
            case PAN: {
                glm::mat4& view = movedCellView(cell).view;
                view = glm::translate(
                    view, glm::vec3(PAN_STEP * dx, PAN_STEP * dy, 0.0f));
                break;
            }
            case ROTATE:
                if (posX != lastX || posY != lastY) {
                    int ww = 0, wh = 0;
                    glfwGetWindowSize(glfwWindow, &ww, &wh);
                    const glm::vec3 p1 =
                        trackballPoint(lastX, lastY, static_cast<float>(ww),
                                       static_cast<float>(wh));
                    const glm::vec3 p2 =
                        trackballPoint(posX, posY, static_cast<float>(ww),
                                       static_cast<float>(wh));
                    CellView& moved = movedCellView(cell);
                    moved.orientation = moved.orientation *
                                        trackballRotation(p1, p2, moved.view);
                }
                break;
            case ZOOM_CTRL:
            case ZOOM_ALT:
                if (dy != 0.0f) {
                    const float d = dy > 0.0f ? dy : -1.0f / dy;
                    const float f = static_cast<float>(
                        std::pow(static_cast<double>(d), ZOOM_EXPONENT));
                    glm::mat4& view = movedCellView(cell).view;
                    view = glm::scale(view, glm::vec3(f, f, f));
                }
                break;
            default: break;
        }
    }
    lastX = posX;
    lastY = posY;
}

void Widget::mouseButtonHandler(int button, int action, int mods) {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(glfwWindow, &x, &y);
    mouseButtonAt(button, action, mods, static_cast<float>(x),
                  static_cast<float>(y));
}

void Widget::mouseButtonAt(int button, int action, int mods, float x, float y) {
    lastX = x;
    lastY = y;

    buttonState = -1;
    if (action == GLFW_PRESS) {
        if (button == GLFW_MOUSE_BUTTON_LEFT) buttonState = 0;
        else if (button == GLFW_MOUSE_BUTTON_RIGHT) buttonState = 1;
        else if (button == GLFW_MOUSE_BUTTON_MIDDLE) buttonState = 2;
    }
    if (mods == GLFW_MOD_CONTROL || mods == GLFW_MOD_ALT) buttonState += 10 * mods;

    if (action == GLFW_PRESS && button == GLFW_MOUSE_BUTTON_MIDDLE &&
        mods == GLFW_MOD_CONTROL) {
        const int index = cellIndexAt(lastX, lastY);
        if (index >= 0) movedCells.erase(static_cast<size_t>(index));
    }
}

void Widget::keyHandler(int key, int, int action, int) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) hide();
}

void Widget::setGrid(int rowCount, int colCount) {
    rows = rowCount;
    cols = colCount;
    updateCellSize();
    movedCells.clear();
}

void Widget::updateCellSize() {
    cellWidth = cols > 0 ? frameWidth / cols : 0;
    cellHeight = rows > 0 ? frameHeight / rows : 0;
}

void Widget::framebufferSizeHandler(int width, int height) {
    // Only recorded here: the read-back buffer is remade by
    // ensurePixelBuffer() when this widget's context is next current.
    frameWidth = width;
    frameHeight = height;
    updateCellSize();
}

bool Widget::learnLargestSide() {
    requireContext();
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    maxSide = std::min({X_LARGEST_SIDE, dims[0], dims[1]});
    glLargestSide.store(std::min(dims[0], dims[1]));
    return frameWidth <= maxSide && frameHeight <= maxSide;
}

void Widget::updateFramebufferSize() {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(glfwWindow, &width, &height);
    if (width != frameWidth || height != frameHeight)
        framebufferSizeHandler(width, height);
}

void Widget::pollEvents() { glfwPollEvents(); }

GLFWwindow* currentContextWindow() { return glfwGetCurrentContext(); }

void makeContextWindowCurrent(GLFWwindow* window) {
    noteRelease();
    glfwMakeContextCurrent(window);
    boundHere().window = window;
}

void releaseContextAtThreadEnd(const bool release) {
    BoundContext* const ended = BoundRecord::find();
    if (!ended || !ended->window) return;
    // By now GLFW's record of the thread's current context and the OpenGL
    // dispatch's are gone: their keys are made before the context record's,
    // and the values of a thread's keys are cleared in the order of the
    // keys. The driver's own record (plain thread-local storage, freed after
    // every key) still holds the context, and a release alone would find
    // nothing current and do nothing. So the window is made current again,
    // which sets all three up (the driver sees its context current already),
    // then released.
    if (release) {
        glfwMakeContextCurrent(ended->window);
        glfwMakeContextCurrent(nullptr);
        if (ended->count) ended->count->fetch_add(1);
    }
    *ended = BoundContext{};
}

void destroyDetachedWindow(GLFWwindow* window) { glfwDestroyWindow(window); }

}  // namespace wtk
}  // namespace plenx
