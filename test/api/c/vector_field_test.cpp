// Vector fields through the C interface: arrows where their points are and
// along their directions, of one size whatever the direction's length,
// none for a zero or not-finite direction; per-point colours and alphas
// once their ids are asked for; buffer sizes; the element types and sizes
// refused.

#include <plenx.h>

#include <support/capi.hpp>
#include <support/chart_area.hpp>
#include <support/picture.hpp>
#include <support/scene.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using plenx::test::Area;
using plenx::test::Box;
using plenx::test::boxOf;
using plenx::test::near;
using plenx::test::Picture;
using plenx::test::plotArea;
using plenx::test::Rgba;
using plenx::test::takeLastError;

namespace {

bool isRed(const Rgba& c) { return near(c, 255, 0, 0, 60); }
bool isBlue(const Rgba& c) { return near(c, 0, 0, 255, 60); }
// Red ink, also where it covers a pixel only in part: the edges of arrows.
bool isReddish(const Rgba& c) {
    return c.r > 200 && c.r - c.g > 50 && c.r - c.b > 50;
}
bool isBluish(const Rgba& c) {
    return c.b > 200 && c.b - c.r > 50 && c.b - c.g > 50;
}

// Arrows are 0.0667 of the plot area's half-width and half-height long
// (in 2D): 1/30 of the area, a third of it in front of the point.
constexpr double ARROW = 1.0 / 30;

class VectorFieldTest : public plenx::test::Scene {
  protected:
    pn_window open(int w, int h, pn_window share = nullptr) {
        return Scene::open(w, h, share, true);
    }

    // A 2D chart with the legend away from the plot area.
    pn_chart chart2d(float xmin, float xmax, float ymin, float ymax) {
        pn_chart c = chart(PN_CHART_2D, xmin, xmax, ymin, ymax, -1, 1);
        EXPECT_EQ(pn_set_chart_legend_position(c, 5, 5), PN_SUCCESS);
        return c;
    }

    // A float field on the chart with the given points and directions, in
    // `red`, `green`, `blue`.
    pn_vector_field field(pn_chart chart, const std::vector<float>& points,
                          const std::vector<float>& directions, float red = 1,
                          float green = 0, float blue = 0) {
        pn_vector_field f = nullptr;
        unsigned dims = 2;
        EXPECT_EQ(pn_add_vector_field_to_chart(
                      &f, chart,
                      static_cast<unsigned>(points.size() / dims), PN_FLOAT),
                  PN_SUCCESS);
        fields.push_back(f);
        EXPECT_EQ(pn_set_vector_field_color(f, red, green, blue, 1),
                  PN_SUCCESS);
        fill(f, pn_get_vector_field_vertex_buffer, points);
        fill(f, pn_get_vector_field_direction_buffer, directions);
        return f;
    }
};

// The box of the red ink of the whole picture.
Box redBox(const Picture& p) {
    return boxOf(p, 0, 0, p.width(), p.height(), isReddish);
}

// An arrow for direction (1, 0) points right and one for (0, 1) points up,
// each with its point a third of its length behind the tip, wherever the
// limits put the point.
TEST_F(VectorFieldTest, ArrowsPointAlongTheirDirectionsFromTheirPoints) {
    struct Case {
        float xmin, xmax, ymin, ymax;
        float x, y;  // the point
        float dx, dy;
        int right;  // margin for half the last X label
    };
    const Case cases[] = {
        {0, 10, -5, 5, 2.5f, 0, 1, 0, 24},
        {0, 10, -5, 5, 7.5f, 2.5f, 0, 1, 24},
        {-1, 1, 0, 100, 0.5f, 25, 1, 0, 19},
        {-1, 1, 0, 100, -0.5f, 75, 0, 1, 19},
        // Limits given high to low mirror the axis and the arrow with it.
        {10, 0, -5, 5, 2.5f, 0, 1, 0, 19},
    };
    const int w = 1200, h = 900;
    pn_window window = open(w, h);
    for (const Case& c : cases) {
        const Area a = plotArea(w, h, c.right);
        SCOPED_TRACE(testing::Message()
                     << "limits " << c.xmin << ".." << c.xmax << ", "
                     << c.ymin << ".." << c.ymax << "; point " << c.x << ", "
                     << c.y << "; direction " << c.dx << ", " << c.dy);
        pn_chart chart = chart2d(c.xmin, c.xmax, c.ymin, c.ymax);
        field(chart, {c.x, c.y}, {c.dx, c.dy});
        const Picture p = draw(window, chart);
        const Box box = redBox(p);
        ASSERT_GT(box.count, 20);

        const double fx = (c.x - c.xmin) / (c.xmax - c.xmin);
        const double fy = (c.y - c.ymin) / (c.ymax - c.ymin);
        const double px = a.x(fx), py = a.y(fy);
        const double length[2] = {ARROW * (a.right - a.left),
                                  ARROW * (a.top - a.bottom)};
        // Mirrored x limits turn a rightward direction leftward.
        const bool mirrored = c.xmin > c.xmax;
        // The tip is a sharp point: its last pixel or two hold too little
        // ink to count.
        if (c.dx != 0) {
            const double tip = mirrored ? px - box.left : box.right - px;
            const double tail = mirrored ? box.right - px : px - box.left;
            EXPECT_NEAR(tip, length[0] / 4, 2.5);
            EXPECT_NEAR(tail, length[0] * 3 / 4, 1.5);
            // Across: the head is half as wide as the arrow is long.
            EXPECT_NEAR(box.top - box.bottom + 1, length[1] / 2, 1.5);
            EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, py, 1);
        } else {
            EXPECT_NEAR(box.top - py, length[1] / 4, 2.5);
            EXPECT_NEAR(py - box.bottom, length[1] * 3 / 4, 1.5);
            EXPECT_NEAR(box.right - box.left + 1, length[0] / 2, 1.5);
            EXPECT_NEAR((box.left + box.right + 1) / 2.0, px, 1);
        }
    }
}

