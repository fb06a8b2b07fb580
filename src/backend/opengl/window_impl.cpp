#include <backend/opengl/window_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/colormap_impl.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_impl.hpp>
#include <backend/opengl/glfw/window.hpp>

#include <glbinding/Binding.h>

#include <FreeImage.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace plenx {
namespace opengl {

namespace {

// Colour of grid-cell titles.
constexpr float KA_BLUE[4] = {0.0588f, 0.1137f, 0.2745f, 1.0f};

const char* const CTOR_TEXT =
    "plenx::opengl::window_impl::window_impl(int, int, const char *, "
    "std::weak_ptr<plenx::opengl::window_impl>, bool)";

const char* const SAVE_FUNCTION =
    "void plenx::opengl::window_impl::saveFrameBuffer(const char *)";

// FreeImage is initialised on the first save and released at exit.
struct FI_Manager {
    FI_Manager() { FreeImage_Initialise(FALSE); }
    ~FI_Manager() { FreeImage_DeInitialise(); }
};

void FI_Init() { static FI_Manager manager; }

void FreeImageErrorHandler(FREE_IMAGE_FORMAT format, const char* message) {
    (void)format;
    std::printf("FreeImage Error Handler: %s\n", message);
    std::fflush(stdout);
}

}  // namespace

// The context a window found current when it started to work, to be made
// current again when it is done.
struct window_impl::Previous {
    GLFWwindow* glfw;
    CurrentContext record;
};

int getNextUniqueId() {
    static int wndUnqIdTracker = 0;
    static std::mutex wndUnqIdMutex;
    std::lock_guard<std::mutex> lock(wndUnqIdMutex);
    return wndUnqIdTracker++;
}

void MakeContextCurrent(const window_impl* window) {
    if (!window) return;
    window->widget->makeContextCurrent();
    glbinding::Binding::useCurrentContext();
    setCurrentContext(window, window->windowId, window->group);
}

void renderToViewport(AbstractRenderable& renderable, const int windowId,
                      const int x, const int y, const int width,
                      const int height) {
    requireContext();
    glViewport(x, y, width, height);
    renderable.render(windowId, x, y, width, height, IDENTITY, IDENTITY);
}

window_impl::window_impl(int width, int height, const char* title,
                         std::weak_ptr<window_impl> share, bool invisible)
    : windowId(getNextUniqueId()) {
    std::shared_ptr<ShareGroup> joined;
    {
        // The share window is held only while the new context is made.
        std::shared_ptr<window_impl> source = share.lock();
        widget = std::make_unique<wtk::Widget>(
            width, height, title ? title : "",
            source ? source->widget.get() : nullptr,
                                 invisible);
        if (source) joined = source->group;
    }
    // GLFW has started now, so its current context can be asked for.
    const Previous previous{wtk::currentContextWindow(), currentContext()};
    try {
        group = joined ? joined : std::make_shared<ShareGroup>();
        registerLiveWindow(windowId);
        ++group->windowCount;
        counted = true;

        widget->makeContextCurrent();
        glbinding::Binding::initialize(false);
        glbinding::Binding::useCurrentContext();
        setCurrentContext(this, windowId, group);

        contextHandle = widget->getGLContextHandle();
        displayHandle = widget->getDisplayHandle();
        if (!widget->learnLargestSide()) {
            PN_THROW(CTOR_TEXT, "Framebuffer larger than OpenGL draws to",
                     PN_ERR_OPENGL);
        }

        if (!group->colorMaps) group->colorMaps = std::make_shared<colormap_impl>();
        colorMaps = group->colorMaps;

        widget->resizePixelBuffers();
        setColorMap(PN_CMAP_DEFAULT);
        glEnable(GL_MULTISAMPLE);

        font = std::make_shared<font_impl>();
        font->loadSystemFont("Vera");

        glEnable(GL_DEPTH_TEST);
        CheckGL("End window_impl::window_impl");
    } catch (...) {
        release(previous);
        throw;
    }
}

window_impl::~window_impl() {
    const Previous previous{wtk::currentContextWindow(), currentContext()};
    release(previous);
}

void window_impl::release(const Previous& previous) noexcept {
    GLFWwindow* const own = widget->glfwWindow;

    // Objects go in this window's own context: its read-back buffer and
    // font, and what the share group holds once its last window goes.
    MakeContextCurrent(this);
    font.reset();
    colorMaps.reset();
    if (counted) {
        counted = false;
        if (--group->windowCount == 0) {
            group->colorMaps.reset();
            std::lock_guard<std::mutex> lock(group->chartFontMutex);
            group->chartFont.reset();
        }
    }
    // Deletes the read-back buffer, then the GLFW window with its context.
    releaseScreenQuad(windowId);
    widget.reset();

    const bool wasOwn = previous.record.window == this ||
                        previous.record.windowId == windowId;
    if (previous.glfw && previous.glfw != own) {
        wtk::makeContextWindowCurrent(previous.glfw);
        glbinding::Binding::useCurrentContext();
        if (wasOwn) {
            clearCurrentContext();
        } else {
            setCurrentContext(previous.record.window, previous.record.windowId,
                              previous.record.group);
        }
    } else {
        // Nothing was current, or this window was: nothing is now.
        wtk::makeContextWindowCurrent(nullptr);
        glbinding::Binding::useCurrentContext();
        clearCurrentContext();
    }
    unregisterLiveWindow(windowId);
}

void window_impl::setFont(const std::shared_ptr<font_impl>& newFont) {
    font = newFont;
}

void window_impl::setTitle(const char* title) {
    if (title) widget->setTitle(title);
}

void window_impl::setPos(int x, int y) { widget->setPos(x, y); }

void window_impl::setSize(unsigned width, unsigned height) {
    // Sizes X or OpenGL would refuse, or abort the process on, never reach
    // them.
    const unsigned largest = static_cast<unsigned>(widget->maxSide);
    if (width < 1 || width > largest || height < 1 || height > largest) {
        const std::string expected =
            "width and height from 1 to " + std::to_string(largest);
        PN_THROW_ARG(
            "void plenx::opengl::window_impl::setSize(unsigned int, unsigned int)",
            width < 1 || width > largest ? 0 : 1, expected.c_str());
    }
    widget->setSize(width, height);
}

void window_impl::setColorMap(const int cmap) {
    colorMapBuffer = colorMaps->cmapUniformBufferId(cmap);
    colorMapLength = colorMaps->cmapLength(cmap);
}

int window_impl::width() const { return widget->frameWidth; }

int window_impl::height() const { return widget->frameHeight; }

void window_impl::getGrid(int* rows, int* cols) const {
    *rows = widget->rows;
    *cols = widget->cols;
}

void window_impl::hide() { widget->hide(); }

void window_impl::show() { widget->show(); }

bool window_impl::close() const { return widget->close(); }

void window_impl::grid(int rows, int cols) {
    // A grid is set whole or not at all: the counts are checked, and the
    // cell matrices made, before anything changes.
    const char* const function =
        "void plenx::opengl::window_impl::grid(int, int)";
    if (rows < 1 || cols < 1) {
        PN_THROW_ARG(function, rows < 1 ? 0 : 1, "rows > 0 && columns > 0");
    }
    widget->updateFramebufferSize();
    if (rows > widget->frameHeight || cols > widget->frameWidth) {
        PN_THROW_ARG(function, rows > widget->frameHeight ? 0 : 1,
                     "cells of at least one pixel: rows <= framebuffer height "
                     "&& columns <= framebuffer width");
    }
    try {
        widget->setGrid(rows, cols);
    } catch (const std::bad_alloc&) {
        PN_THROW_ARG(function, 0, "rows x columns cells that memory holds");
    }

    MakeContextCurrent(this);
    glViewport(0, 0, widget->frameWidth, widget->frameHeight);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void window_impl::draw(const std::shared_ptr<AbstractRenderable>& renderable) {
    CheckGL("Begin window_impl::draw");
    MakeContextCurrent(this);
    widget->resetCloseFlag();
    widget->updateFramebufferSize();
    widget->ensurePixelBuffer();

    glViewport(0, 0, widget->frameWidth, widget->frameHeight);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    renderable->setColorMapUBOParams(colorMapBuffer, colorMapLength);
    // A renderable that neither writes nor tests depth (an image) is drawn
    // with the test off: over a freshly cleared buffer it would always pass.
    const CapabilityScope depth(GL_DEPTH_TEST, renderable->usesDepthTest());
    renderable->render(windowId, 0, 0, widget->frameWidth, widget->frameHeight,
                       widget->cellViews[0], widget->cellOrientations[0]);

    widget->swapBuffers();
    widget->pollEvents();
    CheckGL("End window_impl::draw");
}

void window_impl::draw(int row, int col,
                       const std::shared_ptr<AbstractRenderable>& renderable,
                       const char* title) {
    CheckGL("Begin window_impl::draw(row, column)");
    if (row < 0 || row >= widget->rows || col < 0 || col >= widget->cols) {
        PN_THROW_ARG(
            "void plenx::opengl::window_impl::draw(int, int, const "
            "std::shared_ptr<plenx::opengl::AbstractRenderable> &, const "
            "char *)",
            (row < 0 || row >= widget->rows) ? 0 : 1,
            "row and column inside the grid");
    }
    MakeContextCurrent(this);
    widget->resetCloseFlag();

    const int cellW = widget->cellWidth;
    const int cellH = widget->cellHeight;
    const int x = col * cellW;
    const int y = (widget->rows - 1 - row) * cellH;
    const size_t cell = static_cast<size_t>(row) * widget->cols + col;

    // The drawing area leaves 2% of the cell at the left, right and bottom
    // and 10% at the top, where the title goes.
    const int px = static_cast<int>(0.02f * static_cast<float>(cellW));
    const int py = static_cast<int>(0.02f * static_cast<float>(cellH));
    const int pt = static_cast<int>(0.06f * static_cast<float>(cellH));
    const int areaX = x + px;
    const int areaY = y + py;
    const int areaW = cellW - 2 * px;
    const int areaH = cellH - 2 * pt;

    glViewport(areaX, areaY, areaW, areaH);
    glScissor(areaX, areaY, areaW, areaH);
    glEnable(GL_SCISSOR_TEST);
    try {
        renderable->setColorMapUBOParams(colorMapBuffer, colorMapLength);
        const CapabilityScope depth(GL_DEPTH_TEST,
                                    renderable->usesDepthTest());
        renderable->render(windowId, areaX, areaY, areaW, areaH,
                           widget->cellViews[cell],
                           widget->cellOrientations[cell]);
    } catch (...) {
        glDisable(GL_SCISSOR_TEST);
        throw;
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(x, y, cellW, cellH);

    if (title && font) {
        const float pos[2] = {static_cast<float>(cellW) / 3.0f,
                              static_cast<float>(cellH) * 0.92f};
        font->setOthro2D(cellW, cellH);
        font->render(windowId, pos, KA_BLUE, title, 16, false);
    }
    CheckGL("End window_impl::draw(row, column)");
}

void window_impl::swapBuffers() {
    MakeContextCurrent(this);
    widget->ensurePixelBuffer();
    widget->swapBuffers();
    widget->pollEvents();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void window_impl::saveFrameBuffer(const char* path) {
    if (!path) PN_THROW_ARG(SAVE_FUNCTION, 0, "pFullPath != NULL");

    FI_Init();
    FreeImage_SetOutputMessage(FreeImageErrorHandler);

    // An existing file's content decides before the file name does.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
    if (format == FIF_UNKNOWN) {
        PN_THROW(SAVE_FUNCTION, "Freeimage: unrecognized image format",
                 PN_ERR_FREEIMAGE_UNKNOWN_FORMAT);
    }
    if (format != FIF_BMP && format != FIF_PNG) {
        PN_THROW(SAVE_FUNCTION, "Supports only bmp and png as of now",
                 PN_ERR_FREEIMAGE_SAVE_FAILED);
    }

    // A framebuffer resized since the last frame gets a new, empty
    // read-back buffer of its size.
    MakeContextCurrent(this);
    widget->ensurePixelBuffer();
    const int w = widget->frameWidth;
    const int h = widget->frameHeight;

    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> bitmap(
        FreeImage_Allocate(w, h, 32, 0, 0, 0), [](FIBITMAP* b) {
            FreeImage_Unload(b);
        });
    if (!bitmap) {
        PN_THROW(SAVE_FUNCTION, "Freeimage: allocation failed",
                 PN_ERR_FREEIMAGE_BAD_ALLOC);
    }
    const size_t pitch = FreeImage_GetPitch(bitmap.get());
    BYTE* const scanline0 = FreeImage_GetBits(bitmap.get());

    glBindBuffer(GL_PIXEL_PACK_BUFFER, widget->pixelBuffer.get());
    const auto* source = static_cast<const uint8_t*>(
        glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (!source) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        PN_THROW(SAVE_FUNCTION, "Framebuffer read-back could not be mapped",
                 PN_ERR_OPENGL);
    }
    // Both sides keep the bottom row first. The read-back holds B, G, R, A
    // bytes (see Widget::swapBuffers), which is FreeImage's own order on
    // little-endian machines: there rows are copied whole; elsewhere each
    // pixel's channels go where FreeImage wants them.
    constexpr bool sameOrder = FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 &&
                               FI_RGBA_RED == 2 && FI_RGBA_ALPHA == 3;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = source + static_cast<size_t>(r) * rowBytes;
        BYTE* dst = scanline0 + static_cast<size_t>(r) * pitch;
        if (sameOrder) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        for (int j = 0; j < w; ++j, src += 4, dst += 4) {
            dst[FI_RGBA_BLUE] = src[0];
            dst[FI_RGBA_GREEN] = src[1];
            dst[FI_RGBA_RED] = src[2];
            dst[FI_RGBA_ALPHA] = src[3];
        }
    }
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);

    if (FreeImage_Save(format, bitmap.get(), path, 0) != TRUE) {
        PN_THROW(SAVE_FUNCTION, "FreeImage Save Failed",
                 PN_ERR_FREEIMAGE_SAVE_FAILED);
    }
}

}  // namespace opengl
}  // namespace plenx
