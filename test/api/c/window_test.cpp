// Windows through the C interface: sizes, the grid, the close flag, cell
// titles, refusals, two windows living and dying in every order, the memory
// that windows made and destroyed leave behind, also when they were used on
// threads that have ended, and the failure to open a window without a
// display.

#include <support/capi.hpp>
#include <support/picture.hpp>
#include <support/viewport_edges.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of bytes in use (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using plenx::test::EDGE_VIEWPORTS;
using plenx::test::EdgeViewport;
using plenx::test::FAR_EDGE;
using plenx::test::near;
using plenx::test::pendingGLError;
using plenx::test::Picture;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// When the test below runs this binary again without a display, the child
// only tries to open a window and reports how that went, before any test.
const int noDisplayChild = [] {
    if (!std::getenv("PLENX_WINDOW_TEST_NO_DISPLAY")) return 0;
    pn_window window = nullptr;
    const pn_err code = pn_create_window(&window, 64, 64, "none", nullptr, true);
    std::printf("code %d\nhandle %s\n%s", static_cast<int>(code),
                window ? "set" : "null", takeLastError().c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}();

class WindowTest : public ::testing::Test {
  protected:
    pn_window open(int width, int height, pn_window share = nullptr) {
        pn_window window = nullptr;
        EXPECT_EQ(pn_create_window(&window, width, height, "window test", share,
                                   true),
                  PN_SUCCESS)
            << takeLastError();
        windows.push_back(window);
        return window;
    }

    pn_chart chartFor(pn_window window) {
        EXPECT_EQ(pn_make_window_current(window), PN_SUCCESS);
        pn_chart chart = nullptr;
        EXPECT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS)
            << takeLastError();
        charts.push_back(chart);
        return chart;
    }

    Picture save(pn_window window, const std::string& name) {
        const std::string path = tempPath(name);
        EXPECT_EQ(pn_save_window_framebuffer(path.c_str(), window), PN_SUCCESS)
            << takeLastError();
        return Picture::load(path);
    }

    void TearDown() override {
        for (pn_chart chart : charts) pn_destroy_chart(chart);
        for (pn_window window : windows) pn_destroy_window(window);
    }

    std::vector<pn_window> windows;
    std::vector<pn_chart> charts;
};

}  // namespace

TEST_F(WindowTest, ReportsItsSizeAndGrid) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{200, 150}, Size{321, 123}}) {
        pn_window window = open(size.width, size.height);
        int width = 0, height = 0, rows = 0, columns = 0;
        EXPECT_EQ(pn_get_window_width(&width, window), PN_SUCCESS);
        EXPECT_EQ(pn_get_window_height(&height, window), PN_SUCCESS);
        EXPECT_EQ(width, size.width);
        EXPECT_EQ(height, size.height);

        EXPECT_EQ(pn_get_window_grid(&rows, &columns, window), PN_SUCCESS);
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(columns, 1);
        EXPECT_EQ(pn_setup_window_grid(2, 3, window), PN_SUCCESS);
        EXPECT_EQ(pn_get_window_grid(&rows, &columns, window), PN_SUCCESS);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(columns, 3);
    }
}

TEST_F(WindowTest, CloseFlagFollowsHideShowAndDraw) {
    pn_window window = open(200, 150);
    pn_chart chart = chartFor(window);
    struct Step {
        const char* what;
        pn_err (*act)(pn_window, pn_chart);
        bool closed;
    };
    const Step steps[] = {
        {"created invisible", [](pn_window, pn_chart) { return PN_SUCCESS; }, false},
        {"hidden", [](pn_window w, pn_chart) { return pn_hide_window(w); }, true},
        {"shown", [](pn_window w, pn_chart) { return pn_show_window(w); }, false},
        {"hidden again", [](pn_window w, pn_chart) { return pn_hide_window(w); }, true},
        {"drawn into", [](pn_window w, pn_chart c) { return pn_draw_chart(w, c); }, false},
        {"hidden, then a cell drawn",
         [](pn_window w, pn_chart c) {
             pn_hide_window(w);
             return pn_draw_chart_to_cell(w, 0, 0, c, nullptr);
         },
         false},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.act(window, chart), PN_SUCCESS) << step.what;
        bool closed = !step.closed;
        EXPECT_EQ(pn_close_window(&closed, window), PN_SUCCESS);
        EXPECT_EQ(closed, step.closed) << step.what;
    }
}

