// 3D charts through the C interface: the box they draw (axis lines and
// ticks at their fixed places, the grid on the three back faces, tick
// labels and titles), drawn over a window, into a cell and into a viewport
// of pn_render_chart, and 3D plots inside them.

#include <support/capi.hpp>
#include <support/picture.hpp>
#include <support/pixel_box.hpp>
#include <support/scene.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using plenx::test::Box;
using plenx::test::boxOf;
using plenx::test::covers;
using plenx::test::near;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::takeLastError;

namespace {

// A point in normalised device coordinates, and the same in pixels of a
// viewport, up from its lower-left corner.
struct Point {
    double x, y;
};

// Where the fixed view of a 3D chart puts a point of its box, in normalised
// device coordinates. The view is orthographic, so this is affine: the
// corner (-1, -1, -1) lands at (-0.80812, -0.37862); one unit along x moves
// (0.40406, -0.18931), along y (0.40406, 0.18931) and along z (0, 0.50483).
Point ndcOf(double x, double y, double z) {
    return {-0.80812 + 0.40406 * (x + 1) + 0.40406 * (y + 1),
            -0.37862 - 0.18931 * (x + 1) + 0.18931 * (y + 1) +
                0.50483 * (z + 1)};
}

Point toPixels(const Point& ndc, int w, int h) {
    return {(ndc.x + 1) * 0.5 * w, (ndc.y + 1) * 0.5 * h};
}

// Pixel of a picture at a point given in pixels up from the bottom.
Rgba up(const Picture& p, double x, double y) {
    return p.at(static_cast<int>(std::floor(x)),
                p.height() - 1 - static_cast<int>(std::floor(y)));
}

// Ink in the box [x0, x1) x [y0, y1) given up from the bottom.
int inkUp(const Picture& p, double x0, double y0, double x1, double y1) {
    return p.ink(static_cast<int>(x0), p.height() - static_cast<int>(y1),
                 static_cast<int>(x1), p.height() - static_cast<int>(y0));
}

bool isWhite(const Rgba& c) { return near(c, 255, 255, 255, 4); }
bool isGrey(const Rgba& c) { return near(c, 217, 217, 217, 30); }

// Whether any pixel within `r` pixels of (x, y) passes `match`.
template <typename Match>
bool anyNear(const Picture& p, double x, double y, int r, Match match) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (match(up(p, x + dx, y + dy))) return true;
    return false;
}

// The ink-weighted centre of the dark pixels (axis lines, ticks) in the box
// [x0, x1] x [y0, y1] of pixels up from the bottom; pixel centres lie at
// half pixels. The grid's grey is not dark.
struct Centre {
    double weight = 0, x = 0, y = 0;
};

Centre darkCentre(const Picture& p, int x0, int y0, int x1, int y1) {
    Centre c;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Rgba px = up(p, x, y);
            const int v = std::min({px.r, px.g, px.b});
            if (px.r < 0 || v >= 200) continue;
            const double wgt = 255 - v;
            c.weight += wgt;
            c.x += wgt * (x + 0.5);
            c.y += wgt * (y + 0.5);
        }
    }
    if (c.weight > 0) {
        c.x /= c.weight;
        c.y /= c.weight;
    }
    return c;
}

// A line y = a + b x through the centres of a slanted axis line, measured
// in columns at the given x, within `reach` rows of where it is expected.
struct Line {
    double a = 0, b = 0;
    double at(double x) const { return a + b * x; }
};

Line fitLine(const Picture& p, Point from, Point to,
             const std::vector<double>& columns, int reach = 4) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (double x : columns) {
        const double expected =
            from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
        const int col = static_cast<int>(std::floor(x));
        const Centre c =
            darkCentre(p, col, static_cast<int>(expected) - reach, col,
                       static_cast<int>(expected) + reach);
        if (c.weight == 0) continue;
        sx += c.x;
        sy += c.y;
        sxx += c.x * c.x;
        sxy += c.x * c.y;
        ++n;
    }
    Line line;
    line.b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    line.a = (sy - line.b * sx) / n;
    return line;
}

// The columns halfway between the ticks of an axis line from `from` to `to`
// (nine ticks, eight gaps).
std::vector<double> betweenTicks(Point from, Point to) {
    std::vector<double> columns;
    for (int k = 0; k < 8; ++k)
        columns.push_back(from.x + (to.x - from.x) * (k + 0.5) / 8);
    return columns;
}

class Chart3dTest : public plenx::test::Scene {
  protected:
    // A float 3D plot on the chart through the given (x, y, z) points.
    pn_plot plot(pn_chart chart, const std::vector<float>& xyz,
                 pn_plot_type type = PN_PLOT_LINE,
                 pn_marker_type marker = PN_MARKER_NONE) {
        return Scene::plot(chart, xyz, 3, type, marker);
    }
};

