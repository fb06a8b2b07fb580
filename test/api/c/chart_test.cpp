// 2D charts through the C interface: the frame they draw (grid, border,
// ticks, labels, titles), plots inside them, viewports of pn_render_chart,
// their errors, and their text in windows of different share groups.

#include <support/capi.hpp>
#include <support/chart_area.hpp>
#include <support/picture.hpp>
#include <support/scene.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using plenx::test::anyNear;
using plenx::test::covers;
using plenx::test::Area;
using plenx::test::Box;
using plenx::test::boxOf;
using plenx::test::inkUp;
using plenx::test::near;
using plenx::test::plotArea;
using plenx::test::up;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace {

bool isRed(const Rgba& c) { return near(c, 255, 0, 0, 60); }

// A box of pixels that reaches the border whose columns and rows are given
// on every side, within `slack` pixels, and never passes it.
void expectReachesTheBorder(const Box& box, int left, int right, int bottom,
                            int top, int slack) {
    EXPECT_GE(box.left, left);
    EXPECT_LE(box.left, left + slack);
    EXPECT_LE(box.right, right);
    EXPECT_GE(box.right, right - slack);
    EXPECT_GE(box.bottom, bottom);
    EXPECT_LE(box.bottom, bottom + slack);
    EXPECT_LE(box.top, top);
    EXPECT_GE(box.top, top - slack);
}

class ChartTest : public plenx::test::Scene {
  protected:
    // A float plot on the chart through the given (x, y) points.
    pn_plot plot(pn_chart chart, const std::vector<float>& xy,
                 pn_plot_type type = PN_PLOT_LINE,
                 int marker = PN_MARKER_NONE) {
        return Scene::plot(chart, xy, 2, type, marker);
    }

    Picture save(pn_window window) {
        return plenx::test::savedFrame(window);
    }
};

// Border on the pixel columns 101 and 780 and the rows 49 and 591 up from
// the bottom.
TEST_F(ChartTest, EmptyChartFrame) {
    pn_window window = open(800, 600);
    const Picture p = draw(window, chart2d());
    ASSERT_EQ(p.width(), 800);
    const Area a = plotArea(800, 600);
    EXPECT_EQ(a.left, 101.5);
    EXPECT_EQ(a.right, 780.5);
    EXPECT_EQ(a.bottom, 49.5);
    EXPECT_EQ(a.top, 591.5);

    auto black = [](const Rgba& c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    auto grey = [](const Rgba& c) { return near(c, 217, 217, 217, 30); };
    auto white = [](const Rgba& c) { return near(c, 255, 255, 255, 4); };

    // Between grid lines the plot area is white; grid lines are grey at
    // every eighth of the area; the border is black on all four sides.
    for (double f : {0.06, 0.44, 0.56, 0.94}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(white(up(p, a.x(f), a.y(f))));
        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE(testing::Message() << "grid line " << k);
            EXPECT_TRUE(anyNear(p, a.x(k / 8.0), a.y(f), 1, grey));
            EXPECT_TRUE(anyNear(p, a.x(f), a.y(k / 8.0), 1, grey));
            // Nothing grey halfway between two lines.
            EXPECT_FALSE(anyNear(p, a.x((k - 0.5) / 8.0), a.y(f), 2, grey));
            EXPECT_FALSE(anyNear(p, a.x(f), a.y((k - 0.5) / 8.0), 2, grey));
        }
        EXPECT_TRUE(anyNear(p, a.left, a.y(f), 1, black));
        EXPECT_TRUE(anyNear(p, a.right, a.y(f), 1, black));
        EXPECT_TRUE(anyNear(p, a.x(f), a.bottom, 1, black));
        EXPECT_TRUE(anyNear(p, a.x(f), a.top, 1, black));
        // Nothing outside the border but ticks and text.
        EXPECT_TRUE(white(up(p, a.right + 5, a.y(f))));
        EXPECT_TRUE(white(up(p, a.x(f), a.top + 4)));
    }

    // The background right of and above the border is white throughout
    // (the last X label reaches under the right margin, lower down).
    auto notWhite = [&](const Rgba& c) { return !white(c); };
    const int right = static_cast<int>(a.right) + 2;
    const int top = p.height() - 1 - (static_cast<int>(a.top) + 2);
    EXPECT_EQ(p.count(right, 0, 800, p.height() - 45, notWhite), 0);
    EXPECT_EQ(p.count(90, 0, 800, top + 1, notWhite), 0);

    // Ticks: bars 10 pixels long across the left and the bottom edges at
    // every grid line; none on the right and top edges.
    for (int k = 0; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const double f = k / 8.0;
        EXPECT_TRUE(anyNear(p, a.left - 4, a.y(f), 1, black));
        EXPECT_TRUE(anyNear(p, a.x(f), a.bottom - 4, 1, black));
        if (k > 0 && k < 8) {
            EXPECT_FALSE(anyNear(p, a.right + 4, a.y(f), 1, black));
            EXPECT_FALSE(anyNear(p, a.x(f), a.top + 4, 1, black));
        }
    }
}

// Tick labels left of the Y ticks and under the X ticks; the Y title
// reads upward at the left edge, the X title sits under the X labels.
// An empty title draws nothing.
TEST_F(ChartTest, LabelsAndTitles) {
    pn_window window = open(800, 600);
    pn_chart chart = chart2d(0, 8);
    const Picture titled = draw(window, chart);
    const int yLabels = inkUp(titled, 30, 40, 86, 600);
    const int xLabels = inkUp(titled, 80, 22, 790, 40);
    const int yTitle = inkUp(titled, 0, 300, 24, 400);
    const int xTitle = inkUp(titled, 400, 2, 500, 21);
    EXPECT_GT(yLabels, 200);
    EXPECT_GT(xLabels, 200);
    EXPECT_GT(yTitle, 50);
    EXPECT_GT(xTitle, 50);

    ASSERT_EQ(pn_set_chart_axes_titles(chart, "", "", nullptr), PN_SUCCESS);
    const Picture untitled = draw(window, chart);
    EXPECT_EQ(inkUp(untitled, 0, 0, 24, 600), 0);
    EXPECT_EQ(inkUp(untitled, 0, 0, 800, 21), 0);
    EXPECT_EQ(inkUp(untitled, 30, 40, 86, 600), yLabels);
    EXPECT_EQ(inkUp(untitled, 80, 22, 790, 40), xLabels);

    // A null title keeps the one the chart has.
    ASSERT_EQ(pn_set_chart_axes_titles(chart, "X-Axis", "Y-Axis", nullptr),
              PN_SUCCESS);
    ASSERT_EQ(pn_set_chart_axes_titles(chart, nullptr, nullptr, nullptr),
              PN_SUCCESS);
    const Picture again = draw(window, chart);
    EXPECT_EQ(inkUp(again, 0, 300, 24, 400), yTitle);
    EXPECT_EQ(inkUp(again, 400, 2, 500, 21), xTitle);
}

// Chart text stands on its baseline: the X title's baseline lies 40
// pixels under the border, and only descenders reach below it.
TEST_F(ChartTest, TitleDescendersHangBelowTheBaseline) {
    const struct {
        const char* title;
        bool descends;
    } cases[] = {{"gypq", true}, {"Taxes", false}};
    pn_window window = open(800, 600);
    pn_chart chart = chart2d(0, 1);
    const Area a = plotArea(800, 600);
    const int baseline = static_cast<int>(std::lround(a.bottom - 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(pn_set_chart_axes_titles(chart, c.title, "", nullptr),
                  PN_SUCCESS);
        const Picture p = draw(window, chart);
        const Box title = boxOf(p, 380, 0, 520, 21, [](const Rgba& px) {
            return px.r < 128;
        });
        ASSERT_GT(title.count, 30);
        EXPECT_GE(title.top, baseline + 8);  // the letters stand above it
        if (c.descends) {
            EXPECT_LE(title.bottom, baseline - 3);
        } else {
            EXPECT_GE(title.bottom, baseline - 1);
            EXPECT_LE(title.bottom, baseline + 1);
        }
    }
}

// The minus of a negative tick label floats at the middle of its digits,
// on both axes: "-0.50" under the X grid line and beside the Y grid line a
// quarter of the way along.
TEST_F(ChartTest, MinusOfNegativeLabelsAtTheirDigitsMiddle) {
    pn_window window = open(800, 600);
    const Picture p = draw(window, chart2d(-1, 1));
    const Area a = plotArea(800, 600);
    const int xAt = static_cast<int>(a.x(0.25));
    const int yAt = static_cast<int>(a.y(0.25));
    const int bottom = static_cast<int>(a.bottom);
    const int left = static_cast<int>(a.left);
    const struct {
        const char* axis;
        int x0, y0, x1, y1;  // a box holding that one label, up from the bottom
    } cases[] = {{"X", xAt - 40, bottom - 36, xAt + 40, bottom - 6},
                 {"Y", left - 72, yAt - 20, left - 6, yAt + 20}};
    auto dark = [](const Rgba& px) { return px.r < 128; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        const Box label = boxOf(p, c.x0, c.y0, c.x1, c.y1, dark);
        ASSERT_GT(label.count, 30);
        // The minus is the first run of inked columns from the left.
        int gap = label.left;
        while (gap <= label.right &&
               boxOf(p, gap, c.y0, gap + 1, c.y1, dark).count > 0)
            ++gap;
        ASSERT_LT(gap, label.right);
        const Box minus = boxOf(p, label.left, c.y0, gap, c.y1, dark);
        const Box digits = boxOf(p, gap, c.y0, c.x1, c.y1, dark);
        EXPECT_GT(minus.right - minus.left, minus.top - minus.bottom);
        const int quarter = (digits.top - digits.bottom) / 4;
        EXPECT_GE(quarter, 2);
        EXPECT_GE(minus.bottom, digits.bottom + quarter);
        EXPECT_LE(minus.top, digits.top - quarter);
    }
}

// A red line from the lower-left to the upper-right limit runs into the
// border's corners; a blue line running past the right limit stops at the
// plot area.
TEST_F(ChartTest, LinesAreMappedIntoAndClippedToThePlotArea) {
    pn_window window = open(800, 600);
    pn_chart chart = chart2d(0, 1);
    pn_plot diagonal = plot(chart, {0, 0, 1, 1});
    ASSERT_EQ(pn_set_plot_color(diagonal, 1, 0, 0, 1), PN_SUCCESS);
    pn_plot past = plot(chart, {0.5f, 0.625f, 3, 0.625f});
    ASSERT_EQ(pn_set_plot_color(past, 0, 0, 1, 1), PN_SUCCESS);
    ASSERT_EQ(pn_set_chart_legend_position(chart, 5, 5), PN_SUCCESS);
    const Picture p = draw(window, chart);
    const Area a = plotArea(800, 600);
    // The lines are antialiased: at least half of a pixel of each colour.
    auto red = [](const Rgba& c) { return covers(c, 255, 0, 0, 60); };
    auto blue = [](const Rgba& c) { return covers(c, 0, 0, 255, 60); };

    for (double f : {0.01, 0.02, 0.3, 0.7, 0.98, 0.99}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(anyNear(p, a.x(f), a.y(f), 1, red));
        // Off the diagonal the line leaves no colour.
        EXPECT_FALSE(anyNear(p, a.x(f) + 6, a.y(f) - 6, 1, isRed));
    }
    // It runs into both corners of the border, a few pixels aside (the
    // tick bars cover the lower-left corner).
    EXPECT_TRUE(anyNear(p, a.left + 3, a.bottom + 2, 2, red));
    EXPECT_TRUE(anyNear(p, a.right - 2, a.top - 2, 1, red));
    // And no further: nothing red outside the plot area.
    EXPECT_EQ(p.count(0, 0, 800, 600,
                      [](const Rgba& c) { return isRed(c); }),
              p.count(static_cast<int>(a.left) - 1,
                      p.height() - 1 - static_cast<int>(a.top) - 1,
                      static_cast<int>(a.right) + 2,
                      p.height() - static_cast<int>(a.bottom) + 1,
                      [](const Rgba& c) { return isRed(c); }));
    EXPECT_TRUE(anyNear(p, a.x(0.6), a.y(0.625), 1, blue));
    EXPECT_TRUE(anyNear(p, a.right - 3, a.y(0.625), 1, blue));
    const int yRow = p.height() - 1 - static_cast<int>(a.y(0.625));
    EXPECT_EQ(p.count(static_cast<int>(a.right) + 3, yRow - 2, 800, yRow + 3,
                      blue),
              0);
}

// Columns and rows, up from the bottom, of the pixels that pass `match`,
// or of none.
template <typename Match>
Box boxOfAll(const Picture& p, Match match) {
    return boxOf(p, 0, 0, p.width(), p.height(), match);
}

// The border, the clipping of the renderables and their mapping are one
// rectangle of whole pixels: in a 384 by 264 window the plot area is 264
// by 207 pixels from (101, 49), the border runs on its outermost pixels,
// and renderables reach it but never pass it.
TEST_F(ChartTest, RenderablesFillThePlotAreaUpToTheBorder) {
    const int w = 384, h = 264;
    const int left = 101, right = 364, bottom = 49, top = 255;
    pn_window window = open(w, h);
    auto red = [](const Rgba& c) { return c.r > 150 && c.g < 100 && c.b < 100; };
    auto black = [](const Rgba& c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    // Red reaches the border on every side, and lies under it at most.
    auto fillsThePlotArea = [&](const Box& box) {
        expectReachesTheBorder(box, left, right, bottom, top, 1);
    };

    // The border itself.
    pn_chart frame = chart2d(0, 1);
    const Picture empty = draw(window, frame);
    for (double f : {0.3, 0.6}) {
        const int across = static_cast<int>(left + f * (right - left));
        const int upward = static_cast<int>(bottom + f * (top - bottom));
        EXPECT_TRUE(black(up(empty, left, upward)));
        EXPECT_TRUE(black(up(empty, right, upward)));
        EXPECT_TRUE(black(up(empty, across, bottom)));
        EXPECT_TRUE(black(up(empty, across, top)));
        EXPECT_FALSE(black(up(empty, right + 2, upward)));
        EXPECT_FALSE(black(up(empty, across, top + 2)));
    }

    {
        SCOPED_TRACE("an image of the plot area's proportions");
        pn_chart chart = chart2d(0, 1);
        pn_image image = nullptr;
        ASSERT_EQ(pn_add_image_to_chart(&image, chart, 264, 207, PN_RGB,
                                        PN_FLOAT),
                  PN_SUCCESS);
        std::vector<float> pixels(264 * 207 * 3, 0.f);
        for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 1.f;
        unsigned pbo = 0;
        ASSERT_EQ(pn_get_pixel_buffer(&pbo, image), PN_SUCCESS);
        ASSERT_EQ(pn_update_pixel_buffer(pbo, pixels.size() * sizeof(float),
                                         pixels.data()),
                  PN_SUCCESS);
        const Picture p = draw(window, chart);
        fillsThePlotArea(boxOfAll(p, red));
        ASSERT_EQ(pn_destroy_image(image), PN_SUCCESS);
    }
    {
        // Off the ticks, which are drawn over the border.
        SCOPED_TRACE("lines running far past the limits");
        pn_chart chart = chart2d(0, 1);
        ASSERT_EQ(pn_set_chart_legend_position(chart, 5, 5), PN_SUCCESS);
        for (const std::vector<float>& xy :
             {std::vector<float>{-3, 0.5625f, 4, 0.5625f},
              std::vector<float>{0.5625f, -3, 0.5625f, 4}}) {
            pn_plot line = plot(chart, xy);
            ASSERT_EQ(pn_set_plot_color(line, 1, 0, 0, 1), PN_SUCCESS);
        }
        const Picture p = draw(window, chart);
        fillsThePlotArea(boxOfAll(p, red));
    }
}

// Histogram bars stand on the X axis and are cut at the top border: at
// 800 by 600 with the Y limit at 271, a bin of one sample rises about two
// pixels over the axis, one of two about four, and one of 400 stops at the
// border.
TEST_F(ChartTest, HistogramBarsStandOnTheAxisAndStopAtTheTopBorder) {
    const int w = 800, h = 600;
    const Area a = plotArea(w, h);
    const int bottom = static_cast<int>(a.bottom);
    const int top = static_cast<int>(a.top);
    pn_window window = open(w, h);
    pn_chart chart = chart2d(0, 1);
    ASSERT_EQ(pn_set_chart_axes_limits(chart, 0, 1, 0, 271, -1, 1),
              PN_SUCCESS);
    pn_histogram histogram = nullptr;
    ASSERT_EQ(pn_add_histogram_to_chart(&histogram, chart, 4, PN_FLOAT),
              PN_SUCCESS);
    ASSERT_EQ(pn_set_histogram_color(histogram, 1, 0, 0, 1), PN_SUCCESS);
    const float bins[4] = {1, 2, 0, 400};
    unsigned vbo = 0;
    ASSERT_EQ(pn_get_histogram_vertex_buffer(&vbo, histogram), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(vbo, sizeof bins, bins), PN_SUCCESS);
    const Picture p = draw(window, chart);
    auto red = [](const Rgba& c) { return c.r > 150 && c.g < 100 && c.b < 100; };

    // Bars i in columns a.x(i / 4) to a.x((i + 1) / 4), looked at away from
    // their sides and the grid line through the middle of each.
    auto bar = [&](int i) {
        const int x0 = static_cast<int>(a.x((i + 0.1) / 4));
        const int x1 = static_cast<int>(a.x((i + 0.4) / 4));
        return boxOf(p, x0, 0, x1, h, red);
    };
    const Box one = bar(0), two = bar(1), none = bar(2), tall = bar(3);
    ASSERT_GT(one.count, 0);
    ASSERT_GT(two.count, 0);
    EXPECT_EQ(none.count, 0);
    for (const Box* b : {&one, &two, &tall}) {
        EXPECT_GE(b->bottom, bottom);
        EXPECT_LE(b->bottom, bottom + 1);
    }
    EXPECT_NEAR(one.top - bottom, 2, 1);
    EXPECT_NEAR(two.top - bottom, 4, 1);
    EXPECT_LE(tall.top, top);
    EXPECT_GE(tall.top, top - 1);
    ASSERT_EQ(pn_destroy_histogram(histogram), PN_SUCCESS);
}

// Tick labels as wide as the font draws them: "-1234.57" ends clear of its
// tick and starts inside the window, and the last X label, "1751.20",
// centred under the right edge, ends inside the window too; the plot area
// makes room for both.
TEST_F(ChartTest, WideLabelsFitBesideTheirTicksAndInTheWindow) {
    const int w = 800, h = 600;
    pn_window window = open(w, h);
    pn_chart chart = chart2d(0, 1);
    ASSERT_EQ(pn_set_chart_axes_limits(chart, 0, 1751.2f, -1234.57f,
                                       1234.57f, -1, 1),
              PN_SUCCESS);
    ASSERT_EQ(pn_set_chart_axes_titles(chart, "", "", nullptr), PN_SUCCESS);
    const Picture p = draw(window, chart);
    auto dark = [](const Rgba& c) { return c.r < 128; };

    // The border's left column: the first dark column of the row halfway
    // up a grid cell, from the left past the labels.
    const int probeRow = h / 2 + 54;  // between two grid lines
    int border = -1;
    for (int x = 150; x > 0 && border < 0; --x) {
        if (!dark(up(p, x, probeRow)) && dark(up(p, x - 1, probeRow)))
            border = x - 1;
    }
    ASSERT_GT(border, 100);

    // The lowest Y label, "-1234.57", at the bottom tick.
    const Box lowest = boxOf(p, 0, 42, border - 6, 62, dark);
    ASSERT_GT(lowest.count, 60);
    EXPECT_GE(lowest.left, 24);  // right of where the Y title would be
    EXPECT_LE(lowest.right, border - 5 - 3);  // clear of the tick's bar
    EXPECT_GE(lowest.right - lowest.left, 65);

    // The X labels' row: the last one ends inside the window, and as many
    // dark columns lie right of the border as half that label.
    const Box xRow = boxOf(p, 0, 18, w, 41, dark);
    EXPECT_LE(xRow.right, w - 2);
    int rightBorder = -1;
    for (int x = w - 1; x > w / 2 && rightBorder < 0; --x) {
        if (dark(up(p, x, probeRow))) rightBorder = x;
    }
    ASSERT_GT(rightBorder, w / 2);
    EXPECT_GE(xRow.right - rightBorder, 25);
}

// The texts in a band of a picture, one per run of inked columns (or
// rows, `acrossRows`) that lie less than `gap` apart: each its box and
// its pixels, up from the bottom, to tell texts apart.
struct Text {
    Box box;
    std::vector<int> shade;
};

std::vector<Text> textsIn(const Picture& p, int x0, int y0, int x1, int y1,
                          bool acrossRows, int gap) {
    auto dark = [](const Rgba& c) { return c.r < 200; };
    std::vector<std::pair<int, int>> runs;  // first and last inked line
    const int n = acrossRows ? y1 - y0 : x1 - x0;
    for (int i = 0; i < n; ++i) {
        const Box line = acrossRows ? boxOf(p, x0, y0 + i, x1, y0 + i + 1, dark)
                                    : boxOf(p, x0 + i, y0, x0 + i + 1, y1, dark);
        if (line.count == 0) continue;
        if (!runs.empty() && i - runs.back().second <= gap)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    std::vector<Text> texts;
    for (const auto& run : runs) {
        Text t;
        t.box = acrossRows
                    ? boxOf(p, x0, y0 + run.first, x1, y0 + run.second + 1, dark)
                    : boxOf(p, x0 + run.first, y0, x0 + run.second + 1, y1, dark);
        for (int y = t.box.bottom; y <= t.box.top; ++y)
            for (int x = t.box.left; x <= t.box.right; ++x)
                t.shade.push_back(up(p, x, y).r);
        texts.push_back(t);
    }
    return texts;
}

bool sameText(const Text& a, const Text& b) {
    return a.box.right - a.box.left == b.box.right - b.box.left &&
           a.box.top - a.box.bottom == b.box.top - b.box.bottom &&
           a.shade == b.shade;
}

// Narrow ranges read a different value at every tick: the nine X labels
// of -84.41 to -84.39 and the nine Y labels of 1000 to 1000.04 are nine
// different pictures each, where two decimals gave neighbouring ticks the
// same text. A range that reads right with two decimals keeps them.
TEST_F(ChartTest, NeighbouringTicksOfNarrowRangesReadDifferentValues) {
    const int w = 800, h = 600;
    pn_window window = open(w, h);
    pn_chart chart = chart2d(0, 1);
    ASSERT_EQ(pn_set_chart_axes_titles(chart, "", "", nullptr), PN_SUCCESS);
    const struct {
        const char* name;
        float xLo, xHi, yLo, yHi;
        int widest;  // the widest label's ink, in pixels at least
    } cases[] = {{"narrow", -84.41f, -84.39f, 1000.f, 1000.04f, 70},
                 {"wide", 0.f, 8.f, 0.f, 8.f, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(pn_set_chart_axes_limits(chart, c.xLo, c.xHi, c.yLo, c.yHi,
                                           -1, 1),
                  PN_SUCCESS);
        const Picture p = draw(window, chart);
        // The border's left column: the first dark pixel of a row between
        // two ticks (the margin follows the labels' width).
        int border = 0;
        while (border < w / 2 && up(p, border, h / 2 + 34).r >= 128) ++border;
        ASSERT_GT(border, 90);
        // X labels in the row under the border, Y labels in the column
        // left of the ticks, the border and its ticks left out.
        const std::vector<Text> xLabels = textsIn(p, 0, 18, w, 42, false, 5);
        const std::vector<Text> yLabels =
            textsIn(p, 0, 40, border - 6, h, true, 5);
        ASSERT_EQ(xLabels.size(), 9u);
        ASSERT_EQ(yLabels.size(), 9u);
        int widest = 0;
        for (const auto* labels : {&xLabels, &yLabels}) {
            for (size_t k = 0; k < labels->size(); ++k) {
                const Box& b = (*labels)[k].box;
                widest = std::max(widest, b.right - b.left + 1);
                if (k == 0) continue;
                SCOPED_TRACE(testing::Message()
                             << (labels == &xLabels ? "X" : "Y") << " labels "
                             << k - 1 << " and " << k);
                EXPECT_FALSE(sameText((*labels)[k - 1], (*labels)[k]));
            }
        }
        EXPECT_GE(widest, c.widest);
        EXPECT_LE(widest, c.widest + 12);
    }
}

// Titles centred on their axes: a long Y title reads upward along the
// middle of the Y axis inside the window, the X title under the middle of
// the X axis.
TEST_F(ChartTest, AxisTitlesAreCentredOnTheirAxes) {
    const int w = 800, h = 600;
    const Area a = plotArea(w, h);
    pn_window window = open(w, h);
    pn_chart chart = chart2d(0, 1);
    ASSERT_EQ(pn_set_chart_axes_titles(
                  chart, "Year", "Percent of bachelor's degrees awarded",
                  nullptr),
              PN_SUCCESS);
    const Picture p = draw(window, chart);
    auto dark = [](const Rgba& c) { return c.r < 128; };
    const Box yTitle = boxOf(p, 0, 0, 24, h, dark);
    ASSERT_GT(yTitle.count, 200);
    EXPECT_GT(yTitle.top - yTitle.bottom, 250);
    EXPECT_GT(yTitle.bottom, 0);
    EXPECT_LT(yTitle.top, h - 1);
    EXPECT_NEAR((yTitle.top + yTitle.bottom) / 2.0, (a.bottom + a.top) / 2,
                4);
    const Box xTitle = boxOf(p, 100, 0, w, 26, dark);
    ASSERT_GT(xTitle.count, 30);
    EXPECT_NEAR((xTitle.left + xTitle.right) / 2.0, (a.left + a.right) / 2,
                4);
}

struct MarkerCase {
    int type;  // any int, as a C caller may pass
    // Whether the marker covers its centre, the four corners (top-left,
    // top-right, bottom-left, bottom-right; 17 pixels out on both axes) and
    // the four edge midpoints (top, bottom, left, right; 15 pixels out) of
    // its 40-pixel sprite.
    const char* kept;
};

// Sample points in pixels from the marker's centre, y up.
const int kSamples[9][2] = {{0, 0},     {-17, 17}, {17, 17},
                            {-17, -17}, {17, -17}, {0, 15},
                            {0, -15},   {-15, 0},  {15, 0}};

TEST_F(ChartTest, MarkerShapes) {
    const MarkerCase cases[] = {
        {PN_MARKER_POINT, "100000000"},    {PN_MARKER_CIRCLE, "100001111"},
        {PN_MARKER_SQUARE, "111111111"},   {PN_MARKER_TRIANGLE, "100111100"},
        {PN_MARKER_CROSS, "111110000"},    {PN_MARKER_PLUS, "100001111"},
        {PN_MARKER_STAR, "111111111"},     {9, "111111111"},
    };
    pn_window window = open(200, 150);
    const Area a = plotArea(200, 150);
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "marker " << c.type);
        pn_chart chart = chart2d(-1, 1);
        ASSERT_EQ(pn_set_chart_legend_position(chart, 5, 5), PN_SUCCESS);
        pn_plot p = plot(chart, {0, 0}, PN_PLOT_SCATTER, c.type);
        ASSERT_EQ(pn_set_plot_color(p, 1, 0, 0, 1), PN_SUCCESS);
        ASSERT_EQ(pn_set_plot_marker_size(p, 40), PN_SUCCESS);
        const Picture picture = draw(window, chart);
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(testing::Message() << "sample " << i);
            const Rgba px = up(picture, a.x(0.5) + kSamples[i][0],
                               a.y(0.5) + kSamples[i][1]);
            EXPECT_EQ(isRed(px), c.kept[i] == '1')
                << px.r << "," << px.g << "," << px.b;
        }
    }
}

// Square markers side by side: per-point colours and alphas are used only
// once their buffer ids have been asked for; colours are clamped.
TEST_F(ChartTest, PerVertexColoursAndAlphasAfterTheirBuffersAreAsked) {
    pn_window window = open(300, 200);
    pn_chart chart = chart2d(0, 4);
    ASSERT_EQ(pn_set_chart_legend_position(chart, 5, 5), PN_SUCCESS);
    auto square = [&](float x) {
        pn_plot p = plot(chart, {x, 2}, PN_PLOT_SCATTER, PN_MARKER_SQUARE);
        EXPECT_EQ(pn_set_plot_marker_size(p, 20), PN_SUCCESS);
        EXPECT_EQ(pn_set_plot_color(p, 1, 0, 0, 1), PN_SUCCESS);
        return p;
    };
    const std::vector<float> blue = {0, 0, 1};
    const std::vector<float> half = {0.5f};

    // Sizes asked only: the (unfilled) buffers stay unused.
    pn_plot sized = square(0.5f);
    unsigned bytes = 0;
    ASSERT_EQ(pn_get_plot_color_buffer_size(&bytes, sized), PN_SUCCESS);
    ASSERT_EQ(pn_get_plot_alpha_buffer_size(&bytes, sized), PN_SUCCESS);
    ASSERT_EQ(pn_get_plot_radii_buffer_size(&bytes, sized), PN_SUCCESS);

    pn_plot coloured = square(1.5f);
    unsigned cbo = 0;
    ASSERT_EQ(pn_get_plot_color_buffer(&cbo, coloured), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(cbo, 12, blue.data()), PN_SUCCESS);

    pn_plot faded = square(2.5f);
    unsigned abo = 0;
    ASSERT_EQ(pn_get_plot_alpha_buffer(&abo, faded), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(abo, 4, half.data()), PN_SUCCESS);

    pn_plot clamped = square(3.5f);
    ASSERT_EQ(pn_set_plot_color(clamped, 2, -1, 0.5f, 7), PN_SUCCESS);

    const Picture p = draw(window, chart);
    const Area a = plotArea(300, 200);
    // Sampled off the grid lines that pass through the squares' centres.
    auto at = [&](float x) { return up(p, a.x(x / 4) + 5, a.y(0.5) + 5); };
    EXPECT_TRUE(near(at(0.5f), 255, 0, 0, 20));
    EXPECT_TRUE(near(at(1.5f), 0, 0, 255, 20));
    EXPECT_TRUE(near(at(2.5f), 255, 128, 128, 20));
    EXPECT_TRUE(near(at(3.5f), 255, 0, 128, 20));
}

// A line plot takes the colours of its vertices once their buffer id has
// been asked for: red on its left half, blue on its right half. Before, it
// is drawn in the plot's one colour (green).
TEST_F(ChartTest, LineTakesPerVertexColoursAfterTheirBufferIsAsked) {
    pn_window window = open(300, 200);
    pn_chart chart = chart2d(0, 1);
    pn_plot line = plot(chart, {0, 0.55f, 0.45f, 0.55f, 0.55f, 0.55f, 1, 0.55f});
    ASSERT_EQ(pn_set_plot_color(line, 0, 1, 0, 1), PN_SUCCESS);
    const Area a = plotArea(300, 200);
    auto red = [](const Rgba& c) { return near(c, 255, 0, 0, 40); };
    auto green = [](const Rgba& c) { return near(c, 0, 255, 0, 40); };
    auto blue = [](const Rgba& c) { return near(c, 0, 0, 255, 40); };
    auto count = [](const Picture& p, auto match) {
        return p.count(0, 0, p.width(), p.height(), match);
    };

    // Asking only for the size switches nothing on.
    unsigned bytes = 0;
    ASSERT_EQ(pn_get_plot_color_buffer_size(&bytes, line), PN_SUCCESS);
    ASSERT_EQ(bytes, 48u);
    const Picture single = draw(window, chart);
    for (double f : {0.1, 0.3, 0.7, 0.9}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(anyNear(single, a.x(f), a.y(0.55), 1, green));
    }
    EXPECT_EQ(count(single, red), 0);
    EXPECT_EQ(count(single, blue), 0);

    unsigned cbo = 0;
    ASSERT_EQ(pn_get_plot_color_buffer(&cbo, line), PN_SUCCESS);
    const std::vector<float> colours = {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1};
    ASSERT_EQ(pn_update_vertex_buffer(cbo, 48, colours.data()), PN_SUCCESS);
    const Picture perVertex = draw(window, chart);
    for (double f : {0.1, 0.3}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(anyNear(perVertex, a.x(f), a.y(0.55), 1, red));
        EXPECT_FALSE(anyNear(perVertex, a.x(f), a.y(0.55), 1, blue));
    }
    for (double f : {0.7, 0.9}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(anyNear(perVertex, a.x(f), a.y(0.55), 1, blue));
        EXPECT_FALSE(anyNear(perVertex, a.x(f), a.y(0.55), 1, red));
    }
    EXPECT_EQ(count(perVertex, green), 0);
}

// The colour buffer is made when its id is first asked for, after the plot
// has been drawn in two windows that share objects: both windows then draw
// the colours written into it.
TEST_F(ChartTest, ColourBufferAskedForAfterDrawingReachesEveryWindow) {
    pn_window first = open(300, 200);
    pn_window second = open(300, 200, first);
    pn_chart chart = chart2d(0, 1);
    pn_plot line = plot(chart, {0, 0.5f, 1, 0.5f});
    ASSERT_EQ(pn_set_plot_color(line, 0, 1, 0, 1), PN_SUCCESS);
    const Area a = plotArea(300, 200);
    auto green = [](const Rgba& c) { return near(c, 0, 255, 0, 40); };
    auto red = [](const Rgba& c) { return near(c, 255, 0, 0, 40); };
    for (pn_window w : {first, second}) {
        EXPECT_TRUE(anyNear(draw(w, chart), a.x(0.5), a.y(0.5), 1, green));
    }

    unsigned cbo = 0, again = 0;
    ASSERT_EQ(pn_get_plot_color_buffer(&cbo, line), PN_SUCCESS);
    ASSERT_EQ(pn_get_plot_color_buffer(&again, line), PN_SUCCESS);
    EXPECT_NE(cbo, 0u);
    EXPECT_EQ(again, cbo);
    const std::vector<float> colours = {1, 0, 0, 1, 0, 0};
    ASSERT_EQ(pn_update_vertex_buffer(cbo, 24, colours.data()), PN_SUCCESS);
    for (pn_window w : {first, second}) {
        SCOPED_TRACE(w == first ? "first window" : "second window");
        const Picture p = draw(w, chart);
        EXPECT_TRUE(anyNear(p, a.x(0.5), a.y(0.5), 1, red));
        EXPECT_FALSE(anyNear(p, a.x(0.5), a.y(0.5), 1, green));
    }
}

// Legend texts, each in its plot's colour, one line per plot from the
// chart's anchor downward in the order the plots were added, none over
// another. A plot with an empty legend still takes its line.
TEST_F(ChartTest, LegendLinesRunDownFromTheAnchor) {
    const struct {
        float x, y;  // legend anchor; the first is the default
        bool set;
    } anchors[] = {{0.4f, 0.9f, false}, {0.1f, 0.5f, true}};
    auto red = [](const Rgba& c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto green = [](const Rgba& c) { return c.r < 60 && c.g > 200 && c.b < 60; };
    auto blue = [](const Rgba& c) { return c.r < 60 && c.g < 60 && c.b > 200; };
    const int w = 800, h = 600;
    pn_window window = open(w, h);
    for (const auto& anchor : anchors) {
        SCOPED_TRACE(testing::Message() << "anchor " << anchor.x << ", "
                                        << anchor.y);
        pn_chart chart = chart2d(0, 1);
        if (anchor.set) {
            ASSERT_EQ(pn_set_chart_legend_position(chart, anchor.x, anchor.y),
                      PN_SUCCESS);
        }
        // The lines lie outside the limits: only the legends show colour.
        const struct {
            const char* legend;
            float r, g, b;
        } entries[] = {{"Red", 1, 0, 0}, {"Green", 0, 1, 0}, {"Blue", 0, 0, 1}};
        std::vector<pn_plot> added;
        for (const auto& e : entries) {
            pn_plot p = plot(chart, {2, 2, 3, 3});
            ASSERT_EQ(pn_set_plot_color(p, e.r, e.g, e.b, 1), PN_SUCCESS);
            ASSERT_EQ(pn_set_plot_legend(p, e.legend), PN_SUCCESS);
            added.push_back(p);
        }
        const Picture p = draw(window, chart);
        const Box first = boxOf(p, 0, 0, w, h, red);
        const Box second = boxOf(p, 0, 0, w, h, green);
        const Box third = boxOf(p, 0, 0, w, h, blue);
        ASSERT_GT(first.count, 20);
        ASSERT_GT(second.count, 20);
        ASSERT_GT(third.count, 20);

        // The first line stands on the anchor, taken through the chart's
        // transform (texts without descenders): the plot area, 680 by 543
        // pixels from (101, 49), maps [-1, 1] onto its outermost pixels'
        // centres.
        const double ax = 679.0 * anchor.x + (2 * 101 + 680 - w);
        const double ay = 542.0 * anchor.y + (2 * 49 + 543 - h);
        EXPECT_NEAR(first.left, ax, 3);
        EXPECT_NEAR(first.bottom, ay, 2);

        // Each next line lower by the text's line height (19 pixels at
        // size 16), clear of the one above, at the same left.
        EXPECT_LT(second.top, first.bottom);
        EXPECT_LT(third.top, second.bottom);
        EXPECT_NEAR(first.bottom - second.bottom, 19, 1);
        EXPECT_NEAR(second.bottom - third.bottom, 19, 1);
        EXPECT_NEAR(second.left, first.left, 3);
        EXPECT_NEAR(third.left, first.left, 3);

        // Without the middle legend its line stays empty.
        ASSERT_EQ(pn_set_plot_legend(added[1], ""), PN_SUCCESS);
        const Picture gap = draw(window, chart);
        EXPECT_EQ(boxOf(gap, 0, 0, w, h, green).count, 0);
        const Box firstAgain = boxOf(gap, 0, 0, w, h, red);
        const Box thirdAgain = boxOf(gap, 0, 0, w, h, blue);
        EXPECT_EQ(firstAgain.bottom, first.bottom);
        EXPECT_EQ(thirdAgain.bottom, third.bottom);
        EXPECT_EQ(thirdAgain.top, third.top);
    }
}

// The chart holds its own reference to the plots it made.
TEST_F(ChartTest, DestroyedPlotHandleStillDrawn) {
    pn_window window = open(200, 150);
    pn_chart chart = chart2d(0, 1);
    pn_plot p = plot(chart, {0, 0.5f, 1, 0.5f});
    ASSERT_EQ(pn_set_plot_color(p, 1, 0, 0, 1), PN_SUCCESS);
    ASSERT_EQ(pn_destroy_plot(p), PN_SUCCESS);
    plots.clear();
    const Picture picture = draw(window, chart);
    const Area a = plotArea(200, 150);
    EXPECT_TRUE(anyNear(picture, a.x(0.5), a.y(0.5), 1, isRed));
}

// pn_render_chart sets the viewport it is given: two charts side by side.
TEST_F(ChartTest, RenderChartIntoTwoViewports) {
    pn_window window = open(400, 150);
    ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);  // clears
    pn_chart chart = chart2d(0, 1);
    ASSERT_EQ(pn_set_chart_legend_position(chart, 5, 5), PN_SUCCESS);
    pn_plot line = plot(chart, {0, 0, 1, 1});
    ASSERT_EQ(pn_set_plot_color(line, 1, 0, 0, 1), PN_SUCCESS);
    ASSERT_EQ(pn_render_chart(window, chart, 0, 0, 200, 150), PN_SUCCESS);
    ASSERT_EQ(pn_render_chart(window, chart, 200, 0, 200, 150), PN_SUCCESS);
    ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    const Picture p = save(window);
    const Area a = plotArea(200, 150);
    auto black = [](const Rgba& c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    auto red = [](const Rgba& c) { return covers(c, 255, 0, 0, 60); };
    for (int x0 : {0, 200}) {
        SCOPED_TRACE(x0);
        EXPECT_TRUE(anyNear(p, x0 + a.left, a.y(0.6), 1, black));
        EXPECT_TRUE(anyNear(p, x0 + a.right, a.y(0.6), 1, black));
        EXPECT_TRUE(anyNear(p, x0 + a.x(0.5), a.y(0.5), 1, red));
        EXPECT_TRUE(anyNear(p, x0 + a.x(0.9), a.y(0.9), 1, red));
        EXPECT_GT(inkUp(p, x0 + 25, 40, x0 + 70, 150), 50);  // Y labels
    }
}

TEST_F(ChartTest, ChartTypeOtherThan2Or3IsRefused) {
    open(64, 64);
    pn_chart chart = reinterpret_cast<pn_chart>(0x1);
    EXPECT_EQ(pn_create_chart(&chart, static_cast<pn_chart_type>(5)),
              PN_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(chart, reinterpret_cast<pn_chart>(0x1));
    const std::string text = takeLastError();
    // Exactly four lines, each ending with a newline.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0],
              "In function plenx::common::Chart::Chart(const plenx::ChartType)");
    const std::string file = "In file src/backend/chart.hpp:";
    EXPECT_EQ(lines[1].substr(0, file.size()), file);
    EXPECT_GT(std::stoi(lines[1].substr(file.size())), 0);
    EXPECT_EQ(lines[1].find_first_not_of("0123456789", file.size()),
              std::string::npos);
    EXPECT_EQ(lines[2], "Invalid argument at index 0");
    EXPECT_EQ(lines[3],
              "Expected : cType == PN_CHART_2D || cType == PN_CHART_3D");
}

TEST_F(ChartTest, AxesLimitsReadBackSkippingNullPointers) {
    open(64, 64);
    pn_chart chart = nullptr;
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    charts.push_back(chart);
    float v[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_EQ(pn_get_chart_axes_limits(&v[0], &v[1], &v[2], &v[3], &v[4],
                                       &v[5], chart),
              PN_SUCCESS);
    for (float f : v) EXPECT_EQ(f, 0.f);

    ASSERT_EQ(pn_set_chart_axes_limits(chart, -1, 2, -3.5f, 4.25f, 5, 6),
              PN_SUCCESS);
    float ymin = 0, ymax = 0;
    EXPECT_EQ(pn_get_chart_axes_limits(nullptr, nullptr, &ymin, &ymax,
                                       nullptr, nullptr, chart),
              PN_SUCCESS);
    EXPECT_EQ(ymin, -3.5f);
    EXPECT_EQ(ymax, 4.25f);
}

TEST_F(ChartTest, RenderWithoutContextIsUnknownWithEmptyText) {
    pn_window window = open(64, 64);
    pn_chart chart = chart2d();
    pn_err err = PN_SUCCESS;
    std::string text = "unset";
    std::thread([&] {
        err = pn_render_chart(window, chart, 0, 0, 64, 64);
        text = takeLastError();
    }).join();
    EXPECT_EQ(err, PN_ERR_UNKNOWN);
    EXPECT_EQ(text, "");
}

// Charts draw their text with a font of the share group whose context is
// current: windows that share nothing, and windows made after the first
// ones are gone, all get their labels.
TEST_F(ChartTest, LabelsInWindowsThatShareNothing) {
    auto labelInk = [&](pn_window window, pn_chart chart) {
        const Picture p = draw(window, chart);
        return inkUp(p, 25, 40, 70, p.height());
    };
    pn_window first = open(300, 200);
    pn_chart firstChart = chart2d();
    pn_window second = open(300, 200);
    pn_chart secondChart = chart2d();
    const int reference = labelInk(first, firstChart);
    EXPECT_GT(reference, 100);
    EXPECT_EQ(labelInk(second, secondChart), reference);
    EXPECT_EQ(labelInk(first, firstChart), reference);

    // The first window goes; a chart made afterwards still has its text.
    ASSERT_EQ(pn_make_window_current(first), PN_SUCCESS);
    ASSERT_EQ(pn_destroy_chart(firstChart), PN_SUCCESS);
    ASSERT_EQ(pn_destroy_window(first), PN_SUCCESS);
    charts.erase(charts.begin());
    windows.erase(windows.begin());
    ASSERT_EQ(pn_make_window_current(second), PN_SUCCESS);
    pn_chart later = chart2d();
    EXPECT_EQ(labelInk(second, later), reference);

    // And so does a chart of a window made after every window was gone.
    for (pn_chart c : charts) pn_destroy_chart(c);
    charts.clear();
    pn_destroy_window(second);
    windows.clear();
    pn_window third = open(300, 200);
    EXPECT_EQ(labelInk(third, chart2d()), reference);
}

// Viewports smaller than the chart's margins (120 pixels across and 57 up
// with the default margins) keep half of themselves for the plot area:
// the margins shrink in proportion, and the plot is drawn there, clipped to
// the plot area, wherever the viewport lies and whatever scissor box was
// set before.
TEST_F(ChartTest, ViewportsSmallerThanTheMarginsKeepHalfForThePlot) {
    enum How { WHOLE_WINDOW, GRID_CELL, RENDERED };
    struct Case {
        const char* name;
        int width, height;
        How how;
        int x, y, w, h;  // the viewport the chart is drawn into
    };
    const Case cases[] = {
        {"100 x 60 window", 100, 60, WHOLE_WINDOW, 0, 0, 100, 60},
        // Cell (1, 1) of 100 x 75 pixels, less 2% at the left, right and
        // bottom and 6% at the top and bottom for the title.
        {"cell of a 4 x 4 grid in 400 x 300", 400, 300, GRID_CELL, 102, 151, 96, 67},
        {"50 x 50 rendered into 400 x 300", 400, 300, RENDERED, 0, 0, 50, 50},
    };
    // A red zigzag from the bottom to the top of the limits and back.
    std::vector<float> xy;
    for (int i = 0; i <= 40; ++i) {
        xy.push_back(static_cast<float>(i) / 40.f);
        xy.push_back(static_cast<float>(i % 2));
    }
    const auto red = [](const Rgba& p) { return p.r > 160 && p.g < 100 && p.b < 100; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pn_window window = open(c.width, c.height);
        ASSERT_EQ(pn_make_window_current(window), PN_SUCCESS);
        pn_chart chart = chart2d();
        ASSERT_EQ(pn_set_plot_color(plot(chart, xy), 1, 0, 0, 1), PN_SUCCESS);
        switch (c.how) {
            case WHOLE_WINDOW:
                EXPECT_EQ(pn_draw_chart(window, chart), PN_SUCCESS) << takeLastError();
                break;
            case GRID_CELL:
                ASSERT_EQ(pn_setup_window_grid(4, 4, window), PN_SUCCESS);
                EXPECT_EQ(pn_draw_chart_to_cell(window, 1, 1, chart, nullptr), PN_SUCCESS)
                    << takeLastError();
                ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
                break;
            case RENDERED:
                ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);
                EXPECT_EQ(pn_render_chart(window, chart, c.x, c.y, c.w, c.h), PN_SUCCESS)
                    << takeLastError();
                ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
                break;
        }
        const Picture frame = save(window);
        ASSERT_EQ(frame.width(), c.width);

        // The plot area is half the viewport each way (rounded up): its
        // border columns and rows, up from the bottom of the window.
        const Area a = plotArea(c.w, c.h);
        const int left = c.x + static_cast<int>(a.left);
        const int right = c.x + static_cast<int>(a.right);
        const int bottom = c.y + static_cast<int>(a.bottom);
        const int top = c.y + static_cast<int>(a.top);
        EXPECT_EQ(right - left + 1, (c.w + 1) / 2);
        EXPECT_EQ(top - bottom + 1, (c.h + 1) / 2);
        // The zigzag fills it up to the border, and nothing red lies outside.
        const Box plotted = boxOfAll(frame, red);
        if (plotted.count == 0) {
            ADD_FAILURE() << "no plot";
            continue;
        }
        expectReachesTheBorder(plotted, left, right, bottom, top, 2);
    }
}

// A red picture on the chart that fills its plot area, whatever its limits.
pn_image redFill(pn_chart chart) {
    pn_image image = nullptr;
    EXPECT_EQ(pn_add_image_to_chart(&image, chart, 1, 1, PN_RGBA, PN_UNSIGNED_CHAR),
              PN_SUCCESS)
        << takeLastError();
    EXPECT_EQ(pn_set_image_aspect_ratio(image, false), PN_SUCCESS);
    const unsigned char red[4] = {255, 0, 0, 255};
    unsigned pbo = 0;
    EXPECT_EQ(pn_get_pixel_buffer(&pbo, image), PN_SUCCESS);
    EXPECT_EQ(pn_update_pixel_buffer(pbo, sizeof red, red), PN_SUCCESS);
    return image;
}

// Whatever its labels, a 2D chart keeps at least half its viewport each way
// for the plot area: the border encloses it and the data drawn in it, and
// no text lies inside; the labels that do not fit beside it are cut at the
// viewport, and nothing is drawn outside the viewport. Long labels (0 to
// 3e38, 0 to 1e-40, 1000 to 1000.0001), a cell of a grid, small, flat and
// tall viewports.
TEST_F(ChartTest, PlotAreaKeepsHalfTheViewportWhateverTheText) {
    enum How { WHOLE_WINDOW, GRID_CELL };
    struct Case {
        const char* name;
        int width, height;
        How how;
        float lo, hi;    // the limits of both axes
        int x, y, w, h;  // the viewport the chart is drawn into
    };
    const Case cases[] = {
        {"0 to 1e-40 in 400 x 300", 400, 300, WHOLE_WINDOW, 0, 1e-40f, 0, 0, 400, 300},
        {"0 to 3e38 in 400 x 300", 400, 300, WHOLE_WINDOW, 0, 3e38f, 0, 0, 400, 300},
        // Cell (1, 1) of 300 x 300 pixels, less 2% at the left, right and
        // bottom and 6% at the top and bottom for the title.
        {"1000 to 1000.0001 in a cell of a 4 x 4 grid in 1200 x 1200", 1200, 1200,
         GRID_CELL, 1000, 1000.0001f, 306, 606, 288, 264},
        {"0 to 1 in 100 x 60", 100, 60, WHOLE_WINDOW, 0, 1, 0, 0, 100, 60},
        {"0 to 1 in 50 x 50", 50, 50, WHOLE_WINDOW, 0, 1, 0, 0, 50, 50},
        {"0 to 3e38 in 1600 x 400", 1600, 400, WHOLE_WINDOW, 0, 3e38f, 0, 0, 1600, 400},
        {"0 to 3e38 in 400 x 1600", 400, 1600, WHOLE_WINDOW, 0, 3e38f, 0, 0, 400, 1600},
    };
    auto red = [](const Rgba& c) { return near(c, 255, 0, 0); };
    auto black = [](const Rgba& c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    pn_window window = nullptr;
    int width = 0, height = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.width != width || c.height != height) {
            window = open(c.width, c.height);
            width = c.width;
            height = c.height;
        }
        pn_chart chart = chart2d(c.lo, c.hi);
        pn_image image = redFill(chart);
        Picture p;
        if (c.how == WHOLE_WINDOW) {
            p = draw(window, chart);
        } else {
            ASSERT_EQ(pn_setup_window_grid(4, 4, window), PN_SUCCESS);
            EXPECT_EQ(pn_draw_chart_to_cell(window, 1, 1, chart, nullptr), PN_SUCCESS)
                << takeLastError();
            ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
            p = save(window);
        }
        ASSERT_EQ(pn_destroy_image(image), PN_SUCCESS);
        ASSERT_EQ(p.width(), c.width);

        // The picture fills the plot area; the border runs round it, on the
        // first pixels outside the red.
        const Box filled = boxOf(p, c.x, c.y, c.x + c.w, c.y + c.h, red);
        if (filled.count == 0) {
            ADD_FAILURE() << "no plot area";
            continue;
        }
        const int midX = (filled.left + filled.right) / 2;
        const int midY = (filled.bottom + filled.top) / 2;
        const int left = filled.left - 1, right = filled.right + 1;
        const int bottom = filled.bottom - 1, top = filled.top + 1;
        EXPECT_TRUE(black(up(p, left, midY)));
        EXPECT_TRUE(black(up(p, right, midY)));
        EXPECT_TRUE(black(up(p, midX, bottom)));
        EXPECT_TRUE(black(up(p, midX, top)));
        EXPECT_GE(left, c.x);
        EXPECT_LT(right, c.x + c.w);
        EXPECT_GE(bottom, c.y);
        EXPECT_LT(top, c.y + c.h);
        EXPECT_GE(right - left + 1, (c.w + 1) / 2);
        EXPECT_GE(top - bottom + 1, (c.h + 1) / 2);

        // Inside the border all is red, but where the ticks reach in from
        // the left and bottom edges: no text, no grid.
        auto notRed = [&](const Rgba& px) { return !red(px); };
        EXPECT_EQ(boxOf(p, left + 6, bottom + 6, right, top, notRed).count, 0);

        // The labels are there, left of and under the border, and nothing
        // lies outside the viewport.
        EXPECT_GT(inkUp(p, c.x, c.y, left - 5, c.y + c.h), 0);
        EXPECT_GT(inkUp(p, c.x, c.y, c.x + c.w, bottom - 5), 0);
        EXPECT_EQ(inkUp(p, 0, 0, c.width, c.height),
                  inkUp(p, c.x, c.y, c.x + c.w, c.y + c.h));
    }
}

}  // namespace

// Markers and arrows show the colour last set, frame after frame, however
// often it changes, and come back to an earlier one: in 2D and 3D charts,
// one marker or arrow at the chart's middle, seven colours in turn.
TEST_F(ChartTest, MarkersAndArrowsShowTheColourLastSetEachFrame) {
    const int w = 600, h = 600;
    enum Kind { MARKERS_2D, ARROWS_2D, SCATTER_3D, ARROWS_3D };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"plot markers, 2D", MARKERS_2D},
                 {"arrows, 2D", ARROWS_2D},
                 {"surface scatter markers, 3D", SCATTER_3D},
                 {"arrows, 3D", ARROWS_3D}};
    const float colours[][3] = {{1, 0, 0},        {0, 0, 1},
                                {0.2f, 0.6f, 0.4f}, {1, 0, 0},
                                {0, 0.5f, 1},     {0.8f, 0.2f, 0.9f},
                                {0.25f, 0.75f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pn_window window = open(w, h);
        const bool threeD = c.kind == SCATTER_3D || c.kind == ARROWS_3D;
        pn_chart chart = threeD ? Scene::chart(PN_CHART_3D, 0, 1, 0, 1, 0, 1)
                                : chart2d();
        // Where the middle of the chart lands: the plot area's in 2D, the
        // box's centre in 3D (the fixed view puts it at (0, 0.12621) in
        // normalised device coordinates).
        const double mx = threeD ? w / 2.0 : plotArea(w, h).x(0.5);
        const double my = threeD ? (0.12621 + 1) / 2 * h : plotArea(w, h).y(0.5);
        std::function<pn_err(float, float, float)> setColour;
        if (c.kind == MARKERS_2D) {
            pn_plot p = plot(chart, {0.5f, 0.5f}, PN_PLOT_SCATTER, PN_MARKER_SQUARE);
            setColour = [p](float r, float g, float b) {
                return pn_set_plot_color(p, r, g, b, 1);
            };
        } else if (c.kind == SCATTER_3D) {
            pn_surface s = nullptr;
            ASSERT_EQ(pn_add_surface_to_chart(&s, chart, 1, 1, PN_FLOAT,
                                              PN_PLOT_SCATTER, PN_MARKER_SQUARE),
                      PN_SUCCESS);
            surfaces.push_back(s);
            fill(s, pn_get_surface_vertex_buffer, {0.5f, 0.5f, 0.5f});
            setColour = [s](float r, float g, float b) {
                return pn_set_surface_color(s, r, g, b, 1);
            };
        } else {
            pn_vector_field f = nullptr;
            ASSERT_EQ(pn_add_vector_field_to_chart(&f, chart, 1, PN_FLOAT),
                      PN_SUCCESS);
            fields.push_back(f);
            if (threeD) {
                fill(f, pn_get_vector_field_vertex_buffer, {0.5f, 0.5f, 0.5f});
                fill(f, pn_get_vector_field_direction_buffer, {0, 0, 1});
            } else {
                fill(f, pn_get_vector_field_vertex_buffer, {0.5f, 0.5f});
                fill(f, pn_get_vector_field_direction_buffer, {0, 1});
            }
            setColour = [f](float r, float g, float b) {
                return pn_set_vector_field_color(f, r, g, b, 1);
            };
        }
        for (const auto& colour : colours) {
            SCOPED_TRACE(testing::Message() << colour[0] << ", " << colour[1]
                                            << ", " << colour[2]);
            ASSERT_EQ(setColour(colour[0], colour[1], colour[2]), PN_SUCCESS);
            const Picture p = draw(window, chart);
            const int r = static_cast<int>(std::lround(colour[0] * 255));
            const int g = static_cast<int>(std::lround(colour[1] * 255));
            const int b = static_cast<int>(std::lround(colour[2] * 255));
            const Rgba at = up(p, mx, my);
            EXPECT_TRUE(anyNear(p, mx, my, 1, [&](const Rgba& px) {
                return near(px, r, g, b, 2);
            })) << at.r << " " << at.g << " " << at.b;
        }
    }
}
