// Saving the last presented frame through the C interface: formats, sizes,
// refusals with their codes and texts, and the pixels written.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <FreeImage.h>
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using plenx::test::differingPixels;
using plenx::test::near;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace {

const char* const SAVE_FUNCTION =
    "In function void plenx::opengl::window_impl::saveFrameBuffer(const char *)";

// Reads at most `count` bytes from the start of the file and trims the string to what was actually
// read, so a shorter file gives a shorter string and a missing file gives an empty one. A
// comparison against the expected bytes then simply fails instead of reading past the end.
std::string leadingBytes(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// The same four bytes the first case of the format table expects at the start of a saved PNG; used
// to check that a file renamed to .bmp is still written as PNG.
const std::string PNG_MAGIC = "\x89PNG";

// Ignores alpha, so a pixel counts as white by its colour channels alone.
bool isWhite(const Rgba& p) { return p.r == 255 && p.g == 255 && p.b == 255; }

// OpenGL as a caller holding the window's context reaches it: through GLX.
template <typename Function>
Function glFunction(const char* name) {
    using GetProc = void* (*)(const unsigned char*);
    // Being a static local inside a template, the GLX lookup runs once for each distinct
    // `Function` type, not once for every requested name.
    static const auto getProc = reinterpret_cast<GetProc>(
        dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
    // If the GLX entry point is absent, every function asked for is null; the resolve test checks
    // `BlitFramebuffer` against null before using any of them.
    return getProc ? reinterpret_cast<Function>(
                         getProc(reinterpret_cast<const unsigned char*>(name)))
                   : nullptr;
}

// The OpenGL calls the test makes itself, in the context current.
struct CallerGL {
// Each member is named after the GL function minus its prefix and is filled in when a CallerGL is
// constructed: for example `PN_TEST_GL(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)` looks up
// "glBlitFramebuffer". The pointers belong to whichever context is current at the time they are
// called.
#define PN_TEST_GL(type, name) type name = glFunction<type>("gl" #name)
    PN_TEST_GL(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers);
    PN_TEST_GL(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers);
    PN_TEST_GL(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer);
    PN_TEST_GL(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer);
    PN_TEST_GL(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers);
    PN_TEST_GL(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers);
    PN_TEST_GL(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer);
    PN_TEST_GL(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage);
    PN_TEST_GL(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer);
    PN_TEST_GL(PFNGLREADBUFFERPROC, ReadBuffer);
    PN_TEST_GL(PFNGLREADPIXELSPROC, ReadPixels);
    PN_TEST_GL(PFNGLGETINTEGERVPROC, GetIntegerv);
    PN_TEST_GL(PFNGLISENABLEDPROC, IsEnabled);
    PN_TEST_GL(PFNGLENABLEPROC, Enable);
    PN_TEST_GL(PFNGLDISABLEPROC, Disable);
    PN_TEST_GL(PFNGLSCISSORPROC, Scissor);
    PN_TEST_GL(PFNGLGETERRORPROC, GetError);
#undef PN_TEST_GL

    // The frame in the window's back buffer, read straight or first
    // resolved into a single-sample framebuffer of `target`'s by a blit.
    Picture backBuffer(int w, int h, GLuint target) const {
        // Reading always starts from the default framebuffer's back buffer, whatever the caller
        // had bound for reading.
        BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        ReadBuffer(GL_BACK);
        if (target) {
            BindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
            // The blit copies the same w x h rectangle, so the target's storage must be at least
            // that size. A multisampled source is resolved to one colour per pixel on the way.
            BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
            BindFramebuffer(GL_READ_FRAMEBUFFER, target);
        }
        // Four bytes per pixel for GL_RGBA with GL_UNSIGNED_BYTE, so 200 x 150 needs 120000 bytes.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // Leaves both read and draw bindings on the default framebuffer, so any framebuffer the
        // caller had bound is unbound after this call.
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        // GL returns rows from the bottom up; this flips them so that row 0 of the Picture is the
        // top of the frame.
        return Picture::fromBottomUp(w, h, rgba);
    }
};

// Each test gets a fresh 200 x 150 window. `image` and `chart` stay null unless a test creates
// them, and TearDown releases all three.
class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // In the resolve test this fixture window serves as the hidden case, while a window
        // created there with `false` is the shown one.
        ASSERT_EQ(pn_create_window(&window, 200, 150, "save", nullptr, true),
                  PN_SUCCESS);
    }
    void TearDown() override {
        pn_destroy_image(image);
        pn_destroy_chart(chart);
        pn_destroy_window(window);
    }

    void presentWhite() {
        // Setting up the grid clears the back buffer, so the swap presents a frame that the format
        // test expects to be white in every pixel.
        ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);
        ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    }

    // Presents a frame whose left half is red and right half blue.
    void presentRedAndBlue() {
        // A 2 x 1 picture drawn over the whole window stretches each pixel over one half, so x =
        // 20 falls on red and x = 180 on blue.
        ASSERT_EQ(pn_create_image(&image, 2, 1, PN_RGBA, PN_UNSIGNED_CHAR),
                  PN_SUCCESS);
        // Pixel 0 is opaque red and pixel 1 is opaque blue, as RGBA bytes.
        const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
        unsigned buffer = 0;
        ASSERT_EQ(pn_get_pixel_buffer(&buffer, image), PN_SUCCESS);
        ASSERT_EQ(pn_update_pixel_buffer(buffer, sizeof(pixels), pixels),
                  PN_SUCCESS);
        ASSERT_EQ(pn_draw_image(window, image, false), PN_SUCCESS);
    }

    void presentChart(pn_chart drawn) {
        ASSERT_EQ(pn_draw_chart(window, drawn), PN_SUCCESS);
    }

    // The chart in both cells of a 1 x 2 grid, each with a title.
    void presentCells(pn_chart drawn) {
        // A 1 x 2 grid gives one row of two cells; the titles make each cell draw text as well as
        // the chart.
        ASSERT_EQ(pn_setup_window_grid(1, 2, window), PN_SUCCESS);
        ASSERT_EQ(pn_draw_chart_to_cell(window, 0, 0, drawn, "left"),
                  PN_SUCCESS);
        ASSERT_EQ(pn_draw_chart_to_cell(window, 0, 1, drawn, "right"),
                  PN_SUCCESS);
        ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    }

    Picture save(const std::string& path) {
        // EXPECT rather than ASSERT, so the file is still loaded and the checks that follow report
        // what was written. The error text is fetched only when the expectation fails.
        EXPECT_EQ(pn_save_window_framebuffer(path.c_str(), window), PN_SUCCESS)
            << takeLastError();
        return Picture::load(path);
    }

    pn_window window = nullptr;
    pn_image image = nullptr;
    pn_chart chart = nullptr;
};

}  // namespace