// The box of a 600 by 600 chart: the ends of its axis lines and the middles
// where the titles hang, at the places the fixed view gives them. Each is
// measured from the picture: a line's column or row through the centres of
// its pixels, a tick bar's centre across it.
TEST_F(Chart3dTest, AxisLinesAtTheirFixedPlaces) {
    const int w = 600, h = 600;
    pn_window window = open(w, h);
    const Picture p = draw(window, chart3d());
    ASSERT_EQ(p.width(), w);
    auto px = [&](double x, double y, double z) {
        return toPixels(ndcOf(x, y, z), w, h);
    };
    const Point zTop = px(-1, -1, 1), back = px(-1, -1, -1),
                front = px(1, -1, -1), yEnd = px(1, 1, -1);

    // The Z line is upright: its column, between the ticks.
    double zColumn = 0, zWeight = 0;
    for (int k = 0; k < 8; ++k) {
        const double y = back.y + (zTop.y - back.y) * (k + 0.5) / 8;
        const int row = static_cast<int>(y);
        const Centre c = darkCentre(p, static_cast<int>(back.x) - 4, row,
                                    static_cast<int>(back.x) + 4, row);
        zColumn += c.x * c.weight;
        zWeight += c.weight;
    }
    ASSERT_GT(zWeight, 0);
    zColumn /= zWeight;
    const Line xLine = fitLine(p, back, front, betweenTicks(back, front));
    const Line yLine = fitLine(p, front, yEnd, betweenTicks(front, yEnd));

    // The row of a Z tick (a horizontal bar) beside the line, and the column
    // of an X or Y tick (an upright bar) above and below the line.
    auto zTickRow = [&](Point at) {
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        const Centre left = darkCentre(p, x - 6, y - 3, x - 2, y + 3);
        const Centre right = darkCentre(p, x + 2, y - 3, x + 6, y + 3);
        return (left.y * left.weight + right.y * right.weight) /
               (left.weight + right.weight);
    };
    auto tickColumn = [&](Point at) {
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        const Centre above = darkCentre(p, x - 2, y + 2, x + 2, y + 6);
        const Centre below = darkCentre(p, x - 2, y - 6, x + 2, y - 2);
        return (above.x * above.weight + below.x * below.weight) /
               (above.weight + below.weight);
    };
    const double frontX = (yLine.a - xLine.a) / (xLine.b - yLine.b);
    const double yEndX = tickColumn(yEnd);
    const double xMidX = tickColumn(px(0, -1, -1));
    const double yMidX = tickColumn(px(1, 0, -1));

    const struct {
        const char* what;
        Point ndc;       // as the fixed view places it
        Point measured;  // in pixels
    } points[] = {
        {"top of the Z line (-1, -1, 1)", {-0.80812, 0.63104},
         {zColumn, zTickRow(zTop)}},
        {"back corner (-1, -1, -1)", {-0.80812, -0.37862},
         {zColumn, xLine.at(zColumn)}},
        {"front corner (1, -1, -1)", {0, -0.75724},
         {frontX, xLine.at(frontX)}},
        {"end of the Y line (1, 1, -1)", {0.80812, -0.37862},
         {yEndX, yLine.at(yEndX)}},
        {"Z title point (-1, -1, 0)", {-0.80812, 0.12621},
         {zColumn, zTickRow(px(-1, -1, 0))}},
        {"Y title point (1, 0, -1)", {0.40406, -0.56793},
         {yMidX, yLine.at(yMidX)}},
        {"X title point (0, -1, -1)", {-0.40406, -0.56793},
         {xMidX, xLine.at(xMidX)}},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.what);
        const Point expected = toPixels(point.ndc, w, h);
        const double dx = point.measured.x - expected.x;
        const double dy = point.measured.y - expected.y;
        std::printf("%-32s expected (%.2f, %.2f) measured (%.2f, %.2f) "
                    "error %.2f px\n",
                    point.what, expected.x, expected.y, point.measured.x,
                    point.measured.y, std::hypot(dx, dy));
        EXPECT_NEAR(point.measured.x, expected.x, 1.5);
        EXPECT_NEAR(point.measured.y, expected.y, 1.5);
    }

    // The lines are black; the ticks stand across them at every eighth.
    auto black = [](const Rgba& c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    for (int k = 0; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const double d = -1 + k / 4.0;
        const Point z = px(-1, -1, d), x = px(d, -1, -1), y = px(1, d, -1);
        EXPECT_TRUE(anyNear(p, z.x - 4, z.y, 1, black));  // Z ticks: bars
        EXPECT_TRUE(anyNear(p, z.x + 4, z.y, 1, black));  // across the line
        EXPECT_TRUE(anyNear(p, x.x, x.y + 4, 1, black));  // X and Y ticks:
        EXPECT_TRUE(anyNear(p, y.x, y.y + 4, 1, black));  // upright bars
    }
}