// Directions are in data units: on a square plot area with x running over
// 10 and y over 1, direction (10, 1) points at 45 degrees, up and right.
TEST_F(VectorFieldTest, DirectionsFollowTheLimitsAsPointsDo) {
    const int w = 668, h = 600;  // a plot area of 543 x 543
    pn_window window = open(w, h);
    const Area a = plotArea(w, h, 24);  // the last X label "10.00"
    ASSERT_NEAR(a.right - a.left, a.top - a.bottom, 0.5);
    pn_chart chart = chart2d(0, 10, 0, 1);
    field(chart, {5, 0.5f}, {10, 1});
    const Picture p = draw(window, chart);
    const Box box = redBox(p);
    ASSERT_GT(box.count, 20);
    EXPECT_NEAR(box.right - box.left, box.top - box.bottom, 2);
    // Turned by 45 degrees, the tip reaches 0.235 and the tail 0.825 of
    // the frame's unit (1/40 of the area) up and right, and down and left,
    // of the point.
    const double unit = (a.right - a.left) / 40;
    const double px = a.x(0.5), py = a.y(0.5);
    // The tip and the tail's corners are sharp: their last pixel or two
    // hold too little ink to count.
    EXPECT_NEAR(box.right - px, 0.235 * unit, 2.5);
    EXPECT_NEAR(box.top - py, 0.235 * unit, 2.5);
    EXPECT_NEAR(px - box.left, 0.825 * unit, 2);
    EXPECT_NEAR(py - box.bottom, 0.825 * unit, 2);
}

// Directions of any non-zero length give arrows of one size; a zero
// direction, and a position or direction that is not finite, give none.
TEST_F(VectorFieldTest, ArrowSizeDoesNotDependOnTheDirectionsLength) {
    const int w = 800, h = 600;
    pn_window window = open(w, h);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    pn_chart chart = chart2d(0, 4, 0, 4);
    // Red: length 1 at (1, 2); blue: length 10 at (3, 2).
    field(chart, {1, 2}, {1, 0}, 1, 0, 0);
    field(chart, {3, 2}, {10, 0}, 0, 0, 1);
    const Picture p = draw(window, chart);
    const Box red = redBox(p);
    const Box blue = boxOf(p, 0, 0, w, h, [](const Rgba& c) {
        return c.b > 200 && c.b - c.r > 50 && c.b - c.g > 50;
    });
    ASSERT_GT(red.count, 20);
    EXPECT_NEAR(blue.right - blue.left, red.right - red.left, 1);
    EXPECT_NEAR(blue.top - blue.bottom, red.top - red.bottom, 1);
    EXPECT_NEAR(blue.count, red.count, red.count / 10);

    struct Case {
        const char* what;
        std::vector<float> point, direction;
    };
    const Case none[] = {
        {"zero direction", {2, 2}, {0, 0}},
        {"NaN direction", {2, 2}, {nan, 1}},
        {"infinite direction", {2, 2}, {inf, 0}},
        {"NaN position", {nan, 2}, {1, 0}},
        {"infinite position", {2, -inf}, {0, 1}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.what);
        pn_chart empty = chart2d(0, 4, 0, 4);
        field(empty, c.point, c.direction);
        const Picture q = draw(window, empty);
        EXPECT_EQ(redBox(q).count, 0);
    }

    // Tiny and huge directions keep their way.
    for (float scale : {1e-30f, 1e30f}) {
        SCOPED_TRACE(scale);
        pn_chart scaled = chart2d(0, 4, 0, 4);
        field(scaled, {1, 2}, {scale, 0});
        const Box box = redBox(draw(window, scaled));
        EXPECT_EQ(box.left, red.left);
        EXPECT_EQ(box.right, red.right);
        EXPECT_EQ(box.top, red.top);
    }
}

