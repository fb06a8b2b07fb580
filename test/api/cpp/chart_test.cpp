// plenx::Chart and plenx::Window: messages of refused charts and factories,
// charts and windows shared by copies and assignments, and the render calls
// against their C twins.

#include <support/chart_area.hpp>
#include <support/cppapi.hpp>
#include <support/picture.hpp>
#include <support/viewport_edges.hpp>

#include <plenx.h>
#include <plenx.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using plenx::test::Area;
using plenx::test::covers;
using plenx::test::differingPixels;
using plenx::test::EDGE_VIEWPORTS;
using plenx::test::EdgeViewport;
using plenx::test::FAR_EDGE;
using plenx::test::isFileLine;
using plenx::test::linesOf;
using plenx::test::near;
using plenx::test::pendingGLError;
using plenx::test::Picture;
using plenx::test::plotArea;
using plenx::test::Rgba;
using plenx::test::takeLastError;

namespace {

// The members that render calls name when they refuse.
const char* const chartRender =
    "void plenx::Chart::render(const plenx::Window &, const int, const "
    "int, const int, const int) const";
// Image::render refusals end with this signature as their last function line; lines[5] of a
// refusal is compared with it here and in the edge-viewport child.
const char* const imageRender =
    "void plenx::Image::render(const plenx::Window &, const int, const "
    "int, const int, const int) const";

// Used where Window::draw fills the whole window with the chart; calls that render into a narrower
// viewport check the thinner line with isRedLine instead.
bool isRed(const Rgba& c) { return near(c, 255, 0, 0, 60); }
// A red line of one pixel, antialiased: at least half of a pixel red.
bool isRedLine(const Rgba& c) { return covers(c, 255, 0, 0, 60); }
// Every channel must be below 100, so (90, 90, 90) passes and (100, 0, 0) fails; used to find the
// axis lines at the left and right edges of the plot area.
bool isBlack(const Rgba& c) { return c.r < 100 && c.g < 100 && c.b < 100; }

// Whether a pixel within one pixel of (x, y), given up from the bottom,
// passes `match`.
template <typename Match>
bool anyNear(const Picture& p, double x, double y, Match match) {
    // Checks the 3x3 block around the point. y counts up from the bottom and is turned into a
    // picture row as height - 1 - y, so with height 150, y = 0 is row 149 and dy = +1 moves one
    // row up. Coordinates are truncated, so x = 12.7 starts from column 12.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (match(p.at(static_cast<int>(x) + dx,
                           p.height() - 1 - static_cast<int>(y) - dy)))
                return true;
    // Reached only when none of the nine pixels match.
    return false;
}

// What a member threw; fails the test when it threw nothing.
plenx::Error thrownBy(const std::function<void()>& member) {
    // Only plenx::Error is caught; any other exception leaves this function and gtest reports it
    // as a failure of the test.
    try {
        member();
    } catch (const plenx::Error& e) {
        // Returned by value so the caller can read code() and what() after the lambda's objects
        // are gone.
        return e;
    }
    // A non-fatal failure, so the caller's own checks still run and report what they see.
    ADD_FAILURE() << "nothing thrown";
    // Returns an Error so that every path yields a value for the caller to inspect.
    return plenx::Error("nothing thrown");
}

// Each test gets its own window, built before the body and destroyed after it, so grids, fonts and
// frames do not carry over between tests.
class CppChartTest : public ::testing::Test {
  protected:
    // 400 by 150 matches plotArea(400, 150) for whole-window draws; render tests split it into
    // 200-wide viewports.
    CppChartTest() : window(400, 150, "chart") {}