// The grid lies on the floor and the two back walls: nine grey lines each
// way on each face, white between them.
TEST_F(Chart3dTest, GridOnTheThreeBackFaces) {
    const int w = 600, h = 600;
    pn_window window = open(w, h);
    const Picture p = draw(window, chart3d());
    // A point of a face from two coordinates across it (u, v).
    const struct {
        const char* face;
        Point (*at)(double u, double v);
    } faces[] = {
        {"floor z = -1", [](double u, double v) { return ndcOf(u, v, -1); }},
        {"left wall x = -1", [](double u, double v) { return ndcOf(-1, u, v); }},
        {"back wall y = 1", [](double u, double v) { return ndcOf(u, 1, v); }},
    };
    for (const auto& face : faces) {
        SCOPED_TRACE(face.face);
        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE(testing::Message() << "line " << k);
            const double on = -1 + k / 4.0, off = on + 0.125;
            for (double along : {-0.625, 0.375}) {
                const Point a = toPixels(face.at(along, on), w, h);
                const Point b = toPixels(face.at(on, along), w, h);
                const Point c = toPixels(face.at(along, off), w, h);
                const Point d = toPixels(face.at(off, along), w, h);
                EXPECT_TRUE(anyNear(p, a.x, a.y, 1, isGrey));
                EXPECT_TRUE(anyNear(p, b.x, b.y, 1, isGrey));
                EXPECT_FALSE(anyNear(p, c.x, c.y, 2, isGrey));
                EXPECT_FALSE(anyNear(p, d.x, d.y, 2, isGrey));
                EXPECT_TRUE(isWhite(up(p, c.x, c.y)));
                EXPECT_TRUE(isWhite(up(p, d.x, d.y)));
            }
        }
    }
}

// Tick labels in 16-pixel text, laid out in the label area (the viewport
// less 74 pixels each way) stretched over the viewport: Z labels end a tick
// left of their tick, X labels end at theirs and Y labels are centred under
// theirs. Ink beside each tick, none on the box's side of it.
TEST_F(Chart3dTest, TickLabelsBesideTheirTicks) {
    const int w = 600, h = 600;
    pn_window window = open(w, h);
    const Picture p = draw(window, chart3d(-1, 1));
    const double s = w / 526.0;  // one unit of the label area, in pixels
    for (int k = 0; k <= 8; ++k) {
        SCOPED_TRACE(testing::Message() << "tick " << k);
        const double d = -1 + k / 4.0;
        const double len = d < 0 ? 5 : 4;  // "-0.25" or "0.25"
        const Point z = toPixels(ndcOf(-1, -1, d), w, h);
        const Point x = toPixels(ndcOf(d, -1, -1), w, h);
        const Point y = toPixels(ndcOf(1, d, -1), w, h);
        const double zBase = z.y - 5.76 * s, xBase = x.y - 16 * s,
                     yBase = y.y - 21.12 * s;
        EXPECT_GT(inkUp(p, z.x - (10 + 8 * len) * s - 6, zBase - 4,
                        z.x - 6, zBase + 14),
                  30);
        if (k > 0) {  // the X line leaves the lowest one to the right
            EXPECT_EQ(inkUp(p, z.x + 8, z.y - 10, z.x + 60, z.y + 10), 0);
        }
        EXPECT_GT(inkUp(p, x.x - 8 * len * s - 6, xBase - 4, x.x + 8,
                        x.y - 6),
                  30);
        EXPECT_GT(inkUp(p, y.x - 4 * len * s - 6, yBase - 4,
                        y.x + 4 * len * s + 6, y.y - 8),
                  30);
    }
}

// Where a picture differs from another, up from the bottom: the box and
// the number of pixels, and how many of them were white in the first.
struct Change {
    Box box;
    int white = 0;
};

Change changeBetween(const Picture& before, const Picture& after) {
    Change c;
    for (int row = 0; row < before.height(); ++row) {
        for (int col = 0; col < before.width(); ++col) {
            const Rgba a = before.at(col, row), b = after.at(col, row);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            const int y = before.height() - 1 - row;
            ++c.box.count;
            if (isWhite(a)) ++c.white;
            c.box.left = std::min(c.box.left, col);
            c.box.right = std::max(c.box.right, col);
            c.box.bottom = std::min(c.box.bottom, y);
            c.box.top = std::max(c.box.top, y);
        }
    }
    return c;
}

// Each title alone, against the chart with every title empty: the frames
// differ only where that title is written, and only by its ink. Z reads
// upward left of its labels, centred on the middle of its line; Y and X
// stand under the middles of their lines, beyond their labels, centred on
// the line that leads away from the box there.
TEST_F(Chart3dTest, TitlesAtTheMiddlesOfTheirLinesAndNothingForEmptyOnes) {
    const struct {
        const char* title;
        int axis;  // 0 X, 1 Y, 2 Z
        int w, h;
    } cases[] = {{"X-Axis", 0, 600, 600},
                 {"Y-Axis", 1, 600, 600},
                 {"Z-Axis", 2, 800, 600}};
    auto dark = [](const Rgba& c) { return c.r < 128; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        pn_window window = open(c.w, c.h);
        pn_chart chart = chart3d();
        ASSERT_EQ(pn_set_chart_axes_titles(chart, "", "", ""), PN_SUCCESS);
        const Picture bare = draw(window, chart);
        const char* titles[3] = {"", "", ""};
        titles[c.axis] = c.title;
        ASSERT_EQ(pn_set_chart_axes_titles(chart, titles[0], titles[1],
                                           titles[2]),
                  PN_SUCCESS);
        const Picture titled = draw(window, chart);

        const Change change = changeBetween(bare, titled);
        ASSERT_GT(change.box.count, 60);
        // Text over white: every changed pixel was white without the
        // title (anti-aliased letters over the grid are the exception).
        EXPECT_GT(change.white, change.box.count * 9 / 10);
        const Box& t = change.box;
        const Point centre{(t.left + t.right + 1) / 2.0,
                           (t.bottom + t.top + 1) / 2.0};
        const Point mids[3] = {ndcOf(0, -1, -1), ndcOf(1, 0, -1),
                               ndcOf(-1, -1, 0)};
        const Point mid = toPixels(mids[c.axis], c.w, c.h);
        if (c.axis == 2) {
            // Upright, as high as the middle of the Z line, left of the
            // Z labels' ink (left of the ticks).
            EXPECT_GT(t.top - t.bottom, 3 * (t.right - t.left));
            EXPECT_NEAR(centre.y, mid.y, 2);
            const Box labels = boxOf(titled, t.right + 1, 0,
                                     static_cast<int>(mid.x) - 6, c.h, dark);
            ASSERT_GT(labels.count, 100);
            EXPECT_GE(labels.left - t.right - 1, 4);
            EXPECT_GT(t.left, 0);
        } else {
            // On the line from the middle of the axis away from the box
            // (square viewports: down and out at 65 degrees), well beyond
            // the tick bars, and inside the viewport.
            const double out = c.axis == 0 ? -1 : 1;
            const Point away{out * 0.42406, -0.90563};
            const double dx = centre.x - mid.x, dy = centre.y - mid.y;
            EXPECT_NEAR(dx * away.y - dy * away.x, 0, 2);
            EXPECT_GT(dx * away.x + dy * away.y, 30);
            EXPECT_GT(t.bottom, 0);
            // Its box holds nothing dark without it: no label or line.
            EXPECT_EQ(boxOf(bare, t.left - 2, t.bottom - 2, t.right + 3,
                            t.top + 3, dark).count,
                      0);
        }
    }
}