// Integer positions reach the shaders as their values: a field of shorts,
// and one of unsigned bytes, draw where a field of floats does.
TEST_F(VectorFieldTest, IntegerPositionsDrawWhereFloatsDo) {
    const int w = 400, h = 300;
    pn_window window = open(w, h);
    pn_chart floats = chart2d(0, 10, 0, 10);
    field(floats, {3, 6}, {0, 1});
    const Box expected = redBox(draw(window, floats));
    ASSERT_GT(expected.count, 10);

    const short shorts[] = {3, 6};
    const unsigned char bytes[] = {3, 6};
    const struct {
        pn_dtype type;
        const void* data;
        size_t size;
    } cases[] = {{PN_SHORT, shorts, sizeof shorts},
                 {PN_UNSIGNED_CHAR, bytes, sizeof bytes}};
    const std::vector<float> up = {0, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        pn_chart chart = chart2d(0, 10, 0, 10);
        pn_vector_field f = nullptr;
        ASSERT_EQ(pn_add_vector_field_to_chart(&f, chart, 1, c.type),
                  PN_SUCCESS);
        fields.push_back(f);
        ASSERT_EQ(pn_set_vector_field_color(f, 1, 0, 0, 1), PN_SUCCESS);
        unsigned vbo = 0, bytesAllowed = 0;
        ASSERT_EQ(pn_get_vector_field_vertex_buffer(&vbo, f), PN_SUCCESS);
        ASSERT_EQ(pn_get_vector_field_vertex_buffer_size(&bytesAllowed, f),
                  PN_SUCCESS);
        ASSERT_EQ(bytesAllowed, c.size);
        ASSERT_EQ(pn_update_vertex_buffer(vbo, c.size, c.data), PN_SUCCESS);
        fill(f, pn_get_vector_field_direction_buffer, up);
        const Box box = redBox(draw(window, chart));
        EXPECT_EQ(box.left, expected.left);
        EXPECT_EQ(box.right, expected.right);
        EXPECT_EQ(box.bottom, expected.bottom);
        EXPECT_EQ(box.top, expected.top);
    }
}

// The field's colour until the colour buffer's id is asked for, the
// buffer's colours from then on; alphas likewise, blended over white.
TEST_F(VectorFieldTest, PerPointColoursAndAlphasAfterTheirIdsAreAsked) {
    const int w = 800, h = 600;
    pn_window window = open(w, h);
    pn_chart chart = chart2d(0, 4, 0, 4);
    pn_vector_field coloured = field(chart, {1, 1, 1, 3}, {1, 0, 1, 0});
    pn_vector_field faded = field(chart, {3, 2}, {0, 1});
    const Area a = plotArea(w, h);
    auto count = [&](const Picture& p, auto match, double fx0, double fx1) {
        return boxOf(p, static_cast<int>(a.x(fx0)), 0,
                     static_cast<int>(a.x(fx1)), h, match)
            .count;
    };
    auto pink = [](const Rgba& c) { return near(c, 255, 128, 128, 30); };

    // Sizes asked only: nothing switches.
    unsigned bytes = 0;
    ASSERT_EQ(pn_get_vector_field_color_buffer_size(&bytes, coloured),
              PN_SUCCESS);
    EXPECT_EQ(bytes, 24u);
    ASSERT_EQ(pn_get_vector_field_alpha_buffer_size(&bytes, faded),
              PN_SUCCESS);
    EXPECT_EQ(bytes, 4u);
    const Picture before = draw(window, chart);
    EXPECT_GT(count(before, isRed, 0, 0.5), 40);
    EXPECT_GT(count(before, isRed, 0.5, 1), 20);
    EXPECT_EQ(count(before, isBlue, 0, 1), 0);

    unsigned cbo = 0, again = 0, abo = 0;
    ASSERT_EQ(pn_get_vector_field_color_buffer(&cbo, coloured), PN_SUCCESS);
    ASSERT_EQ(pn_get_vector_field_color_buffer(&again, coloured), PN_SUCCESS);
    EXPECT_EQ(again, cbo);
    const std::vector<float> colours = {0, 0, 1, 0, 0, 1};
    ASSERT_EQ(pn_update_vertex_buffer(cbo, 24, colours.data()), PN_SUCCESS);
    ASSERT_EQ(pn_get_vector_field_alpha_buffer(&abo, faded), PN_SUCCESS);
    const float half = 0.5f;
    ASSERT_EQ(pn_update_vertex_buffer(abo, 4, &half), PN_SUCCESS);
    const Picture after = draw(window, chart);
    EXPECT_GT(count(after, isBlue, 0, 0.5), 40);
    EXPECT_EQ(count(after, isRed, 0, 0.5), 0);
    EXPECT_GT(count(after, pink, 0.5, 1), 10);
    EXPECT_EQ(count(after, isRed, 0.5, 1), 0);
}

// 3D --------------------------------------------------------------------------

// Where the fixed view of a 3D chart puts a point of its cube, in
// normalised device coordinates: the corner (-1, -1, -1) lands at
// (-0.80812, -0.37862); one unit along the chart's x moves (0.40406,
// -0.18931), along y (0.40406, 0.18931) and along z (0, 0.50483).
struct Point {
    double x, y;
};
const Point CORNER = {-0.80812, -0.37862};
const Point AXES[3] = {{0.40406, -0.18931}, {0.40406, 0.18931}, {0, 0.50483}};