TEST_F(WindowTest, GridRefusesEmptyGridsAndCellsOutsideIt) {
    pn_window window = open(200, 150);
    pn_chart chart = chartFor(window);

    struct Grid {
        int rows, columns;
    };
    for (const Grid g : {Grid{0, 1}, Grid{1, 0}, Grid{0, 0}, Grid{-1, 2}, Grid{2, -3}}) {
        EXPECT_EQ(pn_setup_window_grid(g.rows, g.columns, window),
                  PN_ERR_INVALID_ARGUMENT)
            << g.rows << " x " << g.columns;
        const std::string text = takeLastError();
        EXPECT_NE(text.find("Expected : rows > 0 && columns > 0"), std::string::npos)
            << text;
        EXPECT_NE(text.find("window_impl::grid(int, int)"), std::string::npos) << text;
    }
    int rows = 0, columns = 0;
    pn_get_window_grid(&rows, &columns, window);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(columns, 1);

    ASSERT_EQ(pn_setup_window_grid(2, 3, window), PN_SUCCESS);
    for (const Grid cell : {Grid{2, 0}, Grid{0, 3}, Grid{-1, 0}, Grid{0, -1}}) {
        EXPECT_EQ(pn_draw_chart_to_cell(window, cell.rows, cell.columns, chart, "t"),
                  PN_ERR_INVALID_ARGUMENT)
            << cell.rows << ", " << cell.columns;
        const std::string text = takeLastError();
        EXPECT_NE(text.find("Expected : row and column inside the grid"),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(pn_draw_chart_to_cell(window, 1, 2, chart, "t"), PN_SUCCESS);
}

TEST_F(WindowTest, CellTitlesAppearOnlyWhereGiven) {
    pn_window window = open(400, 200);
    pn_chart chart = chartFor(window);
    ASSERT_EQ(pn_setup_window_grid(1, 2, window), PN_SUCCESS);  // 200 x 200
    EXPECT_EQ(pn_draw_chart_to_cell(window, 0, 0, chart, "Titled"), PN_SUCCESS);
    EXPECT_EQ(pn_draw_chart_to_cell(window, 0, 1, chart, nullptr), PN_SUCCESS);
    ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    const Picture frame = save(window, "titles.png");
    ASSERT_EQ(frame.width(), 400);

    // The title band is the top tenth of a cell, where charts never draw.
    EXPECT_GT(frame.ink(0, 0, 200, 19), 20);
    EXPECT_EQ(frame.ink(200, 0, 400, 19), 0);
    // Both charts drew below it.
    EXPECT_GT(frame.ink(0, 20, 200, 200), 100);
    EXPECT_GT(frame.ink(200, 20, 400, 200), 100);
}

TEST_F(WindowTest, NullTitlesAndNullHandlesAreHarmless) {
    pn_window window = nullptr;
    ASSERT_EQ(pn_create_window(&window, 120, 90, nullptr, nullptr, true), PN_SUCCESS);
    windows.push_back(window);
    EXPECT_EQ(pn_set_window_title(window, nullptr), PN_SUCCESS);
    EXPECT_EQ(pn_set_window_title(window, "titled"), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_window(nullptr), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_font(nullptr), PN_SUCCESS);
}

TEST_F(WindowTest, ReportsNativeHandlesAndBecomesCurrent) {
    pn_window first = open(120, 90);
    pn_window second = open(120, 90);
    long long context1 = 0, context2 = 0, display = 0;
    EXPECT_EQ(pn_get_window_context_handle(&context1, first), PN_SUCCESS);
    EXPECT_EQ(pn_get_window_context_handle(&context2, second), PN_SUCCESS);
    EXPECT_EQ(pn_get_window_display_handle(&display, first), PN_SUCCESS);
    EXPECT_NE(context1, 0);
    EXPECT_NE(context2, 0);
    EXPECT_NE(context1, context2);
    EXPECT_NE(display, 0);
    EXPECT_EQ(pn_make_window_current(first), PN_SUCCESS);
    EXPECT_EQ(pn_finish(), PN_SUCCESS);
}

// Grid set-up, buffer swap and save act on their window's own context,
// whichever context the caller left current.
TEST_F(WindowTest, GridSwapAndSaveUseTheirOwnWindow) {
    pn_window drawn = open(200, 150);
    pn_window cleared = open(120, 90);
    pn_chart chart = chartFor(drawn);
    ASSERT_EQ(pn_draw_chart(drawn, chart), PN_SUCCESS);

    ASSERT_EQ(pn_make_window_current(drawn), PN_SUCCESS);
    ASSERT_EQ(pn_setup_window_grid(1, 1, cleared), PN_SUCCESS);
    ASSERT_EQ(pn_make_window_current(drawn), PN_SUCCESS);
    ASSERT_EQ(pn_swap_window_buffers(cleared), PN_SUCCESS);
    ASSERT_EQ(pn_make_window_current(drawn), PN_SUCCESS);
    const Picture white = save(cleared, "cleared.png");
    ASSERT_EQ(pn_make_window_current(cleared), PN_SUCCESS);
    const Picture chartFrame = save(drawn, "drawn.png");

    ASSERT_EQ(white.width(), 120);
    EXPECT_EQ(white.ink(0, 0, 120, 90), 0);
    EXPECT_TRUE(near(white.at(60, 45), 255, 255, 255, 0));
    ASSERT_EQ(chartFrame.width(), 200);
    EXPECT_GT(chartFrame.ink(0, 0, 200, 150), 100);
    EXPECT_GT(chartFrame.count(0, 0, 200, 150,
                               [](const plenx::test::Rgba& p) {
                                   return near(p, 255, 255, 255, 0);
                               }),
              200 * 150 / 2)
        << "the chart's white background";
}

// Two windows, sharing or not, made and destroyed in every order: the one
// left draws its frame as before.
struct TwoWindows {
    bool shared;
    bool destroyFirst;
};

void PrintTo(const TwoWindows& c, std::ostream* os) {
    *os << (c.shared ? "shared" : "unshared") << ", destroy "
        << (c.destroyFirst ? "first" : "second");
}

class WindowPairTest : public WindowTest,
                       public ::testing::WithParamInterface<TwoWindows> {};

TEST_P(WindowPairTest, SurvivorStillDraws) {
    const TwoWindows c = GetParam();
    pn_window first = open(400, 150);
    pn_window second = open(400, 150, c.shared ? first : nullptr);
    pn_chart firstChart = chartFor(first);
    pn_chart secondChart = chartFor(second);
    // A draw leaves its window's context current: no error is pending there.
    EXPECT_EQ(pn_draw_chart(first, firstChart), PN_SUCCESS);
    EXPECT_EQ(pendingGLError(), 0u);
    EXPECT_EQ(pn_draw_chart(second, secondChart), PN_SUCCESS);
    EXPECT_EQ(pendingGLError(), 0u);

    pn_window& doomed = c.destroyFirst ? windows[0] : windows[1];
    const pn_window survivor = c.destroyFirst ? second : first;
    const pn_chart chart = c.destroyFirst ? secondChart : firstChart;
    EXPECT_EQ(pn_destroy_window(doomed), PN_SUCCESS);
    doomed = nullptr;

    // Cells of 200 x 150: room for a chart's margins.
    ASSERT_EQ(pn_setup_window_grid(1, 2, survivor), PN_SUCCESS);
    EXPECT_EQ(pn_draw_chart_to_cell(survivor, 0, 0, chart, "Left"), PN_SUCCESS)
        << takeLastError();
    ASSERT_EQ(pn_swap_window_buffers(survivor), PN_SUCCESS);
    const Picture frame = save(survivor, "survivor.png");
    ASSERT_EQ(frame.width(), 400);
    ASSERT_EQ(frame.height(), 150);
    EXPECT_GT(frame.ink(0, 0, 200, 14), 10) << "title";
    EXPECT_GT(frame.ink(0, 15, 200, 150), 100) << "chart";
    EXPECT_EQ(frame.ink(201, 0, 400, 150), 0) << "the empty cell stays white";
    // The survivor's context, current after the save, has no error pending.
    EXPECT_EQ(pendingGLError(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOrder, WindowPairTest,
    ::testing::Values(TwoWindows{false, true}, TwoWindows{false, false},
                      TwoWindows{true, true}, TwoWindows{true, false}),
    [](const ::testing::TestParamInfo<TwoWindows>& info) {
        return std::string(info.param.shared ? "Shared" : "Unshared") +
               (info.param.destroyFirst ? "DestroyFirst" : "DestroySecond");
    });

// A chart or image made in one window is drawn only where its objects
// exist: in its own window and in windows that share objects with it.
// Elsewhere each draw is refused with 1003, leaves no OpenGL error, and the
// window's own charts still draw.
TEST_F(WindowTest, ObjectsAreDrawnOnlyWhereTheyAreShared) {
    pn_window home = open(200, 150);
    pn_window sharing = open(200, 150, home);
    pn_window stranger = open(200, 150);
    pn_chart chart = chartFor(home);
    pn_image image = nullptr;
    ASSERT_EQ(pn_create_image(&image, 2, 2, PN_RGBA, PN_UNSIGNED_CHAR), PN_SUCCESS);
    // A chart of the stranger's with a plot made in the home window.
    pn_chart mixed = chartFor(stranger);
    pn_plot plot = nullptr;
    ASSERT_EQ(pn_make_window_current(home), PN_SUCCESS);
    ASSERT_EQ(pn_add_plot_to_chart(&plot, mixed, 4, PN_FLOAT, PN_PLOT_LINE,
                                   PN_MARKER_NONE),
              PN_SUCCESS);

    EXPECT_EQ(pn_draw_chart(home, chart), PN_SUCCESS) << takeLastError();
    EXPECT_EQ(pn_draw_chart(sharing, chart), PN_SUCCESS) << takeLastError();
    EXPECT_EQ(pn_draw_image(sharing, image, false), PN_SUCCESS) << takeLastError();

    struct Refused {
        const char* name;
        std::function<pn_err()> call;
        const char* function;
        int index;
    };
    const char* const draw =
        "void plenx::opengl::window_impl::draw(const "
        "std::shared_ptr<plenx::opengl::AbstractRenderable> &)";
    const char* const cellDraw =
        "void plenx::opengl::window_impl::draw(int, int, const "
        "std::shared_ptr<plenx::opengl::AbstractRenderable> &, const char *)";
    const char* const render =
        "void plenx::opengl::renderToViewport(plenx::opengl::AbstractRenderable "
        "&, int, int, int, int, int)";
    const Refused refused[] = {
        {"chart", [&] { return pn_draw_chart(stranger, chart); }, draw, 0},
        {"image", [&] { return pn_draw_image(stranger, image, false); }, draw, 0},
        {"chart with a plot of another window",
         [&] { return pn_draw_chart(stranger, mixed); }, draw, 0},
        {"chart into a cell",
         [&] { return pn_draw_chart_to_cell(stranger, 0, 0, chart, "t"); }, cellDraw, 2},
        {"image into a cell",
         [&] { return pn_draw_image_to_cell(stranger, 0, 0, image, "t", false); },
         cellDraw, 2},
        {"chart rendered",
         [&] {
             pn_make_window_current(stranger);
             return pn_render_chart(stranger, chart, 0, 0, 200, 150);
         },
         render, 0},
        {"image rendered",
         [&] {
             pn_make_window_current(stranger);
             return pn_render_image(stranger, image, 0, 0, 200, 150);
         },
         render, 0},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.call(), PN_ERR_INVALID_ARGUMENT);
        const std::string text = takeLastError();
        EXPECT_NE(text.find(std::string("In function ") + r.function), std::string::npos)
            << text;
        EXPECT_NE(text.find("Invalid argument at index " + std::to_string(r.index) +
                            "\nExpected : made in a window that shares objects "
                            "with this one"),
                  std::string::npos)
            << text;
        EXPECT_EQ(pendingGLError(), 0u);
    }

    // A chart made in the stranger draws there.
    pn_chart own = chartFor(stranger);
    EXPECT_EQ(pn_draw_chart(stranger, own), PN_SUCCESS) << takeLastError();
    EXPECT_GT(save(stranger, "stranger.png").ink(0, 0, 200, 150), 100);
    EXPECT_EQ(pendingGLError(), 0u);

    ASSERT_EQ(pn_make_window_current(home), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_plot(plot), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_image(image), PN_SUCCESS);
}

namespace {

// Pixels of two pictures of one size that differ by more than the tolerance
// in a channel.
int differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const plenx::test::Rgba c = b.at(x, y);
            if (!near(a.at(x, y), c.r, c.g, c.b)) ++n;
        }
    return n;
}

}  // namespace

// A window drawn on a thread other than the one that made it, and a window
// made and drawn on that thread, show the same chart as the first thread
// draws: every thread that selects a context reaches OpenGL.
TEST_F(WindowTest, DrawsTheSameOnEveryThread) {
    pn_window window = open(200, 150);
    pn_chart chart = chartFor(window);
    ASSERT_EQ(pn_draw_chart(window, chart), PN_SUCCESS) << takeLastError();
    const Picture here = save(window, "here.png");
    ASSERT_GT(here.ink(0, 0, 200, 150), 100);

    Picture there, made;
    std::thread([&] {
        EXPECT_EQ(pn_draw_chart(window, chart), PN_SUCCESS) << takeLastError();
        there = save(window, "there.png");
        // Making its own window leaves the first one current nowhere.
        pn_window own = nullptr;
        pn_chart ownChart = nullptr;
        ASSERT_EQ(pn_create_window(&own, 200, 150, "thread", nullptr, true),
                  PN_SUCCESS)
            << takeLastError();
        EXPECT_EQ(pn_create_chart(&ownChart, PN_CHART_2D), PN_SUCCESS);
        EXPECT_EQ(pn_draw_chart(own, ownChart), PN_SUCCESS) << takeLastError();
        made = save(own, "made.png");
        EXPECT_EQ(pn_destroy_chart(ownChart), PN_SUCCESS);
        EXPECT_EQ(pn_destroy_window(own), PN_SUCCESS);
    }).join();
    ASSERT_EQ(there.width(), 200);
    ASSERT_EQ(made.width(), 200);
    EXPECT_EQ(differing(there, here), 0);
    EXPECT_EQ(differing(made, here), 0);

    // Back on the first thread the window draws as before.
    ASSERT_EQ(pn_draw_chart(window, chart), PN_SUCCESS) << takeLastError();
    EXPECT_EQ(differing(save(window, "again.png"), here), 0);
}

namespace {

const char* const RENDER_FUNCTION =
    "void plenx::opengl::renderToViewport(plenx::opengl::AbstractRenderable "
    "&, int, int, int, int, int)";

// The lines of a text, without their newlines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The whole message of a render call refused for argument `index`.
void expectRenderRefusal(const std::string& text, int index,
                         const std::string& expected) {
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0], std::string("In function ") + RENDER_FUNCTION);
    const std::string file = "In file src/backend/opengl/window_impl.cpp:";
    EXPECT_EQ(lines[1].rfind(file, 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].find_first_not_of("0123456789", file.size()),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(lines[2], "Invalid argument at index " + std::to_string(index));
    EXPECT_EQ(lines[3], "Expected : " + expected);
}

}  // namespace