// Labels and titles of 3D charts in the viewports they are drawn into,
// from windows of 600, 800 and 1200 pixels to a grid's cells, with labels
// of 4 to 8 characters: every title shows whole (its ink as large as in a
// roomy window) inside the viewport, clear of every other text and line;
// the X and Y labels that meet at the front corner, and the Z and X labels
// that meet at the left corner, keep apart.
struct Viewport {
    const char* name;
    int windowW, windowH;
    int columns;  // 0: the whole window; else the last cell of a 1 x n grid
    int x, y, w, h;  // the area drawn into, in window pixels
};

void PrintTo(const Viewport& v, std::ostream* os) { *os << v.name; }

// Limits whose labels have 4 to 8 characters; shifted, they keep their
// lengths with other digits.
const struct LabelSet {
    float lo, hi, shift;
} LABEL_SETS[] = {{0, 1, 0.11f},
                  {-1, 1, 0.11f},
                  {100, 900, 11.1f},
                  {1000, 9000, 111},
                  {-9000, -1000, -111}};

class Chart3dText
    : public plenx::test::Scene,
      public testing::WithParamInterface<std::tuple<Viewport, int>> {
  protected:
    Picture drawInto(pn_window window, pn_chart chart) {
        const Viewport& v = std::get<0>(GetParam());
        if (v.columns == 0) return draw(window, chart);
        EXPECT_EQ(pn_setup_window_grid(1, v.columns, window), PN_SUCCESS);
        EXPECT_EQ(pn_draw_chart_to_cell(window, 0, v.columns - 1, chart,
                                        nullptr),
                  PN_SUCCESS);
        EXPECT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
        return plenx::test::savedFrame(window);
    }
};