// The format is taken from the extension: png and bmp are written, other known extensions are
// refused with a save failure, and a path with no extension is an unknown format. Every refusal
// leaves no file behind.
TEST_F(SaveTest, WritesPngAndBmpAndRefusesOtherFormats) {
    presentWhite();
    struct Case {
        const char* name;
        pn_err code;
        // One field serves two purposes: for successes it holds the leading bytes the file must
        // start with, and for refusals it holds the substring the error text must contain.
        const char* text;   // expected in the error, or the file's first bytes
    };
    const Case cases[] = {
        {"frame.png", PN_SUCCESS, "\x89PNG"},
        {"frame.bmp", PN_SUCCESS, "BM"},
        {"frame.jpg", PN_ERR_FREEIMAGE_SAVE_FAILED, "Supports only bmp and png as of now"},
        {"frame.tif", PN_ERR_FREEIMAGE_SAVE_FAILED, "Supports only bmp and png as of now"},
        {"frame", PN_ERR_FREEIMAGE_UNKNOWN_FORMAT, "Freeimage: unrecognized image format"},
    };
    for (const Case& c : cases) {
        const std::string path = tempPath(c.name);
        EXPECT_EQ(pn_save_window_framebuffer(path.c_str(), window), c.code) << c.name;
        // Taken on every iteration, so a message from one case cannot be seen by the next.
        const std::string text = takeLastError();
        if (c.code == PN_SUCCESS) {
            // The expected length comes from the C string, so "BM" checks two bytes and the PNG
            // signature four.
            EXPECT_EQ(leadingBytes(path, std::string(c.text).size()), c.text) << c.name;
            const Picture frame = Picture::load(path);
            EXPECT_EQ(frame.width(), 200) << c.name;
            EXPECT_EQ(frame.height(), 150) << c.name;
            EXPECT_EQ(frame.count(0, 0, 200, 150, isWhite), 200 * 150) << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
            // Refusals also name the saving function, through SAVE_FUNCTION, so the error shows
            // where it was raised.
            EXPECT_NE(text.find(SAVE_FUNCTION), std::string::npos) << text;
        }
    }
}