// A viewport of negative width or height is the caller's error: refused
// before any OpenGL call (none is left pending), nothing drawn.
TEST_F(WindowTest, RenderCallsRefuseANegativeViewport) {
    pn_window window = open(200, 150);
    pn_chart chart = chartFor(window);
    pn_image image = nullptr;
    ASSERT_EQ(pn_create_image(&image, 2, 2, PN_RGBA, PN_UNSIGNED_CHAR), PN_SUCCESS);
    ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);  // clears

    const struct {
        const char* name;
        std::function<pn_err()> call;
        int index;
    } cases[] = {
        {"chart, width", [&] { return pn_render_chart(window, chart, 0, 0, -1, 150); }, 4},
        {"chart, height", [&] { return pn_render_chart(window, chart, 0, 0, 200, -150); }, 5},
        {"chart, both", [&] { return pn_render_chart(window, chart, 10, 10, -5, -5); }, 4},
        {"image, width", [&] { return pn_render_image(window, image, 0, 0, INT_MIN, 150); }, 4},
        {"image, height", [&] { return pn_render_image(window, image, 0, 0, 200, -1); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), PN_ERR_INVALID_ARGUMENT);
        expectRenderRefusal(takeLastError(), c.index, "width >= 0 && height >= 0");
        EXPECT_EQ(pendingGLError(), 0u);
    }
    ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    EXPECT_EQ(save(window, "negative.png").ink(0, 0, 200, 150), 0);
    EXPECT_EQ(pn_destroy_image(image), PN_SUCCESS);
}