// In pixels up from the bottom of a w x w viewport: the cube point (x, y, z)
// given on [-1, 1], and the move of one cube unit along axis `a`.
Point pixelOf(double x, double y, double z, int w) {
    const double c[3] = {x + 1, y + 1, z + 1};
    Point ndc = CORNER;
    for (int a = 0; a < 3; ++a) {
        ndc.x += AXES[a].x * c[a];
        ndc.y += AXES[a].y * c[a];
    }
    return {(ndc.x + 1) * 0.5 * w, (ndc.y + 1) * 0.5 * w};
}

// The centre of a box, pixel centres at half pixels.
Point centreOf(const Box& box) {
    return {(box.left + box.right + 1) / 2.0, (box.bottom + box.top + 1) / 2.0};
}

// The pixel passing `match` that lies farthest from `from`, as its centre.
template <typename Match>
Point farthest(const Picture& p, Point from, Match match) {
    Point best = from;
    double bestDistance = -1;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const Point c = {x + 0.5, y + 0.5};
            if (!match(plenx::test::up(p, x, y))) continue;
            const double d = std::hypot(c.x - from.x, c.y - from.y);
            if (d > bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    }
    return best;
}

class VectorField3dTest : public VectorFieldTest {
  protected:
    pn_chart chart3d(float xmin, float xmax, float ymin, float ymax,
                     float zmin, float zmax) {
        pn_chart chart = nullptr;
        EXPECT_EQ(pn_create_chart(&chart, PN_CHART_3D), PN_SUCCESS)
            << takeLastError();
        EXPECT_EQ(pn_set_chart_axes_limits(chart, xmin, xmax, ymin, ymax,
                                           zmin, zmax),
                  PN_SUCCESS);
        charts.push_back(chart);
        return chart;
    }

    // A float 3D field on the chart.
    pn_vector_field field3d(pn_chart chart, const std::vector<float>& points,
                            const std::vector<float>& directions) {
        pn_vector_field f = nullptr;
        EXPECT_EQ(pn_add_vector_field_to_chart(
                      &f, chart, static_cast<unsigned>(points.size() / 3),
                      PN_FLOAT),
                  PN_SUCCESS);
        fields.push_back(f);
        EXPECT_EQ(pn_set_vector_field_color(f, 1, 0, 0, 1), PN_SUCCESS);
        fill(f, pn_get_vector_field_vertex_buffer, points);
        fill(f, pn_get_vector_field_direction_buffer, directions);
        return f;
    }

    // A blue square marker of `size` pixels on the chart at `point`.
    pn_plot marker(pn_chart chart, const std::vector<float>& point,
                   float size) {
        pn_plot p = nullptr;
        EXPECT_EQ(pn_add_plot_to_chart(&p, chart, 1, PN_FLOAT,
                                       PN_PLOT_SCATTER, PN_MARKER_SQUARE),
                  PN_SUCCESS);
        plots.push_back(p);
        EXPECT_EQ(pn_set_plot_color(p, 0, 0, 1, 1), PN_SUCCESS);
        EXPECT_EQ(pn_set_plot_marker_size(p, size), PN_SUCCESS);
        unsigned vbo = 0;
        EXPECT_EQ(pn_get_plot_vertex_buffer(&vbo, p), PN_SUCCESS);
        EXPECT_EQ(pn_update_vertex_buffer(vbo, 12, point.data()), PN_SUCCESS);
        return p;
    }

};

// A 3D arrow lands where a 3D scatter puts the marker of its point, and a
// direction along data +z points up the Z axis: its tail 0.05 of the cube
// below the point, its tip 0.015 above, whatever the direction's length. The limits put the point at cube
// (-0.5, 0, 0.5): data z is the chart's vertical, as for plots.
TEST_F(VectorField3dTest, ArrowSitsOnTheMarkerOfItsPoint) {
    const int w = 1000;
    pn_window window = open(w, w);
    const std::vector<float> point = {2.5f, 0, 0.75f};

    pn_chart markerChart = chart3d(0, 10, -5, 5, 0, 1);
    marker(markerChart, point, 8);
    // The marker's box as the arrow's: with its antialiased edges.
    const Box blue = boxOf(draw(window, markerChart), 0, 0, w, w, isBluish);
    ASSERT_GT(blue.count, 20);
    const Point m = centreOf(blue);
    const Point expected = pixelOf(-0.5, 0, 0.5, w);
    EXPECT_NEAR(m.x, expected.x, 1);
    EXPECT_NEAR(m.y, expected.y, 1);

    pn_chart arrowChart = chart3d(0, 10, -5, 5, 0, 1);
    field3d(arrowChart, point, {0, 0, 1});
    const Box red = redBox(draw(window, arrowChart));
    ASSERT_GT(red.count, 20);
    const double unit = AXES[2].y * w / 2;  // pixels per cube unit upward
    EXPECT_NEAR(centreOf(red).x, m.x, 1);
    EXPECT_NEAR(m.y - red.bottom, 0.05 * unit, 2);
    EXPECT_NEAR(red.top + 1 - m.y, 0.015 * unit, 2);

    // Ten times the direction, the same arrow.
    pn_chart longer = chart3d(0, 10, -5, 5, 0, 1);
    field3d(longer, point, {0, 0, 10});
    const Box same = redBox(draw(window, longer));
    EXPECT_EQ(same.left, red.left);
    EXPECT_EQ(same.right, red.right);
    EXPECT_EQ(same.bottom, red.bottom);
    EXPECT_EQ(same.top, red.top);
}