TEST_F(SaveTest, NullPathIsTheCallersError) {
    presentWhite();
    // The path is argument 0 of the call, hence "index 0" in the expected message.
    EXPECT_EQ(pn_save_window_framebuffer(nullptr, window), PN_ERR_INVALID_ARGUMENT);
    const std::string text = takeLastError();
    EXPECT_NE(text.find("Invalid argument at index 0\nExpected : pFullPath != NULL"),
              std::string::npos)
        << text;
}

TEST_F(SaveTest, MissingDirectoryFailsWithTheImageLibrarysMessage) {
    presentWhite();
    // The directory "missing" is never created, so the image library itself fails to open the file
    // for writing.
    const std::string path = tempPath("missing") + "/sub/frame.png";
    // The library's error handler prints to stdout, which is captured here so its text can be
    // checked.
    testing::internal::CaptureStdout();
    const pn_err code = pn_save_window_framebuffer(path.c_str(), window);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, PN_ERR_FREEIMAGE_SAVE_FAILED);
    EXPECT_NE(takeLastError().find("FreeImage Save Failed"), std::string::npos);
    // An `rfind` starting at position 0 can only match at the start, so this checks that the
    // output begins with the handler's prefix.
    EXPECT_EQ(out.rfind("FreeImage Error Handler: ", 0), 0u) << out;
    EXPECT_NE(out.find(path), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SaveTest, BeforeAnyFrameTheSaveIsEmpty) {
    // Nothing has been presented yet, so the saved frame has the full window size but zero in
    // every channel, alpha included.
    const Picture frame = save(tempPath("first.png"));
    ASSERT_EQ(frame.width(), 200);
    ASSERT_EQ(frame.height(), 150);
    EXPECT_EQ(frame.count(0, 0, 200, 150,
                          [](const Rgba& p) { return p.r || p.g || p.b || p.a; }),
              0);
}

TEST_F(SaveTest, FrameIsUprightAndSavedTheSameTwice) {
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    // In a 2 x 2 grid, cell (0, 0) covers the top-left quadrant, x 0..100 and y 0..75 in the
    // upright, top-down picture.
    ASSERT_EQ(pn_setup_window_grid(2, 2, window), PN_SUCCESS);
    ASSERT_EQ(pn_draw_chart_to_cell(window, 0, 0, chart, nullptr), PN_SUCCESS);
    ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);

    const Picture first = save(tempPath("once.png"));
    const Picture second = save(tempPath("twice.png"));
    ASSERT_EQ(first.width(), 200);
    ASSERT_EQ(second.width(), 200);
    // The chart went into the top left cell only.
    EXPECT_GT(first.ink(0, 0, 100, 75), 100);
    // No ink in the right half or below row 75 shows the saved image is not flipped: an
    // upside-down frame would put the chart in the bottom-left quadrant.
    EXPECT_EQ(first.ink(100, 0, 200, 150), 0);
    EXPECT_EQ(first.ink(0, 76, 200, 150), 0);
    // Two saves of one presented frame must match exactly in all four channels; ASSERT stops at
    // the first differing pixel and reports its position.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const Rgba a = first.at(x, y), b = second.at(x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
                << x << ", " << y;
        }
}

TEST_F(SaveTest, ColoursKeepTheirChannels) {
    presentRedAndBlue();
    // PNG and BMP must both keep red in red and blue in blue, with no channel swapped in either
    // format.
    for (const std::string name : {"colours.png", "colours.bmp"}) {
        const Picture frame = save(tempPath(name));
        EXPECT_TRUE(near(frame.at(20, 75), 255, 0, 0)) << name;
        EXPECT_TRUE(near(frame.at(180, 75), 0, 0, 255)) << name;
    }
}

