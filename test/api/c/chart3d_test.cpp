// 3D charts through the C interface: the box they draw (axis lines and
// ticks at their fixed places, the grid on the three back faces, tick
// labels and titles), drawn over a window, into a cell and into a viewport
// of pn_render_chart, and 3D plots inside them.

#include <support/capi.hpp>
#include <support/picture.hpp>
#include <support/scene.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// Each title alone, against the chart with every title empty: the frames
// differ only where that title is written, and only by its ink. Z reads
// upward left of its labels (which leaves it outside viewports narrower
// than about 640 pixels), Y and X sit under the middles of their lines.
TEST_F(Chart3dTest, TitlesAtTheMiddlesOfTheirLinesAndNothingForEmptyOnes) {
    const struct {
        const char* title;
        int axis;  // 0 X, 1 Y, 2 Z
        int w, h;
    } cases[] = {{"X-Axis", 0, 600, 600},
                 {"Y-Axis", 1, 600, 600},
                 {"Z-Axis", 2, 800, 600}};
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

        // Where the pen starts, in pixels: the middle of the line, moved
        // in units of the label area (viewport less 74 pixels).
        const double areaW = c.w - 74, areaH = c.h - 74;
        const double sx = c.w / areaW, sy = c.h / areaH;
        const double tickW = 10 * areaW / c.w, tickH = 10 * areaH / c.h;
        const double lift = 16 * (6 / 2);  // six characters
        const Point mids[3] = {ndcOf(0, -1, -1), ndcOf(1, 0, -1),
                               ndcOf(-1, -1, 0)};
        const Point mid = toPixels(mids[c.axis], c.w, c.h);
        Point pen{};
        if (c.axis == 0) pen = {mid.x - (tickW + lift) * sx, mid.y - 4 * tickH * sy};
        if (c.axis == 1) pen = {mid.x + 0.5 * (tickW + lift) * sx, mid.y - 4 * tickH * sy};
        if (c.axis == 2) pen = {mid.x - 6 * tickW * sx, mid.y + lift * sy};

        // The pixels that changed, and their bounding box.
        int changed = 0, inked = 0;
        double left = 1e9, right = -1, bottom = 1e9, top = -1;
        for (int row = 0; row < c.h; ++row) {
            for (int col = 0; col < c.w; ++col) {
                const Rgba a = bare.at(col, row), b = titled.at(col, row);
                if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
                ++changed;
                if (isWhite(a)) ++inked;
                const double y = c.h - 1 - row;
                left = std::min(left, double(col));
                right = std::max(right, double(col));
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        ASSERT_GT(changed, 60);
        // Text over white: every changed pixel was white without the
        // title (anti-aliased letters over the grid are the exception).
        EXPECT_GT(inked, changed * 9 / 10);
        if (c.axis == 2) {  // reading upward, the letters stand left of the pen
            EXPECT_NEAR(right, pen.x, 3);
            EXPECT_GT(left, pen.x - 20 * sx);
            EXPECT_NEAR(bottom, pen.y, 3);
            EXPECT_LT(top, pen.y + 70 * sy);
        } else {  // on a baseline at the pen, no descenders
            EXPECT_NEAR(left, pen.x, 3);
            EXPECT_LT(right, pen.x + 70 * sx);
            EXPECT_NEAR(bottom, pen.y, 2);
            EXPECT_LT(top, pen.y + 16 * sy);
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