// A 3D scatter of a grid (a surface drawn as points) puts its marker where
// the arrow of the same point stands: the arrow's axis runs through the
// marker's centre, pointing up along data +z or down along -z.
TEST_F(VectorField3dTest, ArrowSitsOnTheScatterMarkerOfItsPoint) {
    const int w = 1000;
    pn_window window = open(w, w);
    const std::vector<float> point = {7.5f, 2.5f, 0.25f};

    pn_chart scatterChart = chart3d(0, 10, -5, 5, 0, 1);
    pn_surface scatter = nullptr;
    ASSERT_EQ(pn_add_surface_to_chart(&scatter, scatterChart, 1, 1, PN_FLOAT,
                                      PN_PLOT_SCATTER, PN_MARKER_SQUARE),
              PN_SUCCESS)
        << takeLastError();
    ASSERT_EQ(pn_set_surface_color(scatter, 0, 0, 1, 1), PN_SUCCESS);
    unsigned vbo = 0;
    ASSERT_EQ(pn_get_surface_vertex_buffer(&vbo, scatter), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(vbo, 12, point.data()), PN_SUCCESS);
    const Box blue = boxOf(draw(window, scatterChart), 0, 0, w, w, isBlue);
    ASSERT_GT(blue.count, 20);
    const Point m = centreOf(blue);
    const Point expected = pixelOf(0.5, 0.5, -0.5, w);
    EXPECT_NEAR(m.x, expected.x, 1);
    EXPECT_NEAR(m.y, expected.y, 1);

    const double unit = AXES[2].y * w / 2;  // pixels per cube unit upward
    for (float sign : {1.f, -1.f}) {
        SCOPED_TRACE(sign);
        pn_chart arrowChart = chart3d(0, 10, -5, 5, 0, 1);
        field3d(arrowChart, point, {0, 0, sign});
        const Box red = redBox(draw(window, arrowChart));
        ASSERT_GT(red.count, 20);
        EXPECT_NEAR(centreOf(red).x, m.x, 1);
        // The tail 0.05 of the cube behind the point, the tip 0.015 ahead.
        // The tail is the end of a square shaft seen from above: its
        // corners lie 0.05 x 0.167 of a unit off the axis along data x and
        // y, the lowest one 1.6 pixels below the axis's end.
        const double corner = 0.05 * 0.167 * (AXES[1].y - AXES[0].y) * w / 2;
        const double below = m.y - red.bottom, above = red.top + 1 - m.y;
        EXPECT_NEAR(sign > 0 ? below : above, 0.05 * unit + corner, 1.5);
        EXPECT_NEAR(sign > 0 ? above : below, 0.015 * unit, 1.5);
    }
    pn_destroy_surface(scatter);
}

// Arrows along each data axis, both ways, from the centre of the cube:
// the tail (the red pixel farthest from the point) lies 0.05 of the cube
// back along the axis as the chart draws it. Along data z the turn that
// builds the arrow has no axis of its own; the arrow is drawn all the same.
// A zero or not-finite direction draws nothing.
TEST_F(VectorField3dTest, ArrowsAlongEveryAxisBothWays) {
    const int w = 1000;
    pn_window window = open(w, w);
    const Point m = pixelOf(0, 0, 0, w);
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.f, -1.f}) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << ", sign "
                                            << sign);
            std::vector<float> direction = {0, 0, 0};
            direction[axis] = 5 * sign;
            pn_chart chart = chart3d(-1, 1, -1, 1, -1, 1);
            field3d(chart, {0, 0, 0}, direction);
            const Picture p = draw(window, chart);
            ASSERT_GT(redBox(p).count, 20);
            const Point tail = farthest(p, m, isReddish);
            const Point expected = {m.x - sign * 0.05 * AXES[axis].x * w / 2,
                                    m.y - sign * 0.05 * AXES[axis].y * w / 2};
            EXPECT_NEAR(tail.x, expected.x, 3);
            EXPECT_NEAR(tail.y, expected.y, 3);
        }
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        std::vector<float> point, direction;
    } none[] = {
        {"zero direction", {0, 0, 0}, {0, 0, 0}},
        {"NaN direction", {0, 0, 0}, {0, nan, 1}},
        {"infinite direction", {0, 0, 0}, {0, 0, -inf}},
        {"NaN position", {0, 0, nan}, {1, 0, 0}},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.what);
        pn_chart chart = chart3d(-1, 1, -1, 1, -1, 1);
        field3d(chart, c.point, c.direction);
        EXPECT_EQ(redBox(draw(window, chart)).count, 0);
    }
}