// The render calls draw into the context current on the calling thread and
// keep their vertex arrays under the window named: a window whose context
// is not the current one (shared or not) is refused. Its own chart, whose
// vertex arrays would have been replaced, still draws without an error.
TEST_F(WindowTest, RenderCallsRefuseAWindowWhoseContextIsNotCurrent) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "sharing objects" : "not sharing");
        pn_window current = open(200, 150);
        pn_window named = open(200, 150, shared ? current : nullptr);
        pn_chart visitor = chartFor(current);
        pn_chart own = chartFor(named);
        pn_image image = nullptr;
        ASSERT_EQ(pn_create_image(&image, 2, 2, PN_RGBA, PN_UNSIGNED_CHAR),
                  PN_SUCCESS);
        ASSERT_EQ(pn_draw_chart(named, own), PN_SUCCESS) << takeLastError();
        const Picture before = save(named, "before.png");
        ASSERT_GT(before.ink(0, 0, 200, 150), 100);

        ASSERT_EQ(pn_make_window_current(current), PN_SUCCESS);
        const struct {
            const char* name;
            std::function<pn_err()> call;
        } cases[] = {
            {"a chart of the current window",
             [&] { return pn_render_chart(named, visitor, 0, 0, 200, 150); }},
            {"the named window's own chart",
             [&] { return pn_render_chart(named, own, 0, 0, 200, 150); }},
            {"an image", [&] { return pn_render_image(named, image, 0, 0, 200, 150); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.call(), PN_ERR_INVALID_ARGUMENT);
            expectRenderRefusal(takeLastError(), 1,
                                "the window whose context is current on this thread");
            EXPECT_EQ(pendingGLError(), 0u);
        }
        // The visitor goes, and with it whatever it made.
        EXPECT_EQ(pn_destroy_chart(visitor), PN_SUCCESS);
        charts.erase(std::find(charts.begin(), charts.end(), visitor));
        EXPECT_EQ(pn_destroy_image(image), PN_SUCCESS);

        EXPECT_EQ(pn_draw_chart(named, own), PN_SUCCESS) << takeLastError();
        EXPECT_EQ(pendingGLError(), 0u);
        EXPECT_EQ(differing(save(named, "after.png"), before), 0);
        // Rendered with its own context current, it draws.
        EXPECT_EQ(pn_render_chart(named, own, 0, 0, 200, 150), PN_SUCCESS)
            << takeLastError();
        EXPECT_EQ(pendingGLError(), 0u);
    }
}