    // A 2D chart over [0, 1] x [0, 1] with a red line from corner to corner
    // and its legend off the window.
    plenx::Chart lineChart() {
        // Limits of [0, 1] on both axes put a.x(0.5), a.y(0.5) and a.x(0.9), a.y(0.9) on the drawn
        // diagonal.
        plenx::Chart chart(PN_CHART_2D);
        chart.setAxesLimits(0, 1, 0, 1);
        // Keeps the legend from covering the pixels the tests sample.
        chart.setLegendPosition(5, 5);
        // Two points of two floats each; the chart keeps drawing this plot after the local Plot
        // object is gone, which the tests rely on.
        plenx::Plot line = chart.plot(2, plenx::FLOAT);
        line.setColor(0xFF0000FFu);
        const float xy[] = {0, 0, 1, 1};
        // sizeof xy is 16 bytes: 2 points x 2 components x 4 bytes, the whole vertex buffer.
        plenx::updateVertexBuffer(line.vertices(), sizeof xy, xy);
        // Returned by value; copies share the chart, so the caller draws the same line.
        return chart;
    }

    // Most tests render into this window without calling makeCurrent first.
    plenx::Window window;
};

}  // namespace

TEST_F(CppChartTest, ChartTypeFiveMessage) {
    const plenx::Error e =
        thrownBy([] { plenx::Chart chart(static_cast<plenx::ChartType>(5)); });
    EXPECT_EQ(e.code(), PN_ERR_INVALID_ARGUMENT);
    const std::vector<std::string> lines = linesOf(e.what());
    ASSERT_EQ(lines.size(), 7u) << e.what();
    EXPECT_EQ(lines[0], "Plenx Exception (Invalid argument:1003):");
    EXPECT_EQ(lines[1],
              "In function plenx::common::Chart::Chart(const plenx::ChartType)");
    EXPECT_TRUE(isFileLine(lines[2], "In file src/backend/chart.hpp:")) << lines[2];
    EXPECT_EQ(lines[3], "Invalid argument at index 0");
    EXPECT_EQ(lines[4], "Expected : cType == PN_CHART_2D || cType == PN_CHART_3D");
    EXPECT_EQ(lines[5], "In function plenx::Chart::Chart(const ChartType)");
    EXPECT_TRUE(isFileLine(lines[6], "In file src/api/cpp/chart.cpp:")) << lines[6];

    // The member took the text: none is left.
    char* text = reinterpret_cast<char*>(0x1);
    int length = -1;
    pn_get_last_error(&text, &length);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(length, 0);
}