// Every face of an arrow shows from the side it is seen from: pointed at
// the eye or away from it, the arrow's near faces cover the marker drawn
// at its point, inside the arrow; also when the limits run high to low,
// which mirrors where the arrows go but not the arrows themselves.
TEST_F(VectorField3dTest, NearFacesCoverTheMarkerAtThePoint) {
    const int w = 1000;
    pn_window window = open(w, w);
    const Point m = pixelOf(0, 0, 0, w);
    // The fixed eye looks along data (-1, 1, -0.75), with
    // limits from -1 to 1.
    const struct {
        const char* what;
        float lo, hi;
        std::vector<float> direction;
    } cases[] = {
        {"toward the eye", -1, 1, {1, -1, 0.75f}},
        {"away from the eye", -1, 1, {-1, 1, -0.75f}},
        {"toward the eye, limits high to low", 1, -1, {-1, 1, -0.75f}},
        {"away from the eye, limits high to low", 1, -1, {1, -1, 0.75f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pn_chart chart = chart3d(c.lo, c.hi, c.lo, c.hi, c.lo, c.hi);
        marker(chart, {0, 0, 0}, 3);
        field3d(chart, {0, 0, 0}, c.direction);
        const Picture p = draw(window, chart);
        EXPECT_EQ(boxOf(p, 0, 0, w, w, isBlue).count, 0);
        EXPECT_TRUE(isRed(plenx::test::up(p, m.x, m.y)));
    }
}

// A translucent arrow shows its near faces only, the far ones culled: a
// blue 3D arrow of alpha a half (per-point alphas) pointing at the eye is
// seen end on, its head's sides over its point, and there one layer of
// half blue lies over the white, (128, 128, 255). Drawn with its far faces
// too, the head's base and the shaft's bottom behind the point would add
// two more layers, (32, 32, 255).
TEST_F(VectorField3dTest, TranslucentArrowBlendsItsNearFacesOnly) {
    const int w = 1000;
    pn_window window = open(w, w);
    // Behind the point, between the grid lines of the back wall: white.
    const Point m = pixelOf(0.1, 0.1, 0.1, w);
    const Picture empty = draw(window, chart3d(-1, 1, -1, 1, -1, 1));
    pn_chart chart = chart3d(-1, 1, -1, 1, -1, 1);
    // The fixed eye looks along data (-1, 1, -0.75).
    pn_vector_field f = field3d(chart, {0.1f, 0.1f, 0.1f}, {1, -1, 0.75f});
    ASSERT_EQ(pn_set_vector_field_color(f, 0, 0, 1, 1), PN_SUCCESS);
    fill(f, pn_get_vector_field_alpha_buffer, {0.5f});
    const Picture p = draw(window, chart);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            SCOPED_TRACE(testing::Message() << dx << ", " << dy);
            ASSERT_TRUE(
                near(plenx::test::up(empty, m.x + dx, m.y + dy), 255, 255, 255, 2));
            const Rgba c = plenx::test::up(p, m.x + dx, m.y + dy);
            EXPECT_TRUE(near(c, 128, 128, 255, 16))
                << c.r << ", " << c.g << ", " << c.b;
        }
    }
}

// Every face of an arrow shows from the side it is seen from, whichever
// way the arrow turns: arrows in the 26 directions toward the faces, edges
// and corners of a cube, in two rows far enough apart not to touch, with
// limits low to high and high to low; the near faces of each arrow hide a
// marker drawn at its point, inside the arrow's head.
TEST_F(VectorField3dTest, EveryFaceShowsFromEverySide) {
    const int w = 1000;
    pn_window window = open(w, w);
    std::vector<float> points, directions;
    for (int i = 0, k = 0; i < 27; ++i) {
        if (i == 13) continue;  // (0, 0, 0)
        const float direction[3] = {float(i % 3 - 1), float(i / 3 % 3 - 1),
                                    float(i / 9 - 1)};
        const float point[3] = {-0.84f + 0.14f * (k % 13), 0,
                                k < 13 ? -0.5f : 0.5f};
        points.insert(points.end(), point, point + 3);
        directions.insert(directions.end(), direction, direction + 3);
        ++k;
    }
    for (float lo : {-1.f, 1.f}) {
        SCOPED_TRACE(testing::Message() << "limits from " << lo << " to "
                                        << -lo);
        pn_chart chart = chart3d(lo, -lo, lo, -lo, lo, -lo);
        pn_plot markers = nullptr;
        ASSERT_EQ(pn_add_plot_to_chart(&markers, chart, 26, PN_FLOAT,
                                       PN_PLOT_SCATTER, PN_MARKER_SQUARE),
                  PN_SUCCESS);
        plots.push_back(markers);
        ASSERT_EQ(pn_set_plot_color(markers, 0, 0, 1, 1), PN_SUCCESS);
        ASSERT_EQ(pn_set_plot_marker_size(markers, 3), PN_SUCCESS);
        unsigned vbo = 0;
        ASSERT_EQ(pn_get_plot_vertex_buffer(&vbo, markers), PN_SUCCESS);
        ASSERT_EQ(pn_update_vertex_buffer(vbo, points.size() * sizeof(float),
                                          points.data()),
                  PN_SUCCESS);
        field3d(chart, points, directions);
        const Picture p = draw(window, chart);
        EXPECT_EQ(boxOf(p, 0, 0, w, w, isBlue).count, 0);
        for (size_t k = 0; k < 26; ++k) {
            const float* d = &directions[3 * k];
            const float* q = &points[3 * k];
            // The limits run from lo to -lo: cube coordinates are data
            // times -lo.
            const Point at = pixelOf(-lo * q[0], -lo * q[1], -lo * q[2], w);
            EXPECT_TRUE(isRed(plenx::test::up(p, at.x, at.y)))
                << "direction " << d[0] << ", " << d[1] << ", " << d[2];
        }
    }
}