TEST_P(Chart3dText, TitlesWholeAndTextsApart) {
    const Viewport& v = std::get<0>(GetParam());
    const int set = std::get<1>(GetParam());
    const LabelSet& labels = LABEL_SETS[set];
    const char* titleSets[2][3] = {
        {"X-Axis", "Y-Axis", "Z-Axis"},
        {"easting (m)", "northing (m)", "sin(x) cos(y)"}};
    auto dark = [](const Rgba& c) { return c.r < 160; };

    // Each title's ink in a roomy window: whole, as the viewport must show
    // it too (upright for Z, or across where there is no room beside the
    // Z labels).
    pn_window roomy = open(700, 600);
    Box whole[2][3][2];  // title set, axis, across or upright
    {
        pn_chart c = chart3d();
        ASSERT_EQ(pn_set_chart_axes_titles(c, "", "", ""), PN_SUCCESS);
        const Picture bare = draw(roomy, c);
        for (int t = 0; t < 2; ++t) {
            for (int axis = 0; axis < 3; ++axis) {
                for (const bool upright : {false, true}) {
                    // Across as the X title, upright as the Z title.
                    const char* titles[3] = {"", "", ""};
                    titles[upright ? 2 : 0] = titleSets[t][axis];
                    ASSERT_EQ(pn_set_chart_axes_titles(c, titles[0], titles[1],
                                                       titles[2]),
                              PN_SUCCESS);
                    whole[t][axis][upright] =
                        changeBetween(bare, draw(roomy, c)).box;
                }
            }
        }
    }

    pn_window window = open(v.windowW, v.windowH);
    {
        // Short and long titles by turns.
        const int t = set % 2;
        SCOPED_TRACE(testing::Message() << "labels " << labels.lo << ".."
                                        << labels.hi << ", titles "
                                        << titleSets[t][2]);
        pn_chart c = chart(PN_CHART_3D, labels.lo, labels.hi, labels.lo,
                           labels.hi, labels.lo, labels.hi);
        ASSERT_EQ(pn_set_chart_axes_titles(c, "", "", ""), PN_SUCCESS);
        const Picture bare = drawInto(window, c);

        // Every title alone, then all three.
        Change titles[3];
        for (int axis = 0; axis < 3; ++axis) {
            const char* text[3] = {"", "", ""};
            text[axis] = titleSets[t][axis];
            ASSERT_EQ(pn_set_chart_axes_titles(c, text[0], text[1],
                                               text[2]),
                      PN_SUCCESS);
            titles[axis] = changeBetween(bare, drawInto(window, c));
        }
        ASSERT_EQ(pn_set_chart_axes_titles(c, titleSets[t][0],
                                           titleSets[t][1],
                                           titleSets[t][2]),
                  PN_SUCCESS);
        const Change all = changeBetween(bare, drawInto(window, c));
        int sum = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const char* names[3] = {"X title", "Y title", "Z title"};
            SCOPED_TRACE(names[axis]);
            const Box& b = titles[axis].box;
            sum += b.count;
            ASSERT_GT(b.count, 20);
            // Whole: as wide and as high as in the roomy window, and
            // inside the viewport.
            const int width = b.right - b.left, height = b.top - b.bottom;
            bool same = false;
            for (const bool upright : {false, true}) {
                const Box& r = whole[t][axis][upright];
                same = same || (r.right - r.left == width &&
                                r.top - r.bottom == height);
            }
            EXPECT_TRUE(same) << width << " x " << height;
            EXPECT_GE(b.left, v.x);
            EXPECT_LT(b.right, v.x + v.w);
            EXPECT_GE(b.bottom, v.y);
            EXPECT_LT(b.top, v.y + v.h);
            // Clear: nothing dark (a label, a tick, a line) within two
            // pixels of its ink box without it.
            EXPECT_EQ(boxOf(bare, b.left - 2, b.bottom - 2, b.right + 3,
                            b.top + 3, dark).count,
                      0);
            // Apart from the other titles.
            for (int other = axis + 1; other < 3; ++other) {
                const Box& o = titles[other].box;
                EXPECT_TRUE(o.left > b.right + 2 || b.left > o.right + 2 ||
                            o.bottom > b.top + 2 || b.bottom > o.top + 2);
            }
        }
        // All three together draw what each draws alone.
        EXPECT_EQ(all.box.count, sum);
        ASSERT_EQ(pn_set_chart_axes_titles(c, "", "", ""), PN_SUCCESS);

        // The labels of one axis: the pixels that change when only
        // that axis's labels do, up from the bottom.
        auto labelInk = [&](int axis) {
            float limits[6] = {labels.lo, labels.hi, labels.lo,
                               labels.hi, labels.lo, labels.hi};
            limits[2 * axis] += labels.shift;
            limits[2 * axis + 1] += labels.shift;
            EXPECT_EQ(pn_set_chart_axes_limits(c, limits[0], limits[1],
                                               limits[2], limits[3],
                                               limits[4], limits[5]),
                      PN_SUCCESS);
            const Picture changed = drawInto(window, c);
            std::vector<bool> ink(static_cast<size_t>(bare.width()) *
                                  static_cast<size_t>(bare.height()));
            for (int row = 0; row < bare.height(); ++row)
                for (int col = 0; col < bare.width(); ++col) {
                    const Rgba a = bare.at(col, row);
                    const Rgba b = changed.at(col, row);
                    ink[static_cast<size_t>(
                        (bare.height() - 1 - row) * bare.width() + col)] =
                        a.r != b.r || a.g != b.g || a.b != b.b;
                }
            return ink;
        };
        const std::vector<bool> ink[3] = {labelInk(0), labelInk(1),
                                          labelInk(2)};
        // No pixel of one axis's labels within a pixel of another's.
        const int w = bare.width(), h = bare.height();
        auto inked = [&](const std::vector<bool>& of, int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h &&
                   of[static_cast<size_t>(y * w + x)];
        };
        const char* names[3] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a) {
            int count = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) count += inked(ink[a], x, y);
            EXPECT_GT(count, 100) << names[a] << " labels";
            for (int b = a + 1; b < 3; ++b) {
                int close = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        if (!inked(ink[a], x, y)) continue;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                close += inked(ink[b], x + dx, y + dy);
                    }
                EXPECT_EQ(close, 0)
                    << names[a] << " and " << names[b] << " labels";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, Chart3dText,
    testing::Combine(
        testing::Values(
            Viewport{"window600", 600, 600, 0, 0, 0, 600, 600},
            Viewport{"window800", 800, 800, 0, 0, 0, 800, 800},
            Viewport{"window1200", 1200, 1200, 0, 0, 0, 1200, 1200},
            // 2% of the cell at the left, right and bottom, 6% at the top
            // and bottom for the cell's title.
            Viewport{"rightCellOf1400x700", 1400, 700, 2, 714, 14, 672, 616},
            Viewport{"cellOf500", 1000, 500, 2, 510, 10, 480, 440}),
        testing::Range(0, 5)),
    [](const testing::TestParamInfo<std::tuple<Viewport, int>>& info) {
        return std::string(std::get<0>(info.param).name) + "_labelsOf" +
               std::to_string(4 + std::get<1>(info.param));
    });