// A factory passes the renderable constructor's own error out as it is.
TEST_F(CppChartTest, FactoryPassesTheConstructorsTypeError) {
    // A 2D chart serves the histogram and plot cases; surface needs the 3D chart, since a 2D chart
    // refuses it by its type before any element type is checked.
    plenx::Chart chart(PN_CHART_2D);
    plenx::Chart solid(PN_CHART_3D);
    struct Case {
        const char* function;
        const char* file;
        std::function<void()> factory;
    };
    // Here lines[5] names the renderable's constructor, not the chart factory that was called.
    const Case cases[] = {
        {"plenx::Histogram::Histogram(const unsigned int, const dtype)",
         "src/api/cpp/histogram.cpp:", [&] { chart.histogram(8, plenx::CHAR); }},
        {"plenx::Plot::Plot(const unsigned int, const dtype, const ChartType, "
         "const PlotType, const MarkerType)",
         "src/api/cpp/plot.cpp:", [&] { chart.plot(8, plenx::CHAR); }},
        {"plenx::Surface::Surface(unsigned int, unsigned int, dtype, PlotType, "
         "MarkerType)",
         "src/api/cpp/surface.cpp:", [&] { solid.surface(3, 3, plenx::CHAR); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const plenx::Error e = thrownBy(c.factory);
        EXPECT_EQ(e.code(), PN_ERR_INVALID_TYPE);
        const std::vector<std::string> lines = linesOf(e.what());
        ASSERT_EQ(lines.size(), 7u) << e.what();
        EXPECT_EQ(lines[0], "Plenx Exception (Invalid type:1002):");
        // The element type is argument 1 of each constructor, after the count or the first size.
        EXPECT_EQ(lines[3], "Invalid type for argument 1");
        EXPECT_EQ(lines[4], "Expects the type : char");
        EXPECT_EQ(lines[5], std::string("In function ") + c.function);
        EXPECT_TRUE(isFileLine(lines[6], std::string("In file ") + c.file))
            << lines[6];
        // The C++ layer took the text out of the error store when it threw, so nothing is left for
        // the next call.
        EXPECT_EQ(takeLastError(), "");
    }
    // Images take every element type.
    const plenx::Image image = chart.image(2, 2, PN_RGBA, plenx::CHAR);
    EXPECT_EQ(image.channelType(), plenx::CHAR);
}

// On a thread where no context was ever selected: code 9003, an empty
// backend text, and the member named.
TEST_F(CppChartTest, MembersOnAThreadWithoutContext) {
    // Built on the test's thread, where the fixture's window context is available, and rendered
    // below from a thread that has none.
    const plenx::Chart chart = lineChart();
    struct Case {
        const char* function;
        std::function<void()> member;
    };
    const Case cases[] = {
        {"plenx::Chart::Chart(const ChartType)",
         [] { plenx::Chart c(PN_CHART_2D); }},
        {"plenx::Plot::Plot(const unsigned int, const dtype, const ChartType, "
         "const PlotType, const MarkerType)",
         [] { plenx::Plot p(4, plenx::FLOAT); }},
        {"plenx::Font::Font()", [] { plenx::Font f; }},
        {"void plenx::Chart::render(const plenx::Window &, const int, const "
         "int, const int, const int) const",
         [&] { chart.render(window, 0, 0, 64, 64); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        plenx::Error e;
        std::string left = "unset";
        // A fresh thread has no current context. join() comes before the checks so that e and left
        // are fully written.
        std::thread([&] {
            e = thrownBy(c.member);
            left = takeLastError();
        }).join();
        // This error carries no backend lines: three lines in all, the header and the C++ member
        // with its file.
        EXPECT_EQ(e.code(), PN_ERR_UNKNOWN);
        const std::vector<std::string> lines = linesOf(e.what());
        ASSERT_EQ(lines.size(), 3u) << e.what();
        EXPECT_EQ(lines[0], "Plenx Exception (Unknown Error:9003):");
        EXPECT_EQ(lines[1], std::string("In function ") + c.function);
        // rfind with position 0 only tests for the prefix.
        EXPECT_EQ(lines[2].rfind("In file src/api/cpp/", 0), 0u) << lines[2];
        // left starts as "unset", so the check fails if the thread never wrote it.
        EXPECT_EQ(left, "");
    }
}

// Each copy gets its own handle, yet they all reach the same chart.
TEST_F(CppChartTest, CopiesAndAssignmentsShareTheChart) {
    plenx::Chart chart(PN_CHART_2D);
    float xmax = 0, ymax = 0;
    {
        const plenx::Chart copy(chart);
        EXPECT_NE(copy.get(), chart.get());
        EXPECT_EQ(copy.getChartType(), PN_CHART_2D);
        // The temporary copy dies at the end of this statement, and copy dies at the closing
        // brace; the limits 0..3 and 0..4 stay on chart.
        plenx::Chart(copy).setAxesLimits(0, 3, 0, 4);
    }
    // Null pointers skip xmin and ymin; only the maxima are read back.
    chart.getAxesLimits(nullptr, &xmax, nullptr, &ymax);
    EXPECT_EQ(xmax, 3.f);
    EXPECT_EQ(ymax, 4.f);

    plenx::Chart other(PN_CHART_2D);
    const pn_chart before = other.get();
    plenx::Chart& same = other;
    // Assigning the object to itself keeps its handle.
    other = same;  // itself: nothing changes
    EXPECT_EQ(other.get(), before);
    // After assignment other has a handle of its own that still reaches chart's data, as the
    // limits 5 and 6 read back through chart show.
    other = chart;
    EXPECT_NE(other.get(), chart.get());
    other.setAxesLimits(0, 5, 0, 6);
    chart.getAxesLimits(nullptr, &xmax, nullptr, &ymax);
    EXPECT_EQ(xmax, 5.f);
    EXPECT_EQ(ymax, 6.f);

    // The assigned object keeps the chart after the original is gone.
    plenx::Chart* first = new plenx::Chart(lineChart());
    plenx::Chart kept(PN_CHART_2D);
    kept = *first;
    delete first;
    // The whole window is drawn, so the red line's centre is looked up in plotArea(400, 150).
    window.draw(kept);
    const Picture p = plenx::test::savedFrame(window);
    const Area a = plotArea(400, 150);
    EXPECT_TRUE(anyNear(p, a.x(0.5), a.y(0.5), isRed));
}

TEST_F(CppChartTest, CopiesAndAssignmentsShareTheWindow) {
    EXPECT_EQ(window.gridRows(), 1);
    EXPECT_EQ(window.gridCols(), 1);
    {
        // The copy has a different handle but the same window: grid(2, 3) made through it is still
        // visible through window after the copy is destroyed.
        plenx::Window copy(window);
        EXPECT_NE(copy.get(), window.get());
        EXPECT_EQ(copy.width(), window.width());
        copy.grid(2, 3);
    }
    EXPECT_EQ(window.gridRows(), 2);
    EXPECT_EQ(window.gridCols(), 3);

    // After assignment other reports the 400-pixel width and changes window's grid.
    plenx::Window other(64, 64, "other", nullptr, true);
    other = window;
    EXPECT_EQ(other.width(), 400);
    other.grid(1, 2);
    EXPECT_EQ(window.gridCols(), 2);
    // An exception here fails the test, so this checks that the assigned object reaches a usable
    // window.
    other.makeCurrent();
}

// Chart::render and pn_render_chart draw the same pixels into the viewport
// they are given, and nothing outside it.
TEST_F(CppChartTest, RenderMatchesTheCFunction) {
    const plenx::Chart chart = lineChart();
    // Each frame starts from a cleared grid and is swapped before saving, so the two pictures are
    // made the same way.
    auto frame = [&](const std::function<void()> render) {
        window.grid(1, 1);  // clears
        render();
        window.swapBuffers();
        return plenx::test::savedFrame(window);
    };
    // The viewport covers columns 100 to 300 of the 400-pixel window.
    const Picture cpp = frame([&] { chart.render(window, 100, 0, 200, 150); });
    const Picture c = frame([&] {
        EXPECT_EQ(pn_render_chart(window.get(), chart.get(), 100, 0, 200, 150),
                  PN_SUCCESS);
    });
    // Not a single pixel may differ between the C++ and C paths.
    EXPECT_EQ(differingPixels(cpp, c), 0);
    const Area a = plotArea(200, 150);
    // The plot area is measured for the 200-pixel viewport and shifted right by its x of 100.
    EXPECT_TRUE(anyNear(cpp, 100 + a.x(0.5), a.y(0.5), isRedLine));
    // The empty strips stop 5 pixels short of each side of the 100..300 viewport, leaving slack
    // for antialiasing.
    EXPECT_EQ(cpp.ink(0, 0, 95, 150), 0);
    EXPECT_EQ(cpp.ink(305, 0, 400, 150), 0);
}

// Both renders go into one frame with no clear between them; each half must hold a whole chart.
TEST_F(CppChartTest, OneChartInTwoViewports) {
    const plenx::Chart chart = lineChart();
    window.grid(1, 1);
    chart.render(window, 0, 0, 200, 150);
    chart.render(window, 200, 0, 200, 150);
    window.swapBuffers();
    const Picture p = plenx::test::savedFrame(window);
    const Area a = plotArea(200, 150);
    for (int x0 : {0, 200}) {
        SCOPED_TRACE(x0);
        // Axis lines at the plot area's left and right edges, sampled at 0.6 of its height, where
        // the diagonal is in neither.
        EXPECT_TRUE(anyNear(p, x0 + a.left, a.y(0.6), isBlack));
        EXPECT_TRUE(anyNear(p, x0 + a.right, a.y(0.6), isBlack));
        EXPECT_TRUE(anyNear(p, x0 + a.x(0.5), a.y(0.5), isRedLine));
        EXPECT_TRUE(anyNear(p, x0 + a.x(0.9), a.y(0.9), isRedLine));
        // More than 50 inked pixels in the strip left of the plot area, where the Y labels sit.
        EXPECT_GT(p.ink(x0 + 25, 0, x0 + 70, 110), 50);  // Y labels
    }
}

// The render calls refuse a negative viewport, and a window whose context
// is not the current one, each with the backend's text and the member
// named last; nothing is drawn.
TEST_F(CppChartTest, RenderCallsRefuseBadViewportsAndOtherWindows) {
    const plenx::Chart chart = lineChart();
    const plenx::Image image(2, 2, PN_RGBA, plenx::UNSIGNED_CHAR);
    // A second window; making window current again afterwards means other's context is not the
    // current one.
    plenx::Window other(64, 64, "other", nullptr, true);
    window.makeCurrent();
    window.grid(1, 1);  // clears

    const char* const negative = "width >= 0 && height >= 0";
    const char* const notCurrent =
        "the window whose context is current on this thread";
    struct Case {
        const char* member;
        const char* file;
        int index;
        const char* expected;
        std::function<void()> call;
    };
    // Indices count from the renderable: 1 is the window, 4 the width, 5 the height. The image
    // case with both sizes at -2 reports index 4, so width is checked first.
    const Case cases[] = {
        {chartRender, "src/api/cpp/chart.cpp", 4, negative,
         [&] { chart.render(window, 0, 0, -1, 150); }},
        {chartRender, "src/api/cpp/chart.cpp", 5, negative,
         [&] { chart.render(window, 0, 0, 400, -150); }},
        {imageRender, "src/api/cpp/image.cpp", 4, negative,
         [&] { image.render(window, 10, 10, -2, -2); }},
        {chartRender, "src/api/cpp/chart.cpp", 1, notCurrent,
         [&] { chart.render(other, 0, 0, 64, 64); }},
        {imageRender, "src/api/cpp/image.cpp", 1, notCurrent,
         [&] { image.render(other, 0, 0, 64, 64); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.index));
        const plenx::Error e = thrownBy(c.call);
        EXPECT_EQ(e.code(), PN_ERR_INVALID_ARGUMENT);
        const std::vector<std::string> lines = linesOf(e.what());
        ASSERT_EQ(lines.size(), 7u) << e.what();
        EXPECT_EQ(lines[0], "Plenx Exception (Invalid argument:1003):");
        EXPECT_EQ(lines[1],
                  "In function void plenx::opengl::renderToViewport("
                  "plenx::opengl::AbstractRenderable &, int, int, int, int, int)");
        EXPECT_TRUE(isFileLine(lines[2],
                               "In file src/backend/opengl/window_impl.cpp:"))
            << lines[2];
        EXPECT_EQ(lines[3], "Invalid argument at index " + std::to_string(c.index));
        EXPECT_EQ(lines[4], std::string("Expected : ") + c.expected);
        EXPECT_EQ(lines[5], std::string("In function ") + c.member);
        EXPECT_TRUE(isFileLine(lines[6], std::string("In file ") + c.file + ":"))
            << lines[6];
        // Each refusal consumes its text, so none leaks into the next case.
        EXPECT_EQ(takeLastError(), "");
    }
    // No refused call may leave anything drawn: the whole 400x150 frame has no ink.
    window.swapBuffers();
    EXPECT_EQ(plenx::test::savedFrame(window).ink(0, 0, 400, 150), 0);
}

namespace {

// Renders a 2D chart, a 3D chart and an image through their C++ classes
// into every viewport of EDGE_VIEWPORTS, writes each case that went
// otherwise than the table says to standard error, then "done", and ends
// the process (the child of a death test).
[[noreturn]] void renderIntoEdgeViewports() {
    // Built inside the child, which never returns to the test.
    plenx::Window window(200, 150, "edges", nullptr, true);
    const plenx::Chart chart2d(PN_CHART_2D);
    const plenx::Chart chart3d(PN_CHART_3D);
    const plenx::Image image(2, 2, PN_RGBA, plenx::UNSIGNED_CHAR);
    const struct {
        const char* name;
        const char* member;
        const char* file;
        std::function<void(const EdgeViewport&)> render;
    } drawn[] = {
        {"2D chart", chartRender, "src/api/cpp/chart.cpp",
         [&](const EdgeViewport& v) {
             chart2d.render(window, v.x, v.y, v.width, v.height);
         }},
        {"3D chart", chartRender, "src/api/cpp/chart.cpp",
         [&](const EdgeViewport& v) {
             chart3d.render(window, v.x, v.y, v.width, v.height);
         }},
        {"image", imageRender, "src/api/cpp/image.cpp",
         [&](const EdgeViewport& v) {
             image.render(window, v.x, v.y, v.width, v.height);
         }},
    };
    // Every renderable meets every edge viewport; a failure is recorded and the loops continue, so
    // one run reports all faults.
    for (const auto& d : drawn) {
        for (const EdgeViewport& v : EDGE_VIEWPORTS) {
            std::string fault;
            try {
                d.render(v);
                // refused >= 0 means the table expects a refusal at that argument index, so a call
                // that returns is a fault.
                if (v.refused >= 0) fault = "nothing thrown";
            } catch (const plenx::Error& e) {
                const std::vector<std::string> lines = linesOf(e.what());
                // Counts as the expected refusal only when the code and all seven lines match; any
                // other error records its whole text.
                const bool refusal =
                    v.refused >= 0 && e.code() == PN_ERR_INVALID_ARGUMENT &&
                    lines.size() == 7 &&
                    lines[0] == "Plenx Exception (Invalid argument:1003):" &&
                    lines[1] ==
                        "In function void plenx::opengl::renderToViewport("
                        "plenx::opengl::AbstractRenderable &, int, int, int, int, int)" &&
                    isFileLine(lines[2], "In file src/backend/opengl/window_impl.cpp:") &&
                    lines[3] == "Invalid argument at index " + std::to_string(v.refused) &&
                    lines[4] == std::string("Expected : ") + FAR_EDGE &&
                    lines[5] == std::string("In function ") + d.member &&
                    isFileLine(lines[6], std::string("In file ") + d.file + ":");
                if (!refusal) fault = e.what();
            }
            // Checked after successful draws too, so a GL error left behind is reported even when
            // nothing threw.
            if (const unsigned error = pendingGLError())
                fault += " OpenGL error " + std::to_string(error);
            // Only faults are written, so a clean run prints nothing before "done".
            if (!fault.empty())
                std::fprintf(stderr, "%s, %s: %s\n", d.name, v.name, fault.c_str());
        }
    }
    // _exit does not flush stdio buffers, so stderr is flushed explicitly first; _exit also skips
    // static destructors and atexit handlers in the child.
    std::fprintf(stderr, "done\n");
    std::fflush(stderr);
    _exit(0);
}

}  // namespace

// Viewports at the ends of the ints: a far edge (x + width or y + height)
// past INT_MAX is refused with the backend's text and the member named
// last; any other, INT_MIN origins and INT_MAX sizes among them, is drawn
// by 2D and 3D charts and images without an int overflowing. In a child
// process, which an overflow ends under the sanitizers.
TEST(CppRenderCalls, TakeViewportsUpToTheLastInt) {
    // The threadsafe style re-runs the test binary for the child instead of only forking the
    // current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both exit code 0 and a stderr of exactly "done" are needed: any fault line, or a sanitizer
    // abort, fails the test.
    EXPECT_EXIT(renderIntoEdgeViewports(), ::testing::ExitedWithCode(0), "^done\n$");
}

// Failures of the backend come with its text and the member named last.
TEST_F(CppChartTest, MemberErrorsNameTheMember) {
    // Built on the fixture's thread; its loadFontFile is the failing member below.
    plenx::Font font;
    struct Case {
        const char* function;
        pn_err code;
        const char* text;
        std::function<void()> member;
    };
    // The grid case checks only the prefix of the index line, since it gives no index.
    const Case cases[] = {
        {"void plenx::Font::loadFontFile(const char *const)", PN_ERR_FREETYPE,
         "Freetype face initilization",
         [&] { font.loadFontFile("/nonexistent/font.ttf"); }},
        {"void plenx::Window::saveFrameBuffer(const char *)",
         PN_ERR_INVALID_ARGUMENT, "Invalid argument at index 0",
         [&] { window.saveFrameBuffer(nullptr); }},
        {"void plenx::Window::grid(int, int)", PN_ERR_INVALID_ARGUMENT,
         "Invalid argument at index", [&] { window.grid(0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const plenx::Error e = thrownBy(c.member);
        EXPECT_EQ(e.code(), c.code);
        const std::string text = e.what();
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        const std::vector<std::string> lines = linesOf(text);
        // Backend texts differ in length, so only the last two lines, which name the member and
        // its file, are compared exactly.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 2], std::string("In function ") + c.function);
        EXPECT_EQ(lines.back().rfind("In file src/api/cpp/", 0), 0u);
    }
    // A NULL font leaves the window's own; cell titles still draw.
    window.setFont(nullptr);
    window.grid(1, 1);
    window.draw(0, 0, lineChart(), "title");
    window.swapBuffers();
}

TEST_F(CppChartTest, VectorFieldFactoryFollowsTheChart) {
    plenx::Chart flat(PN_CHART_2D);
    const plenx::VectorField field = flat.vectorField(5, plenx::FLOAT);
    // 5 points x 2 components x 4 bytes = 40 bytes, for both vertices and directions.
    EXPECT_EQ(field.verticesSize(), 5u * 2 * 4);
    EXPECT_EQ(field.directionsSize(), 5u * 2 * 4);
}

// The factories of a 3D chart, and of its copy, make three-dimensional
// renderables: three components per point.
TEST_F(CppChartTest, FactoriesOfA3dChartFollowIt) {
    plenx::Chart chart(PN_CHART_3D);
    EXPECT_EQ(chart.getChartType(), PN_CHART_3D);
    const plenx::Plot line = chart.plot(5, plenx::FLOAT);
    // 5 points x 3 components x 4 bytes = 60 bytes.
    EXPECT_EQ(line.verticesSize(), 5u * 3 * 4);
    const plenx::VectorField field = chart.vectorField(4, plenx::FLOAT);
    // 4 x 3 x 4 = 48 bytes each for vertices and directions.
    EXPECT_EQ(field.verticesSize(), 4u * 3 * 4);
    EXPECT_EQ(field.directionsSize(), 4u * 3 * 4);
    const plenx::Image image = chart.image(3, 2, PN_RGBA, plenx::FLOAT);
    // 3 x 2 pixels x 4 RGBA channels x 4 bytes per float = 96 bytes.
    EXPECT_EQ(image.size(), 3u * 2 * 4 * 4);
    const plenx::Surface surface = chart.surface(3, 4, plenx::SHORT);
    // 3 x 4 grid points x 3 components x 2 bytes per SHORT = 72 bytes; colors are 144 bytes.
    EXPECT_EQ(surface.verticesSize(), 3u * 4 * 3 * 2);
    EXPECT_EQ(surface.colorsSize(), 3u * 4 * 3 * 4);

    plenx::Chart copy(chart);
    EXPECT_EQ(copy.getChartType(), PN_CHART_3D);
    // The copy keeps the 3D type: 7 x 3 x 4 bytes of INT = 84.
    EXPECT_EQ(copy.plot(7, plenx::INT).verticesSize(), 7u * 3 * 4);
    // A histogram is refused by a 3D chart's copy as it is by the chart.
    EXPECT_EQ(thrownBy([&] { copy.histogram(4, plenx::FLOAT); }).code(),
              PN_ERR_INVALID_ARGUMENT);
    // All six limits set through the copy are read back through the original.
    copy.setAxesLimits(-1, 1, -2, 2, -3, 3);
    float limits[6] = {};
    chart.getAxesLimits(&limits[0], &limits[1], &limits[2], &limits[3],
                        &limits[4], &limits[5]);
    const float expected[6] = {-1, 1, -2, 2, -3, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(limits[i], expected[i]) << i;

    plenx::Chart flat(PN_CHART_2D);
    // A 2D chart's plot keeps two components: 40 bytes.
    EXPECT_EQ(flat.plot(5, plenx::FLOAT).verticesSize(), 5u * 2 * 4);
}

// A factory refused by the chart's type names itself twice: where the type
// was checked and, last, as the member that threw. Nothing is made: the
// chart draws what it drew before.
TEST_F(CppChartTest, FactoryRefusedByTheChartType) {
    // The 3D chart draws its own diagonal, so each case compares a frame that has ink in it.
    plenx::Chart solid(PN_CHART_3D);
    solid.setAxesLimits(0, 1, 0, 1, 0, 1);
    plenx::Plot line = solid.plot(2, plenx::FLOAT);
    const float xyz[] = {0, 0, 0, 1, 1, 1};
    plenx::updateVertexBuffer(line.vertices(), sizeof xyz, xyz);
    plenx::Chart flat = lineChart();

    struct Case {
        const char* function;
        const char* expected;
        // A reference, so each case draws the chart its factory was called on.
        plenx::Chart& chart;
        std::function<void()> factory;
    };
    const Case cases[] = {
        {"plenx::Histogram plenx::Chart::histogram(const unsigned int, const "
         "dtype)",
         "ctype == PN_CHART_2D", solid,
         [&] { solid.histogram(4, plenx::FLOAT); }},
        {"plenx::Surface plenx::Chart::surface(const unsigned int, const "
         "unsigned int, const dtype, const PlotType, const MarkerType)",
         "ctype == PN_CHART_3D", flat,
         [&] { flat.surface(3, 3, plenx::FLOAT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // This frame is the reference the redraw after the refusal must match.
        window.draw(c.chart);
        const Picture before = plenx::test::savedFrame(window);

        const plenx::Error e = thrownBy(c.factory);
        EXPECT_EQ(e.code(), PN_ERR_INVALID_ARGUMENT);
        const std::vector<std::string> lines = linesOf(e.what());
        ASSERT_EQ(lines.size(), 7u) << e.what();
        EXPECT_EQ(lines[0], "Plenx Exception (Invalid argument:1003):");
        EXPECT_EQ(lines[1], std::string("In function ") + c.function);
        EXPECT_TRUE(isFileLine(lines[2], "In file src/api/cpp/chart.cpp:"))
            << lines[2];
        EXPECT_EQ(lines[3], "Invalid argument at index 5");
        EXPECT_EQ(lines[4], std::string("Expected : ") + c.expected);
        EXPECT_EQ(lines[5], std::string("In function ") + c.function);
        EXPECT_TRUE(isFileLine(lines[6], "In file src/api/cpp/chart.cpp:"))
            << lines[6];
        EXPECT_EQ(takeLastError(), "");

        // Pixel-identical to the earlier frame, so the refused factory added nothing to the chart.
        window.draw(c.chart);
        EXPECT_EQ(differingPixels(before, plenx::test::savedFrame(window)), 0);
    }
}