namespace {

// What is wrong with the text of a render call refused for argument
// `index`: "" when it is the backend's four lines.
std::string refusalFault(const std::string& text, int index,
                         const std::string& expected) {
    const std::vector<std::string> lines = linesOf(text);
    const std::string file = "In file src/backend/opengl/window_impl.cpp:";
    const bool right =
        lines.size() == 4 && lines[0] == std::string("In function ") + RENDER_FUNCTION &&
        lines[1].rfind(file, 0) == 0 && lines[1].size() > file.size() &&
        lines[1].find_first_not_of("0123456789", file.size()) == std::string::npos &&
        lines[2] == "Invalid argument at index " + std::to_string(index) &&
        lines[3] == "Expected : " + expected;
    return right ? "" : "text \"" + text + "\"";
}

// Renders a 2D chart, a 3D chart and an image into every viewport of
// EDGE_VIEWPORTS, writes each case that went otherwise than the table says
// to standard error, then "done", and ends the process (the child of a
// death test).
[[noreturn]] void renderIntoEdgeViewports() {
    pn_window window = nullptr;
    pn_chart chart2d = nullptr, chart3d = nullptr;
    pn_image image = nullptr;
    pn_create_window(&window, 200, 150, "edges", nullptr, true);
    pn_create_chart(&chart2d, PN_CHART_2D);
    pn_create_chart(&chart3d, PN_CHART_3D);
    pn_create_image(&image, 2, 2, PN_RGBA, PN_UNSIGNED_CHAR);
    const struct {
        const char* name;
        std::function<pn_err(const EdgeViewport&)> render;
    } drawn[] = {
        {"2D chart",
         [&](const EdgeViewport& v) {
             return pn_render_chart(window, chart2d, v.x, v.y, v.width, v.height);
         }},
        {"3D chart",
         [&](const EdgeViewport& v) {
             return pn_render_chart(window, chart3d, v.x, v.y, v.width, v.height);
         }},
        {"image",
         [&](const EdgeViewport& v) {
             return pn_render_image(window, image, v.x, v.y, v.width, v.height);
         }},
    };
    for (const auto& d : drawn) {
        for (const EdgeViewport& v : EDGE_VIEWPORTS) {
            const pn_err code = d.render(v);
            const std::string text = takeLastError();
            std::string fault;
            if (v.refused < 0 && code != PN_SUCCESS) {
                fault = "code " + std::to_string(code) + ", " + text;
            } else if (v.refused >= 0) {
                fault = code != PN_ERR_INVALID_ARGUMENT
                            ? "code " + std::to_string(code) + ", " + text
                            : refusalFault(text, v.refused, FAR_EDGE);
            }
            if (const unsigned error = pendingGLError())
                fault += " OpenGL error " + std::to_string(error);
            if (!fault.empty())
                std::fprintf(stderr, "%s, %s: %s\n", d.name, v.name, fault.c_str());
        }
    }
    std::fprintf(stderr, "done\n");
    std::fflush(stderr);
    _exit(0);
}

}  // namespace