// Where the text does not fit beside the box, the whole scene is drawn
// smaller about the viewport's centre: the box and what the chart holds
// alike. Red markers at the four ends of the axis lines (Z top, the left
// and front corners, Y's far end) land where the fixed view puts those
// corners shrunk by one common factor, and the axis lines still run
// through them; where the text fits, exactly where the fixed view puts
// them.
TEST_F(Chart3dTest, SceneShrinksWithTheBoxToMakeRoomForText) {
    const struct {
        const char* name;
        int w, h;
        float lo, hi;  // limits of every axis
        bool shrunk;
    } cases[] = {{"600 pixels, labels of 5 characters", 600, 600, -1, 1, false},
                 {"450 pixels, labels of 7 characters", 450, 450, 1000, 9000,
                  true}};
    const double corners[4][3] = {
        {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}};
    auto red = [](const Rgba& c) { return c.r > 200 && c.g < 80 && c.b < 80; };
    auto dark = [](const Rgba& c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pn_window window = open(c.w, c.h);
        pn_chart chart = chart3d(c.lo, c.hi);
        std::vector<float> points;
        for (const auto& corner : corners)
            for (const double d : corner)
                points.push_back(c.lo + static_cast<float>((d + 1) / 2) *
                                            (c.hi - c.lo));
        const pn_plot markers =
            plot(chart, points, PN_PLOT_SCATTER, PN_MARKER_SQUARE);
        ASSERT_EQ(pn_set_plot_color(markers, 1, 0, 0, 1), PN_SUCCESS);
        const Picture p = draw(window, chart);

        const Point centre{c.w / 2.0, c.h / 2.0};
        double scales[4];
        Point found[4];
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "corner " << i);
            const Point fixed = toPixels(
                ndcOf(corners[i][0], corners[i][1], corners[i][2]), c.w, c.h);
            // The red of the marker near where the unshrunk corner lies,
            // or as far in as half the scene.
            const Point in{centre.x + 0.5 * (fixed.x - centre.x),
                           centre.y + 0.5 * (fixed.y - centre.y)};
            const Box box = boxOf(
                p, static_cast<int>(std::min(fixed.x, in.x)) - 8,
                static_cast<int>(std::min(fixed.y, in.y)) - 8,
                static_cast<int>(std::max(fixed.x, in.x)) + 9,
                static_cast<int>(std::max(fixed.y, in.y)) + 9, red);
            ASSERT_GT(box.count, 30);
            EXPECT_LE(box.right - box.left + 1, 13);
            EXPECT_LE(box.top - box.bottom + 1, 13);
            found[i] = {(box.left + box.right + 1) / 2.0,
                        (box.bottom + box.top + 1) / 2.0};
            const double dx = found[i].x - centre.x, dy = found[i].y - centre.y;
            const double fx = fixed.x - centre.x, fy = fixed.y - centre.y;
            scales[i] = std::hypot(dx, dy) / std::hypot(fx, fy);
            // On the line from the centre to the unshrunk corner.
            EXPECT_NEAR((dx * fy - dy * fx) / std::hypot(fx, fy), 0, 1.5);
        }
        const double k = scales[0];
        for (int i = 1; i < 4; ++i) EXPECT_NEAR(scales[i] * 100, k * 100, 1);
        if (c.shrunk) {
            EXPECT_LT(k, 0.97);
            EXPECT_GE(k, 0.5);
        } else {
            EXPECT_NEAR(k, 1, 0.005);
        }
        // The axis lines between the markers: dark at their middles.
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(testing::Message() << "line " << line);
            const double x = (found[line].x + found[line + 1].x) / 2;
            const double y = (found[line].y + found[line + 1].y) / 2;
            EXPECT_TRUE(anyNear(p, x, y, 1, dark));
        }
    }
}