// Each window draws the field through its own vertex array: a second
// window sharing the first one's objects shows the same arrow, and both
// show the colours of a colour buffer asked for after they have drawn.
TEST_F(VectorField3dTest, EveryWindowThatSharesObjectsDrawsTheField) {
    const int w = 600;
    pn_window first = open(w, w);
    pn_window second = open(w, w, first);
    pn_chart chart = chart3d(-1, 1, -1, 1, -1, 1);
    pn_vector_field f = field3d(chart, {0, 0, 0}, {1, 0, 0});
    const Box drawn = redBox(draw(first, chart));
    ASSERT_GT(drawn.count, 10);
    const Box shared = redBox(draw(second, chart));
    EXPECT_EQ(shared.left, drawn.left);
    EXPECT_EQ(shared.right, drawn.right);
    EXPECT_EQ(shared.bottom, drawn.bottom);
    EXPECT_EQ(shared.top, drawn.top);

    unsigned cbo = 0;
    ASSERT_EQ(pn_get_vector_field_color_buffer(&cbo, f), PN_SUCCESS);
    const std::vector<float> blue = {0, 0, 1};
    ASSERT_EQ(pn_update_vertex_buffer(cbo, 12, blue.data()), PN_SUCCESS);
    for (pn_window window : {first, second}) {
        SCOPED_TRACE(window == first ? "first window" : "second window");
        const Picture p = draw(window, chart);
        EXPECT_EQ(redBox(p).count, 0);
        const Box box = boxOf(p, 0, 0, w, w, isBlue);
        EXPECT_GT(box.count, drawn.count / 2);
        EXPECT_GE(box.left, drawn.left - 1);
        EXPECT_LE(box.right, drawn.right + 1);
    }

    // The chart keeps drawing the field once its handle is gone, and the
    // first window once the second one is gone.
    ASSERT_EQ(pn_destroy_vector_field(f), PN_SUCCESS);
    fields.erase(std::find(fields.begin(), fields.end(), f));
    pn_destroy_window(second);
    windows.pop_back();
    EXPECT_GT(boxOf(draw(first, chart), 0, 0, w, w, isBlue).count,
              drawn.count / 2);
}