TEST_F(SaveTest, ExistingFileContentDecidesTheFormat) {
    presentWhite();
    // A PNG named .bmp is overwritten as PNG with the new frame.
    const std::string png = tempPath("old.png");
    const std::string disguisedPng = tempPath("old-png.bmp");
    save(png);
    // Renaming keeps PNG content under a .bmp name, so the next save finds an existing file whose
    // content and extension disagree.
    std::filesystem::rename(png, disguisedPng);
    presentRedAndBlue();
    const Picture frame = save(disguisedPng);
    // The content already there wins over the extension: the new frame is written as PNG, and the
    // red pixel shows it is the new frame.
    EXPECT_EQ(leadingBytes(disguisedPng, 4), PNG_MAGIC);
    EXPECT_TRUE(near(frame.at(20, 75), 255, 0, 0));

    // A JPEG named .png is refused and left as it was.
    const std::string jpeg = tempPath("photo.png");
    // A blank 8 x 8, 24-bit image, saved through FreeImage as JPEG under a .png name.
    FIBITMAP* bitmap = FreeImage_Allocate(8, 8, 24);
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, bitmap, jpeg.c_str(), 0));
    FreeImage_Unload(bitmap);
    const auto size = std::filesystem::file_size(jpeg);
    EXPECT_EQ(pn_save_window_framebuffer(jpeg.c_str(), window),
              PN_ERR_FREEIMAGE_SAVE_FAILED);
    EXPECT_NE(takeLastError().find("Supports only bmp and png as of now"),
              std::string::npos);
    // An unchanged size and unchanged leading bytes show the refused save did not touch the
    // existing file.
    EXPECT_EQ(std::filesystem::file_size(jpeg), size);
    EXPECT_EQ(leadingBytes(jpeg, 2), "\xFF\xD8");
}

// Saved frames are as opaque as the window: text, translucent plots, bars
// and pictures blend their colour over the white background but leave its
// alpha at 255, whether drawn over the whole window or into cells with
// titles.
TEST_F(SaveTest, BlendedDrawingLeavesTheFrameOpaque) {
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    // X and y both span 0..4, so the points (1, 1) and (3, 3) and bars of height 2 and 3 all fall
    // inside the plot area.
    ASSERT_EQ(pn_set_chart_axes_limits(chart, 0, 4, 0, 4, -1, 1), PN_SUCCESS);
    ASSERT_EQ(pn_set_chart_axes_titles(chart, "Time", "Heat", nullptr),
              PN_SUCCESS);

    // A thick translucent scatter and a line, with their legends.
    pn_plot squares = nullptr;
    ASSERT_EQ(pn_add_plot_to_chart(&squares, chart, 2, PN_FLOAT,
                                   PN_PLOT_SCATTER, PN_MARKER_SQUARE),
              PN_SUCCESS);
    // Markers of size 30 cover enough pixels for the blended count to pass.
    ASSERT_EQ(pn_set_plot_marker_size(squares, 30), PN_SUCCESS);
    ASSERT_EQ(pn_set_plot_legend(squares, "squares"), PN_SUCCESS);
    const float points[] = {1, 1, 3, 3};
    // An alpha of 0.5 for each of the two points, and later for each of the two bars.
    const float halves[] = {0.5f, 0.5f};
    unsigned id = 0;
    ASSERT_EQ(pn_get_plot_vertex_buffer(&id, squares), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(id, sizeof(points), points), PN_SUCCESS);
    ASSERT_EQ(pn_get_plot_alpha_buffer(&id, squares), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(id, sizeof(halves), halves), PN_SUCCESS);

    // Translucent bars.
    pn_histogram bars = nullptr;
    ASSERT_EQ(pn_add_histogram_to_chart(&bars, chart, 2, PN_FLOAT), PN_SUCCESS);
    ASSERT_EQ(pn_set_histogram_legend(bars, "bars"), PN_SUCCESS);
    const float heights[] = {2, 3};
    ASSERT_EQ(pn_get_histogram_vertex_buffer(&id, bars), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(id, sizeof(heights), heights),
              PN_SUCCESS);
    ASSERT_EQ(pn_get_histogram_alpha_buffer(&id, bars), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(id, sizeof(halves), halves), PN_SUCCESS);

    // A picture with its own alpha, half transparent.
    pn_image picture = nullptr;
    ASSERT_EQ(pn_add_image_to_chart(&picture, chart, 2, 1, PN_RGBA,
                                    PN_UNSIGNED_CHAR),
              PN_SUCCESS);
    // Red and blue again, each with alpha 128, about half transparent.
    const uint8_t pixels[] = {255, 0, 0, 128, 0, 0, 255, 128};
    ASSERT_EQ(pn_get_pixel_buffer(&id, picture), PN_SUCCESS);
    ASSERT_EQ(pn_update_pixel_buffer(id, sizeof(pixels), pixels), PN_SUCCESS);

    auto opaque = [](const Rgba& p) { return p.a == 255; };
    // Excludes white and near-black pixels, such as text, so only colours mixed by translucent
    // drawing are counted.
    auto blended = [](const Rgba& p) {
        return !isWhite(p) && (p.r > 20 || p.g > 20 || p.b > 20);
    };
    // The same chart is drawn first over the whole window and then into two titled cells. Each
    // pass overwrites the same file.
    for (const bool cells : {false, true}) {
        SCOPED_TRACE(cells ? "charts in titled cells" : "chart over the window");
        if (cells)
            presentCells(chart);
        else
            presentChart(chart);
        const Picture frame = save(tempPath("opaque.png"));
        ASSERT_EQ(frame.width(), 200);
        // Something was blended (not only black and white)...
        EXPECT_GT(frame.count(0, 0, 200, 150, blended), 100);
        // ...and nothing is translucent.
        EXPECT_EQ(frame.count(0, 0, 200, 150, opaque), 200 * 150);
    }

    // The half transparent picture straight into the window.
    ASSERT_EQ(pn_draw_image(window, picture, false), PN_SUCCESS);
    const Picture frame = save(tempPath("picture.png"));
    // Red at alpha 128 over white gives about 255 * (1 - 128/255) = 127 in green and blue and 255
    // in red, hence (255, 127, 127) with a tolerance of 12.
    EXPECT_TRUE(near(frame.at(50, 75), 255, 127, 127, 12));
    EXPECT_EQ(frame.count(0, 0, 200, 150, opaque), 200 * 150);

    pn_destroy_image(picture);
    pn_destroy_histogram(bars);
    pn_destroy_plot(squares);
}