// Viewports at the ends of the ints: a far edge (x + width or y + height)
// past INT_MAX is refused like a negative size, before any OpenGL call;
// any other, INT_MIN origins and INT_MAX sizes among them, is drawn by 2D
// and 3D charts and images without an int overflowing. In a child process,
// which an overflow ends under the sanitizers.
TEST(RenderCalls, TakeViewportsUpToTheLastInt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(renderIntoEdgeViewports(), ::testing::ExitedWithCode(0), "^done\n$");
}

// Without a display GLFW cannot start: the window is refused with 2001.
TEST(WindowWithoutDisplay, CreateFailsWithOpenGLError) {
    const std::string out = tempPath("no-display.out");
    const std::string err = tempPath("no-display.err");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(outFd, 1);
        dup2(errFd, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("PLENX_WINDOW_TEST_NO_DISPLAY", "1", 1);
        execl("/proc/self/exe", "/proc/self/exe", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string stdoutText = readFile(out);
    const std::string stderrText = readFile(err);
    EXPECT_NE(stdoutText.find("code 2001\nhandle null\n"), std::string::npos)
        << stdoutText;
    EXPECT_NE(stdoutText.find("Windows Constructor: \"GLFW initilization failed\""),
              std::string::npos)
        << stdoutText;
    EXPECT_NE(stdoutText.find("In function plenx::wtk::Widget::Widget("),
              std::string::npos)
        << stdoutText;
    const size_t failure = stderrText.find("ERROR: GLFW wasn't able to initalize\n");
    EXPECT_NE(failure, std::string::npos) << stderrText;
    // GLFW's own reason comes first, on a line of its own.
    ASSERT_GT(failure, 1u) << stderrText;
    EXPECT_EQ(stderrText[failure - 1], '\n') << stderrText;
    EXPECT_NE(stderrText[failure - 2], '\n') << stderrText;
}

namespace {

// Bytes the process holds on the heap now: the sanitizer's count in
// sanitized builds (they allocate outside malloc's arenas), malloc's own
// otherwise.
long heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
}

struct Churn {
    const char* name;
    bool shared;  // with a window that stays, whose chart each one draws
};

const Churn CHURNS[] = {
    {"a window of its own, one frame presented", false},
    {"sharing with a live window, its chart drawn", true},
};

// Under AddressSanitizer a window costs several times the time, and the
// sanitizer's count of bytes in use is steady from the third window on:
// 4 measured after 2 to warm up give a few dozen bytes a window, and a
// window that keeps its 45 kB shows as 45 kB.
#if defined(__SANITIZE_ADDRESS__)
constexpr int WARM_UP = 2;
constexpr int MEASURED = 4;
#else
constexpr int WARM_UP = 5;
constexpr int MEASURED = 20;
#endif
constexpr long BOUND = 4096;  // bytes a window (each kept some 45 kB once)

// Makes and destroys windows one after another, and prints whether every
// call succeeded and how many bytes the heap grew by a measured window.
// Exits with 0 when both are as they should be.
[[noreturn]] void churn(const Churn& c) {
    pn_window home = nullptr;
    pn_chart chart = nullptr;
    bool ok = true;
    if (c.shared) {
        ok = pn_create_window(&home, 64, 64, "home", nullptr, true) == PN_SUCCESS &&
             pn_create_chart(&chart, PN_CHART_2D) == PN_SUCCESS;
    }
    auto cycle = [&] {
        pn_window window = nullptr;
        ok = pn_create_window(&window, 96, 64, "churn", home, true) == PN_SUCCESS &&
             ok;
        ok = (c.shared ? pn_draw_chart(window, chart)
                       : pn_swap_window_buffers(window)) == PN_SUCCESS &&
             ok;
        ok = pn_destroy_window(window) == PN_SUCCESS && ok;
    };
    for (int i = 0; i < WARM_UP; ++i) cycle();
    const long before = heapInUse();
    for (int i = 0; i < MEASURED; ++i) cycle();
    const long perWindow = (heapInUse() - before) / MEASURED;
    std::fprintf(stderr, "calls %s\n%ld bytes a window\n",
                 ok ? "succeeded" : "failed", perWindow);
    std::fflush(stderr);
    _exit(ok && perWindow < BOUND ? 0 : 1);
}

}  // namespace

// Windows made and destroyed one after another leave (almost) nothing on
// the heap: over 20 of them, after 5 to warm up (4 after 2 in sanitized
// builds), it grows by less than 4 kB a window. Each presents a frame, so
// that its window-system events are taken in before it goes. Runs in a
// child process of its own.
TEST(WindowLifetime, MadeAndDestroyedWindowsLeaveNoMemoryBehind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Churn& c : CHURNS) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(churn(c), ::testing::ExitedWithCode(0), "calls succeeded\n");
    }
}