// Buffer sizes by element type and dimensions: positions in the element
// type, directions, colours and alphas in floats.
TEST_F(VectorFieldTest, BufferSizesFollowTypeAndDimensions) {
    open(64, 64);
    struct Case {
        pn_dtype type;
        int chartType;  // any int, as a C caller may pass
        unsigned vertex, direction;
    };
    const Case cases[] = {
        {PN_UNSIGNED_CHAR, PN_CHART_3D, 300, 1200},
        {PN_SHORT, PN_CHART_2D, 400, 800},
        {PN_UNSIGNED_SHORT, PN_CHART_3D, 600, 1200},
        {PN_INT, PN_CHART_2D, 800, 800},
        {PN_UNSIGNED_INT, PN_CHART_3D, 1200, 1200},
        {PN_FLOAT, PN_CHART_2D, 800, 800},
        // Any chart type other than 2 makes a 3D field.
        {PN_FLOAT, 7, 1200, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", chart "
                                        << c.chartType);
        pn_vector_field f = nullptr;
        ASSERT_EQ(pn_create_vector_field(&f, 100, c.type,
                                         static_cast<pn_chart_type>(c.chartType)),
                  PN_SUCCESS);
        fields.push_back(f);
        unsigned vertex = 0, direction = 0, color = 0, alpha = 0;
        EXPECT_EQ(pn_get_vector_field_vertex_buffer_size(&vertex, f), PN_SUCCESS);
        EXPECT_EQ(pn_get_vector_field_direction_buffer_size(&direction, f),
                  PN_SUCCESS);
        EXPECT_EQ(pn_get_vector_field_color_buffer_size(&color, f), PN_SUCCESS);
        EXPECT_EQ(pn_get_vector_field_alpha_buffer_size(&alpha, f), PN_SUCCESS);
        EXPECT_EQ(vertex, c.vertex);
        EXPECT_EQ(direction, c.direction);
        EXPECT_EQ(color, 1200u);
        EXPECT_EQ(alpha, 400u);
    }

    // On a chart, the field takes the chart's dimensions.
    pn_chart chart = nullptr;
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    charts.push_back(chart);
    pn_vector_field f = nullptr;
    ASSERT_EQ(pn_add_vector_field_to_chart(&f, chart, 10, PN_FLOAT), PN_SUCCESS);
    fields.push_back(f);
    unsigned vertex = 0, direction = 0;
    EXPECT_EQ(pn_get_vector_field_vertex_buffer_size(&vertex, f), PN_SUCCESS);
    EXPECT_EQ(pn_get_vector_field_direction_buffer_size(&direction, f),
              PN_SUCCESS);
    EXPECT_EQ(vertex, 80u);
    EXPECT_EQ(direction, 80u);

    // Four distinct buffers, the same ids when asked again; a field of no
    // points has them too, of no bytes, and draws nothing.
    unsigned ids[2][4] = {};
    for (auto& round : ids) {
        ASSERT_EQ(pn_get_vector_field_vertex_buffer(&round[0], f), PN_SUCCESS);
        ASSERT_EQ(pn_get_vector_field_direction_buffer(&round[1], f), PN_SUCCESS);
        ASSERT_EQ(pn_get_vector_field_color_buffer(&round[2], f), PN_SUCCESS);
        ASSERT_EQ(pn_get_vector_field_alpha_buffer(&round[3], f), PN_SUCCESS);
    }
    const std::set<unsigned> distinct(ids[0], ids[0] + 4);
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ(distinct.count(0u), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ids[0][i], ids[1][i]);

    pn_vector_field empty = nullptr;
    ASSERT_EQ(pn_add_vector_field_to_chart(&empty, chart, 0, PN_FLOAT),
              PN_SUCCESS);
    fields.push_back(empty);
    EXPECT_EQ(pn_get_vector_field_direction_buffer_size(&direction, empty),
              PN_SUCCESS);
    EXPECT_EQ(direction, 0u);
    EXPECT_EQ(pn_draw_chart(windows[0], chart), PN_SUCCESS);
}

TEST_F(VectorFieldTest, CharPositionsAreRefused) {
    open(64, 64);
    for (int chartType : {PN_CHART_2D, PN_CHART_3D}) {
        SCOPED_TRACE(chartType);
        pn_vector_field f = reinterpret_cast<pn_vector_field>(0x1);
        EXPECT_EQ(pn_create_vector_field(&f, 10, PN_CHAR,
                                         static_cast<pn_chart_type>(chartType)),
                  PN_ERR_INVALID_TYPE);
        EXPECT_EQ(f, reinterpret_cast<pn_vector_field>(0x1));
        const std::string text = takeLastError();
        EXPECT_NE(text.find("In function plenx::opengl::vector_field_impl::"
                            "vector_field_impl(const uint, const "
                            "plenx::dtype, const int)\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Invalid type for argument 1\n"), std::string::npos);
        EXPECT_NE(text.find("Expects the type : char\n"), std::string::npos);
    }

    pn_chart chart = nullptr;
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    charts.push_back(chart);
    pn_vector_field f = reinterpret_cast<pn_vector_field>(0x1);
    EXPECT_EQ(pn_add_vector_field_to_chart(&f, chart, 10, PN_CHAR),
              PN_ERR_INVALID_TYPE);
    EXPECT_EQ(f, reinterpret_cast<pn_vector_field>(0x1));
    takeLastError();
}

// A field whose colour buffer (12 bytes a point) would need 4 GiB or more
// is refused before anything is allocated. 357913942 points is the first
// count over the limit.
TEST_F(VectorFieldTest, BuffersOf4GiBOrMoreAreRefused) {
    open(64, 64);
    for (unsigned points : {357913942u, 4000000000u}) {
        for (int chartType : {PN_CHART_2D, PN_CHART_3D}) {
            SCOPED_TRACE(testing::Message() << points << " points, chart "
                                            << chartType);
            pn_vector_field f = reinterpret_cast<pn_vector_field>(0x1);
            EXPECT_EQ(pn_create_vector_field(
                          &f, points, PN_FLOAT,
                          static_cast<pn_chart_type>(chartType)),
                      PN_ERR_INVALID_SIZE);
            EXPECT_EQ(f, reinterpret_cast<pn_vector_field>(0x1));
            const std::string text = takeLastError();
            EXPECT_NE(text.find("Invalid dimension at index 0\n"
                                "Expected : buffer size < 4 GiB\n"),
                      std::string::npos)
                << text;
        }
    }
}

}  // namespace
