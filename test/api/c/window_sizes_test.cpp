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
#include <fstream>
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

// Bytes of the process's memory resident now.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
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

// Sizes below 1, or beyond what X and OpenGL draw (16384 pixels a side with
// llvmpipe; 34464 x 34464 would also take 4.75 GB to read back), fail like
// a window GLFW could not make. Nothing reaches GLFW or X.
TEST_F(WindowSizes, CreationRefusesSizesOutsideOneToTheLargestSide) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{-5, 100}, Case{100, -1}, Case{0, 100}, Case{100, 0},
                         Case{INT_MIN, INT_MIN}, Case{16385, 100}, Case{100, 16385},
                         Case{40000, 40000}, Case{34464, 34464},
                         Case{INT_MAX, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EXIT(
            {
                pn_window window = nullptr;
                const pn_err code =
                    pn_create_window(&window, c.width, c.height, "size", nullptr, true);
                // A window that was made after all is saved: its read-back
                // is what a huge window would over-read.
                if (window) {
                    pn_swap_window_buffers(window);
                    pn_save_window_framebuffer(tempPath("huge.png").c_str(), window);
                }
                report("create", code);
                std::fprintf(stderr, "handle %s\n%s", window ? "set" : "null",
                             takeLastError().c_str());
                done();
            },
            ::testing::ExitedWithCode(0),
            "Invalid window size .*Error: Could not Create GLFW Window!\n"
            "create 2001\nhandle null\nIn function plenx::wtk::Widget::Widget\\(.*\n"
            "Windows Constructor: \"GLFW window creation failed\"\n$");
    }
}

// The largest side itself is a window like any other.
TEST_F(WindowSizes, TheLargestSideIsAccepted) {
    pn_window window = nullptr;
    ASSERT_EQ(pn_create_window(&window, 16384, 16, "wide", nullptr, true),
              PN_SUCCESS)
        << takeLastError();
    int width = 0;
    EXPECT_EQ(pn_get_window_width(&width, window), PN_SUCCESS);
    EXPECT_EQ(width, 16384);
    EXPECT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    pn_destroy_window(window);
}