// A 3D line without per-vertex colours takes the hue of its height: red at
// both limits, then yellow, green, cyan, blue and magenta at the sixths
// from the top down. The line stands upright inside the box.
TEST_F(Chart3dTest, LineColouredByHeight) {
    const int w = 600, h = 600;
    pn_window window = open(w, h);
    pn_chart chart = chart3d();
    // Data (0.6875, 0.625) lies at (0.375, 0.25) of the box, off the
    // grid's upright lines behind it.
    plot(chart, {0.6875f, 0.625f, 0.f, 0.6875f, 0.625f, 1.f});
    const Picture p = draw(window, chart);
    const struct {
        double height;  // fraction of the way up
        int r, g, b;
    } cases[] = {{0.02, 255, 0, 0},     {1.0 / 6, 255, 0, 255},
                 {1.0 / 3, 0, 0, 255},  {0.5, 0, 255, 255},
                 {2.0 / 3, 0, 255, 0},  {5.0 / 6, 255, 255, 0},
                 {0.98, 255, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const Point at = toPixels(ndcOf(0.375, 0.25, 2 * c.height - 1), w, h);
        // Sixths are where one channel turns: allow for that blend (and
        // for the line's antialiased edges).
        EXPECT_TRUE(anyNear(p, at.x, at.y, 1, [&](const Rgba& px) {
            return covers(px, c.r, c.g, c.b, 50);
        }));
    }
    // Nothing of the line's colours beside it.
    const Point mid = toPixels(ndcOf(0.375, 0.25, 0), w, h);
    EXPECT_TRUE(isWhite(up(p, mid.x + 8, mid.y)) ||
                isGrey(up(p, mid.x + 8, mid.y)));
}

// A 3D line running out of the chart's box is cut at its faces: an upright
// line from z = -0.5 to 1.5 shows between the floor and the lid, coloured
// by height or by its per-vertex colours, and nothing of it below or above.
TEST_F(Chart3dTest, LineCutAtTheBox) {
    const int w = 600, h = 600;
    const struct {
        const char* name;
        bool perVertexColours;
    } cases[] = {{"coloured by height", false}, {"per-vertex colours", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pn_window window = open(w, h);
        pn_chart chart = chart3d();
        pn_plot line = plot(chart, {0.6875f, 0.625f, -0.5f, 0.6875f, 0.625f, 1.5f});
        if (c.perVertexColours)
            fill(line, pn_get_plot_color_buffer, {0.f, 0.f, 1.f, 0.f, 0.f, 1.f});
        const Picture p = draw(window, chart);
        for (double height : {0.1, 0.5, 0.9}) {
            SCOPED_TRACE(height);
            const Point at = toPixels(ndcOf(0.375, 0.25, 2 * height - 1), w, h);
            EXPECT_TRUE(anyNear(p, at.x, at.y, 1, [&](const Rgba& px) {
                return c.perVertexColours ? covers(px, 0, 0, 255, 50)
                                          : !isWhite(px) && !isGrey(px);
            }));
        }
        for (double height : {-0.3, -0.1, 1.1, 1.3}) {
            SCOPED_TRACE(height);
            const Point at = toPixels(ndcOf(0.375, 0.25, 2 * height - 1), w, h);
            EXPECT_FALSE(anyNear(p, at.x, at.y, 1, [](const Rgba& px) {
                return std::max({px.r, px.g, px.b}) -
                           std::min({px.r, px.g, px.b}) >= 40;
            }));
        }
    }
}

// Over a whole window, into a grid cell and into a viewport of
// pn_render_chart, the box sits at the same place of the area drawn into.
TEST_F(Chart3dTest, DrawnOverAWindowIntoACellAndIntoAViewport) {
    enum How { WINDOW, CELL, VIEWPORT };
    const struct {
        const char* name;
        How how;
        int x, y, w, h;  // the area drawn into, in window pixels
    } cases[] = {
        {"window", WINDOW, 0, 0, 1200, 600},
        // Cell (0, 1) of 1 x 2: 600 by 600, less 2% at the left, right and
        // bottom and 6% at the top and bottom for the title.
        {"cell", CELL, 612, 12, 576, 528},
        {"viewport", VIEWPORT, 600, 0, 600, 600},
    };
    pn_window window = open(1200, 600);
    pn_chart chart = chart3d();
    // Black lines, antialiased: at least half of a pixel black.
    auto black = [](const Rgba& c) { return covers(c, 0, 0, 0, 40); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        if (c.how == WINDOW) {
            p = draw(window, chart);
        } else {
            ASSERT_EQ(pn_setup_window_grid(1, 2, window), PN_SUCCESS);
            if (c.how == CELL) {
                ASSERT_EQ(pn_draw_chart_to_cell(window, 0, 1, chart, nullptr),
                          PN_SUCCESS);
            } else {
                ASSERT_EQ(pn_render_chart(window, chart, c.x, c.y, c.w, c.h),
                          PN_SUCCESS);
            }
            ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
            p = plenx::test::savedFrame(window);
        }
        auto at = [&](double x, double y, double z) {
            const Point q = toPixels(ndcOf(x, y, z), c.w, c.h);
            return Point{c.x + q.x, c.y + q.y};
        };
        // Between ticks on each axis line; nothing dark a few pixels off
        // it (left of the upright Z line, above the others).
        const struct {
            Point on;
            double dx, dy;
        } samples[] = {{at(-1, -1, 0.375), -8, 0},
                       {at(-0.375, -1, -1), 0, 8},
                       {at(1, 0.375, -1), 0, 8}};
        for (const auto& sample : samples) {
            const Point q = sample.on;
            EXPECT_TRUE(anyNear(p, q.x, q.y, 1, black));
            EXPECT_FALSE(black(up(p, q.x + sample.dx, q.y + sample.dy)));
        }
    }
}

// A viewport without width or height draws nothing, and is no error.
TEST_F(Chart3dTest, ZeroSizeViewportDrawsNothing) {
    pn_window window = open(300, 300);
    pn_chart chart = chart3d();
    plot(chart, {0, 0, 0, 1, 1, 1}, PN_PLOT_LINE, PN_MARKER_SQUARE);
    const struct {
        int w, h;
    } sizes[] = {{0, 300}, {300, 0}, {0, 0}};
    ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);  // clears
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        EXPECT_EQ(pn_render_chart(window, chart, 0, 0, size.w, size.h),
                  PN_SUCCESS);
        EXPECT_EQ(takeLastError(), "");
    }
    ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    const Picture p = plenx::test::savedFrame(window);
    ASSERT_EQ(p.width(), 300);
    EXPECT_EQ(p.ink(0, 0, 300, 300), 0);
    EXPECT_EQ(p.count(0, 0, 300, 300, isGrey), 0);
}

}  // namespace