// The frame saved is the frame the window shows: its samples resolved
// (antialiased edges), as a blit of the back buffer into a single-sample
// framebuffer gives them, made here by the test itself just before the
// swap; not the back buffer read straight, whose samples are not resolved
// here. Shown or hidden alike. The caller's framebuffer bindings and
// scissor test are as they were after a swap, and the frame saved the same.
TEST_F(SaveTest, SavedFrameIsTheResolvedFrameShown) {
    // Built after the fixture window exists, so a current GLX context is available for the
    // lookups.
    const CallerGL gl;
    ASSERT_NE(gl.BlitFramebuffer, nullptr);
    const int w = 200, h = 150;
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        pn_window shown = nullptr;
        if (visible) {
            ASSERT_EQ(pn_create_window(&shown, w, h, "shown", nullptr, false),
                      PN_SUCCESS);
        }
        const pn_window drawn = visible ? shown : window;
        // The chart, the caller's framebuffer and all GL calls below belong to this window's
        // context.
        ASSERT_EQ(pn_make_window_current(drawn), PN_SUCCESS);
        pn_chart lines = nullptr;
        ASSERT_EQ(pn_create_chart(&lines, PN_CHART_2D), PN_SUCCESS);
        // Y spans -1..1, matching the sine's range; the line runs from corner to corner and so
        // gives many slanted, antialiased edges.
        ASSERT_EQ(pn_set_chart_axes_limits(lines, 0, 1, -1, 1, 0, 0), PN_SUCCESS);
        pn_plot wave = nullptr;
        ASSERT_EQ(pn_add_plot_to_chart(&wave, lines, 64, PN_FLOAT, PN_PLOT_LINE,
                                       PN_MARKER_NONE),
                  PN_SUCCESS);
        ASSERT_EQ(pn_set_plot_color(wave, 1, 0, 0, 1), PN_SUCCESS);
        std::vector<float> xy;
        for (int i = 0; i < 64; ++i) {
            // x goes from 0 to 1 in steps of 1/63 and y = sin(i / 5), interleaved as 128 floats,
            // which is 512 bytes.
            xy.push_back(i / 63.f);
            xy.push_back(std::sin(i / 5.f));
        }
        unsigned vbo = 0;
        ASSERT_EQ(pn_get_plot_vertex_buffer(&vbo, wave), PN_SUCCESS);
        ASSERT_EQ(pn_update_vertex_buffer(vbo, xy.size() * sizeof(float), xy.data()),
                  PN_SUCCESS);

        ASSERT_EQ(pn_setup_window_grid(1, 1, drawn), PN_SUCCESS);  // clears
        // Draws into the back buffer without presenting it, so the test can read the frame before
        // the swap.
        ASSERT_EQ(pn_render_chart(drawn, lines, 0, 0, w, h), PN_SUCCESS);

        GLuint target = 0, color = 0;
        gl.GenRenderbuffers(1, &color);
        gl.BindRenderbuffer(GL_RENDERBUFFER, color);
        // Single-sample RGBA8 storage the same size as the window, as the blit in backBuffer
        // requires.
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl.GenFramebuffers(1, &target);
        gl.BindFramebuffer(GL_FRAMEBUFFER, target);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                   GL_RENDERBUFFER, color);
        // Read once through the blit into the caller's framebuffer and once straight from the back
        // buffer.
        const Picture resolved = gl.backBuffer(w, h, target);
        const Picture straight = gl.backBuffer(w, h, 0);
        ASSERT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The frame has edges whose samples differ: resolving tells.
        ASSERT_GT(resolved.ink(0, 0, w, h), 1000);
        // Over 100 differing pixels show the back buffer holds unresolved samples, so the
        // comparison below can tell a resolved save from a straight read.
        ASSERT_GT(differingPixels(resolved, straight), 100);

        ASSERT_EQ(pn_swap_window_buffers(drawn), PN_SUCCESS);
        auto saveDrawn = [&](const char* name) {
            const std::string path = tempPath(name);
            EXPECT_EQ(pn_save_window_framebuffer(path.c_str(), drawn), PN_SUCCESS)
                << takeLastError();
            return Picture::load(path);
        };
        // Saved after the swap, yet it must equal the frame resolved before it, pixel for pixel.
        const Picture saved = saveDrawn("resolved.png");
        ASSERT_EQ(saved.width(), w);
        ASSERT_EQ(saved.height(), h);
        EXPECT_EQ(differingPixels(saved, resolved), 0);

        // The same frame again, with the caller's own framebuffer bound and
        // a scissor box set when it is presented.
        ASSERT_EQ(pn_render_chart(drawn, lines, 0, 0, w, h), PN_SUCCESS);
        gl.BindFramebuffer(GL_FRAMEBUFFER, target);
        gl.Enable(GL_SCISSOR_TEST);
        // Arbitrary values for x, y, width and height. The checks below read back x (5) and height
        // (8) to see the box survived the swap.
        gl.Scissor(5, 6, 7, 8);
        ASSERT_EQ(pn_swap_window_buffers(drawn), PN_SUCCESS);
        GLint reading = -1, drawing = -1, box[4] = {};
        gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
        gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
        gl.GetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(reading, static_cast<GLint>(target));
        EXPECT_EQ(drawing, static_cast<GLint>(target));
        EXPECT_EQ(gl.IsEnabled(GL_SCISSOR_TEST), GL_TRUE);
        EXPECT_EQ(box[0], 5);
        EXPECT_EQ(box[3], 8);
        gl.Disable(GL_SCISSOR_TEST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.DeleteFramebuffers(1, &target);
        gl.DeleteRenderbuffers(1, &color);
        // Checked after cleanup, so any GL error raised by the swap or by the state queries would
        // also show here.
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(differingPixels(saveDrawn("again.png"), resolved), 0);

        EXPECT_EQ(pn_destroy_plot(wave), PN_SUCCESS);
        EXPECT_EQ(pn_destroy_chart(lines), PN_SUCCESS);
        // Only the shown window is destroyed here; the fixture's window is left for TearDown.
        if (shown) {
            EXPECT_EQ(pn_destroy_window(shown), PN_SUCCESS);
        }
    }
}