// Later sizes outside 1 to the largest side are refused; the window keeps
// its size and goes on drawing.
TEST_F(WindowSizes, SetSizeRefusesSizesOutsideOneToTheLargestSide) {
    struct Case {
        unsigned width, height;
        int index;
    };
    for (const Case c : {Case{0, 100, 0}, Case{100, 0, 1}, Case{0, 0, 0},
                         Case{2147483648u, 100, 0}, Case{100, 2147483648u, 1},
                         Case{UINT_MAX, UINT_MAX, 0}, Case{16385, 100, 0},
                         Case{40000, 40000, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EXIT(
            {
                pn_window window = nullptr;
                pn_chart chart = nullptr;
                pn_create_window(&window, 200, 150, "size", nullptr, true);
                pn_create_chart(&chart, PN_CHART_2D);
                report("size", pn_set_window_size(window, c.width, c.height));
                std::fprintf(stderr, "%s", takeLastError().c_str());
                report("draw", pn_draw_chart(window, chart));
                report("swap", pn_swap_window_buffers(window));
                int width = 0;
                int height = 0;
                pn_get_window_width(&width, window);
                pn_get_window_height(&height, window);
                std::fprintf(stderr, "now %d x %d\n", width, height);
                done();
            },
            ::testing::ExitedWithCode(0),
            "^size 1003\nIn function void "
            "plenx::opengl::window_impl::setSize\\(unsigned int, unsigned int\\)\n"
            ".*\nInvalid argument at index " +
                std::to_string(c.index) +
                "\nExpected : width and height from 1 to 16384\n"
                "draw 0\nswap 0\nnow 200 x 150\n$");
    }
}

// Counts whose cells would be empty (or whose matrices could not be held)
// are refused before anything changes: the grid stays, and its cells draw.
TEST_F(WindowSizes, GridRefusesCountsWhoseCellsWouldBeEmpty) {
    struct Case {
        int rows, columns;
        int index;
    };
    for (const Case c : {Case{65536, 65536, 0}, Case{INT_MAX, INT_MAX, 0},
                         Case{151, 1, 0}, Case{1, 201, 1}, Case{2, INT_MAX, 1}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        EXPECT_EXIT(
            {
                pn_window window = nullptr;
                pn_chart chart = nullptr;
                pn_create_window(&window, 200, 150, "grid", nullptr, true);
                pn_create_chart(&chart, PN_CHART_2D);
                pn_setup_window_grid(1, 2, window);
                report("grid", pn_setup_window_grid(c.rows, c.columns, window));
                std::fprintf(stderr, "%s", takeLastError().c_str());
                int rows = 0;
                int columns = 0;
                pn_get_window_grid(&rows, &columns, window);
                std::fprintf(stderr, "grid is %d x %d\n", rows, columns);
                report("cell", pn_draw_chart_to_cell(window, 0, 1, chart, "t"));
                report("swap", pn_swap_window_buffers(window));
                done();
            },
            ::testing::ExitedWithCode(0),
            "^grid 1003\nIn function void plenx::opengl::window_impl::grid\\(int, "
            "int\\)\n.*\nInvalid argument at index " +
                std::to_string(c.index) +
                "\nExpected : cells of at least one pixel: rows <= framebuffer "
                "height && columns <= framebuffer width\n"
                "grid is 1 x 2\ncell 0\nswap 0\n$");
    }
}

// As many cells as pixels is the finest grid: it is set up and drawn.
TEST_F(WindowSizes, GridOfOnePixelCellsIsAccepted) {
    pn_window window = nullptr;
    pn_chart chart = nullptr;
    ASSERT_EQ(pn_create_window(&window, 200, 150, "grid", nullptr, true), PN_SUCCESS);
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    EXPECT_EQ(pn_setup_window_grid(150, 200, window), PN_SUCCESS) << takeLastError();
    EXPECT_EQ(pn_draw_chart_to_cell(window, 149, 199, chart, "t"), PN_SUCCESS);
    EXPECT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    pn_destroy_chart(chart);
    pn_destroy_window(window);
}

// Sets up the finest grid of a 1024 x 1024 window, a cell per pixel, and
// reports how that went, then draws into its last cell. Runs in a child.
[[noreturn]] void finestGrid() {
    pn_window window = nullptr;
    pn_chart chart = nullptr;
    pn_create_window(&window, 1024, 1024, "grid", nullptr, true);
    pn_create_chart(&chart, PN_CHART_2D);
    int width = 0;
    int height = 0;
    pn_get_window_width(&width, window);
    pn_get_window_height(&height, window);
    std::fprintf(stderr, "%d x %d\n", width, height);
    // The first grid clears the window: its buffers are made now.
    report("grid", pn_setup_window_grid(1, 1, window));
    const long before = residentBytes();
    report("grid", pn_setup_window_grid(height, width, window));
    const long grown = residentBytes() - before;
    if (grown < (16L << 20))
        std::fprintf(stderr, "little memory\n");
    else
        std::fprintf(stderr, "grew %ld MB\n", grown >> 20);
    report("cell",
           pn_draw_chart_to_cell(window, height - 1, width - 1, chart, nullptr));
    report("swap", pn_swap_window_buffers(window));
    done();
}

// Setting up a grid costs little whatever its size: the finest grid of a
// 1024 x 1024 window (over a million cells) leaves the process less than
// 16 MB larger, and its last cell draws.
TEST_F(WindowSizes, FinestGridOfALargeWindowTakesLittleMemory) {
    EXPECT_EXIT(finestGrid(), ::testing::ExitedWithCode(0),
                "^1024 x 1024\ngrid 0\ngrid 0\nlittle memory\ncell 0\nswap 0\n$");
}
