// Window and grid sizes, ordinary and hostile: a window resized before its
// buffers are swapped, sizes X or OpenGL cannot hold at creation and later,
// and grids whose cells would be empty. Each case runs in a child process
// (a death test re-executing this binary), so a crash fails only its case.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include <unistd.h>

using plenx::test::near;
using plenx::test::Picture;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace {

// Ends the child after its report on standard error.
[[noreturn]] void done() {
    std::fflush(stderr);
    _exit(0);
}

void report(const char* what, pn_err code) {
    std::fprintf(stderr, "%s %d\n", what, static_cast<int>(code));
}

class WindowSizes : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

// The window is resized (shrunk or grown) after a frame was drawn and
// before the buffers are swapped: the frame read back has the new size.
TEST_F(WindowSizes, ResizeThenSwapReadsTheNewSize) {
    struct Case {
        bool visible;
        unsigned width, height;
    };
    for (const Case c : {Case{false, 200, 150}, Case{true, 200, 150},
                         Case{false, 640, 480}, Case{true, 640, 480}}) {
        SCOPED_TRACE(std::string(c.visible ? "visible" : "invisible") + " to " +
                     std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string path = tempPath("resized.png");
        EXPECT_EXIT(
            {
                pn_window window = nullptr;
                pn_chart chart = nullptr;
                pn_create_window(&window, 400, 300, "resize", nullptr, !c.visible);
                pn_create_chart(&chart, PN_CHART_2D);
                report("draw", pn_draw_chart(window, chart));
                report("size", pn_set_window_size(window, c.width, c.height));
                report("swap", pn_swap_window_buffers(window));
                report("save", pn_save_window_framebuffer(path.c_str(), window));
                const Picture frame = Picture::load(path);
                std::fprintf(stderr, "frame %d x %d\n", frame.width(), frame.height());
                done();
            },
            ::testing::ExitedWithCode(0),
            "^draw 0\nsize 0\nswap 0\nsave 0\nframe " + std::to_string(c.width) +
                " x " + std::to_string(c.height) + "\n$");
    }
}