namespace {

// Bytes of the process's memory resident now.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Each round makes one window of this size on a thread, which draws a chart
// into it; main destroys the window. A window whose context stays current
// on a thread that has ended is never freed: 4.7 MB of this size.
constexpr int THREAD_WINDOW_WIDTH = 400;
constexpr int THREAD_WINDOW_HEIGHT = 300;

// Makes a window with a chart drawn into it on the calling thread; false
// when a call fails.
bool drawnWindow(pn_window* window) {
    pn_chart chart = nullptr;
    bool ok = pn_create_window(window, THREAD_WINDOW_WIDTH, THREAD_WINDOW_HEIGHT,
                               "thread", nullptr, true) == PN_SUCCESS;
    ok = pn_create_chart(&chart, PN_CHART_2D) == PN_SUCCESS && ok;
    ok = pn_draw_chart(*window, chart) == PN_SUCCESS && ok;
    return pn_destroy_chart(chart) == PN_SUCCESS && ok;
}

struct ThreadEnd {
    const char* id;  // the test's name
    // One round; false when a call fails.
    bool (*round)();
};

void PrintTo(const ThreadEnd& c, std::ostream* os) { *os << c.id; }

const ThreadEnd THREAD_ENDS[] = {
    // A thread draws into a new window and ends; main destroys the window.
    {"DrawnOnAThreadThatEnded",
     [] {
         pn_window window = nullptr;
         bool ok = true;
         std::thread([&] { ok = drawnWindow(&window); }).join();
         return pn_destroy_window(window) == PN_SUCCESS && ok;
     }},
    // Main destroys the window while the thread still has it current; then
    // the thread ends.
    {"DestroyedWhileCurrentOnAThreadThatEndsLater",
     [] {
         pn_window window = nullptr;
         bool ok = true;
         std::mutex mutex;
         std::condition_variable changed;
         int stage = 0;  // 1: drawn, 2: destroyed
         std::thread thread([&] {
             ok = drawnWindow(&window);
             std::unique_lock<std::mutex> lock(mutex);
             stage = 1;
             changed.notify_all();
             changed.wait(lock, [&] { return stage == 2; });
         });
         {
             std::unique_lock<std::mutex> lock(mutex);
             changed.wait(lock, [&] { return stage == 1; });
         }
         ok = pn_destroy_window(window) == PN_SUCCESS && ok;
         {
             std::lock_guard<std::mutex> lock(mutex);
             stage = 2;
             changed.notify_all();
         }
         thread.join();
         return ok;
     }},
    // A thread destroys a window of its own, which makes the window it drew
    // current again, and ends; main destroys that window.
    {"CurrentAgainOnAThreadThatEnded",
     [] {
         pn_window window = nullptr;
         bool ok = true;
         std::thread([&] {
             pn_window own = nullptr;
             pn_chart chart = nullptr;
             ok = pn_create_window(&window, THREAD_WINDOW_WIDTH,
                                   THREAD_WINDOW_HEIGHT, "thread", nullptr,
                                   true) == PN_SUCCESS;
             ok = pn_create_chart(&chart, PN_CHART_2D) == PN_SUCCESS && ok;
             ok = pn_create_window(&own, 64, 48, "own", nullptr, true) ==
                      PN_SUCCESS &&
                  ok;
             ok = pn_draw_chart(window, chart) == PN_SUCCESS && ok;
             ok = pn_destroy_window(own) == PN_SUCCESS && ok;
             ok = pn_destroy_chart(chart) == PN_SUCCESS && ok;
         }).join();
         return pn_destroy_window(window) == PN_SUCCESS && ok;
     }},
};

// Resident memory is what the driver's buffers take. Sanitized builds keep
// freed memory in quarantine and run the rounds several times slower: there
// the rounds only show that nothing crashes, and memory is not measured.
#if defined(__SANITIZE_ADDRESS__)
constexpr int THREAD_END_WARM_UP = 0;
constexpr int THREAD_END_ROUNDS = 2;
constexpr bool THREAD_END_MEASURED = false;
#else
constexpr int THREAD_END_WARM_UP = 2;
constexpr int THREAD_END_ROUNDS = 4;
constexpr bool THREAD_END_MEASURED = true;
#endif
constexpr long THREAD_END_BOUND = 6L << 20;  // bytes over all the rounds

// Runs the rounds of a case; prints whether every call succeeded and, when
// the memory grew by more than the bound, by how much. Exits with 0 when
// both are as they should be.
[[noreturn]] void threadEnds(const ThreadEnd& c) {
    bool ok = true;
    for (int i = 0; i < THREAD_END_WARM_UP; ++i) ok = c.round() && ok;
    const long before = residentBytes();
    for (int i = 0; i < THREAD_END_ROUNDS; ++i) ok = c.round() && ok;
    const long grown = residentBytes() - before;
    const bool bounded = !THREAD_END_MEASURED || grown < THREAD_END_BOUND;
    std::fprintf(stderr, "calls %s\n", ok ? "succeeded" : "failed");
    if (!bounded) std::fprintf(stderr, "grew %ld MB\n", grown >> 20);
    std::fflush(stderr);
    _exit(ok && bounded ? 0 : 1);
}

class ThreadEndTest : public ::testing::TestWithParam<ThreadEnd> {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

// A window whose context was current on a thread that has ended is freed
// when it is destroyed: 4 rounds (after 2 to warm up) of a 400 x 300 window
// made and drawn on a thread leave the process less than 6 MB larger (each
// window kept 4.7 MB when its context stayed current on the ended thread).
// The same when main destroys the window while the thread still has it
// current, and when the thread made it current again by destroying a window
// of its own. Each case runs in a child process of its own.
TEST_P(ThreadEndTest, WindowsUsedOnThreadsThatEndedAreFreed) {
    EXPECT_EXIT(threadEnds(GetParam()), ::testing::ExitedWithCode(0),
                "^calls succeeded\n$");
}

INSTANTIATE_TEST_SUITE_P(WindowLifetime, ThreadEndTest,
                         ::testing::ValuesIn(THREAD_ENDS),
                         [](const ::testing::TestParamInfo<ThreadEnd>& info) {
                             return std::string(info.param.id);
                         });