namespace {

// What draws the markers of MarkersAtTheirProjectedPlaces.
enum class MarkerKind { SCATTER, SURFACE, PLOT };

// How the markers get their colour and alpha.
struct MarkerColouring {
    const char* name;
    bool perPointColours, perPointAlphas;
    int r, g, b;  // the markers over white
};

}  // namespace

// Markers in a 3D chart stand where the chart's view puts their points,
// whatever colours and alphas they take: three square markers of a 3D
// scatter, of a surface (one row: its mesh has no area) and of a 3D plot,
// drawn blue in the renderable's colour, in per-point colours (over a red
// renderable colour), translucent with per-point alphas of a half, and
// both. Each is a 12-pixel square centred on its point, and there is no
// marker colour anywhere else. None of the points lies at data (0, 0, 0),
// where the box's faces meet.
TEST_F(Chart3dTest, MarkersAtTheirProjectedPlaces) {
    const int w = 600, h = 600;
    const std::vector<float> points = {0.5f, 0.4f, 0.3f, 0.2f, 0.7f, 0.8f,
                                       0.8f, 0.2f, 0.6f};
    const struct {
        const char* name;
        MarkerKind kind;
    } kinds[] = {{"3D scatter", MarkerKind::SCATTER},
                 {"surface with markers", MarkerKind::SURFACE},
                 {"3D plot", MarkerKind::PLOT}};
    const MarkerColouring colourings[] = {
        {"renderable's colour", false, false, 0, 0, 255},
        {"per-point colours", true, false, 0, 0, 255},
        {"per-point alphas", false, true, 128, 128, 255},
        {"per-point colours and alphas", true, true, 128, 128, 255},
    };
    pn_window window = open(w, h);
    for (const auto& kind : kinds) {
        for (const MarkerColouring& colouring : colourings) {
            SCOPED_TRACE(testing::Message() << kind.name << ", "
                                            << colouring.name);
            pn_chart chart = chart3d();
            // Blue, or red under blue per-point colours.
            const float red = colouring.perPointColours ? 1.f : 0.f;
            const std::vector<float> blues = {0, 0, 1, 0, 0, 1, 0, 0, 1};
            const std::vector<float> halves = {0.5f, 0.5f, 0.5f};
            if (kind.kind == MarkerKind::PLOT) {
                pn_plot p = plot(chart, points, PN_PLOT_SCATTER,
                                 PN_MARKER_SQUARE);
                ASSERT_EQ(pn_set_plot_color(p, red, 0, 1 - red, 1), PN_SUCCESS);
                if (colouring.perPointColours)
                    fill(p, pn_get_plot_color_buffer, blues);
                if (colouring.perPointAlphas)
                    fill(p, pn_get_plot_alpha_buffer, halves);
            } else {
                pn_surface s = nullptr;
                ASSERT_EQ(pn_add_surface_to_chart(
                              &s, chart, 1, 3, PN_FLOAT,
                              kind.kind == MarkerKind::SCATTER ? PN_PLOT_SCATTER
                                                               : PN_PLOT_SURFACE,
                              PN_MARKER_SQUARE),
                          PN_SUCCESS)
                    << takeLastError();
                surfaces.push_back(s);
                fill(s, pn_get_surface_vertex_buffer, points);
                ASSERT_EQ(pn_set_surface_color(s, red, 0, 1 - red, 1),
                          PN_SUCCESS);
                if (colouring.perPointColours)
                    fill(s, pn_get_surface_color_buffer, blues);
                if (colouring.perPointAlphas)
                    fill(s, pn_get_surface_alpha_buffer, halves);
            }
            const Picture p = draw(window, chart);
            auto marker = [&](const Rgba& c) {
                return near(c, colouring.r, colouring.g, colouring.b, 24);
            };
            int found = 0;
            for (size_t i = 0; i < 3; ++i) {
                SCOPED_TRACE(testing::Message() << "point " << i);
                const Point at = toPixels(
                    ndcOf(2 * points[3 * i] - 1, 2 * points[3 * i + 1] - 1,
                          2 * points[3 * i + 2] - 1),
                    w, h);
                int left = w, right = -1, bottom = h, top = -1, count = 0;
                for (int y = static_cast<int>(at.y) - 14; y <= at.y + 14; ++y) {
                    for (int x = static_cast<int>(at.x) - 14; x <= at.x + 14; ++x) {
                        if (!marker(up(p, x, y))) continue;
                        ++count;
                        left = std::min(left, x);
                        right = std::max(right, x);
                        bottom = std::min(bottom, y);
                        top = std::max(top, y);
                    }
                }
                found += count;
                EXPECT_GT(count, 60);
                if (count == 0) continue;
                EXPECT_NEAR(right - left + 1, 12, 1);
                EXPECT_NEAR(top - bottom + 1, 12, 1);
                EXPECT_NEAR((left + right + 1) / 2.0, at.x, 1);
                EXPECT_NEAR((bottom + top + 1) / 2.0, at.y, 1);
            }
            EXPECT_EQ(p.count(0, 0, w, h, marker), found);
        }
    }
}
