// Narrow ranges through the C interface: data on ranges of 0.0005, 0.0009
// and 1e-6 near 0, -84.4 and 1000 drawn where the tick labels put their
// values, by 2D lines and markers, 3D scatters and lines, surfaces, and 2D
// and 3D vector fields; and a 2D chart of 0 to 1e-40 whose labels leave
// its plot area in place.

#include <support/capi.hpp>
#include <support/chart_area.hpp>
#include <support/picture.hpp>
#include <support/pixel_box.hpp>
#include <support/scene.hpp>
#include <support/view3d.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using plenx::test::anyNear;
using plenx::test::Area;
using plenx::test::Box;
using plenx::test::borderArea;
using plenx::test::boxOf;
using plenx::test::covers;
using plenx::test::cubeSpot;
using plenx::test::cubeUnitUp;
using plenx::test::sceneScaleOf;
using plenx::test::near;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::Spot;
using plenx::test::takeLastError;

namespace {

// The limits of one axis, as the chart holds them.
struct Axis {
    float lo, hi;

    // The value at `share` of the way from lo to hi, as a float; with equal
    // limits there is no way to go, and the value is lo itself.
    float at(double share) const {
        return static_cast<float>(lo + share * (static_cast<double>(hi) - lo));
    }
    // Where the chart puts `value`: its share of the way from lo to hi.
    // Equal limits are only offset, which puts lo on the low edge.
    double share(float value) const {
        if (lo == hi) return 0;
        return (static_cast<double>(value) - lo) /
               (static_cast<double>(hi) - lo);
    }
};

// The three axes of a chart, each from a place on the number line over a
// width, as floats.
struct Ranges {
    std::string name;
    Axis x, y, z;
};

// Points as shares of the way along each axis of a chart.
using Shares = std::vector<std::vector<double>>;

Axis axisOver(double place, double width) {
    return {static_cast<float>(place), static_cast<float>(place + width)};
}

// Each width at each place, the places turned from axis to axis, and one
// row of limits high to low. Floats near -84.4 lie 7.6e-6 apart and near
// 1000 6.1e-5: there 1e-6 is no width, the limits are equal, and the only
// data is the limit itself, which the chart puts on the axis's low edge.
// Near 1000 the floats of 0.0005 are nine; the data is the float nearest
// to its share, drawn where that float lies.
std::vector<Ranges> table() {
    const double places[] = {0, -84.4, 1000};
    std::vector<Ranges> rows;
    for (const double width : {0.0005, 0.0009, 1e-6}) {
        for (int k = 0; k < 3; ++k) {
            const double x = places[k], y = places[(k + 1) % 3],
                         z = places[(k + 2) % 3];
            rows.push_back({testing::PrintToString(width) + " near x " +
                                testing::PrintToString(x) + ", y " +
                                testing::PrintToString(y) + ", z " +
                                testing::PrintToString(z),
                            axisOver(x, width), axisOver(y, width),
                            axisOver(z, width)});
        }
    }
    rows.push_back({"0.0009 high to low near x 1000, y -84.4, z 0",
                    axisOver(1000.0009, -0.0009), axisOver(-84.3991, -0.0009),
                    axisOver(0.0009, -0.0009)});
    return rows;
}

bool isRed(const Rgba& c) { return near(c, 255, 0, 0, 60); }
bool isBlue(const Rgba& c) { return covers(c, 0, 0, 255, 40); }
// Red ink, also where it covers a pixel only in part: the edges of arrows.
bool isReddish(const Rgba& c) {
    return c.r > 200 && c.r - c.g > 50 && c.r - c.b > 50;
}

// Where a shape around a point should show in a frame: reaching `left`,
// `right`, `down` and `up` pixels from it, cut at the plot area of a 2D
// chart (renderables end under the border); each edge within its
// tolerance, an edge where the shape is cut within `cutTolerance`.
struct Reach {
    double left, right, down, up;
    double sideTolerance, downTolerance, upTolerance;
    double cutTolerance;
};

void expectShape(const Box& box, const Spot& at, const Reach& r,
                 const Area* area) {
    ASSERT_GT(box.count, 0);
    double left = at.x - r.left, right = at.x + r.right;
    double bottom = at.y - r.down, top = at.y + r.up;
    double tolerance[4] = {r.sideTolerance, r.sideTolerance, r.downTolerance,
                           r.upTolerance};
    // Cut where the border starts, which runs through the centres of the
    // area's outermost pixels and is drawn over the renderables.
    auto cut = [&](double& edge, double border, bool below, double& t) {
        if (below ? edge < border : edge > border) {
            edge = border;
            t = r.cutTolerance;
        }
    };
    if (area) {
        cut(left, area->left + 0.5, true, tolerance[0]);
        cut(right, area->right - 0.5, false, tolerance[1]);
        cut(bottom, area->bottom + 0.5, true, tolerance[2]);
        cut(top, area->top - 0.5, false, tolerance[3]);
    }
    EXPECT_NEAR(box.left, left, tolerance[0]);
    EXPECT_NEAR(box.right + 1, right, tolerance[1]);
    EXPECT_NEAR(box.bottom, bottom, tolerance[2]);
    EXPECT_NEAR(box.top + 1, top, tolerance[3]);
}

// The box of the pixels passing `match` within `r` pixels of `at`.
template <typename Match>
Box boxAround(const Picture& p, const Spot& at, int r, Match match) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    return boxOf(p, x - r, y - r, x + r + 1, y + r + 1, match);
}

bool mirrored(const Ranges& r) {
    return r.x.hi < r.x.lo || r.y.hi < r.y.lo || r.z.hi < r.z.lo;
}

class NarrowRanges : public plenx::test::Scene {
  protected:
    // A hidden window.
    pn_window open(int w, int h) { return Scene::open(w, h, nullptr, true); }

    // A chart with the ranges' limits, its legend away and no titles.
    pn_chart chartOf(pn_chart_type type, const Ranges& r) {
        pn_chart c =
            chart(type, r.x.lo, r.x.hi, r.y.lo, r.y.hi, r.z.lo, r.z.hi);
        EXPECT_EQ(pn_set_chart_legend_position(c, 5, 5), PN_SUCCESS);
        EXPECT_EQ(pn_set_chart_axes_titles(c, "", "", ""), PN_SUCCESS);
        return c;
    }

    // Three red arrows on the chart at `points` along `directions`, red by
    // per-point colours when `perPoint`; null when it cannot be made.
    pn_vector_field redArrows(pn_chart c, const std::vector<float>& points,
                              const std::vector<float>& directions,
                              bool perPoint) {
        pn_vector_field f = nullptr;
        EXPECT_EQ(pn_add_vector_field_to_chart(&f, c, 3, PN_FLOAT), PN_SUCCESS)
            << takeLastError();
        if (!f) return nullptr;
        fields.push_back(f);
        EXPECT_EQ(pn_set_vector_field_color(f, 1, 0, 0, 1), PN_SUCCESS);
        fill(f, pn_get_vector_field_vertex_buffer, points);
        fill(f, pn_get_vector_field_direction_buffer, directions);
        if (perPoint) {
            fill(f, pn_get_vector_field_color_buffer,
                 {1, 0, 0, 1, 0, 0, 1, 0, 0});
        }
        return f;
    }

    // The points at the given shares of the ranges' axes, `dims` floats
    // each.
    static std::vector<float> pointsAt(const Ranges& r, const Shares& shares,
                                       unsigned dims) {
        const Axis* axes[] = {&r.x, &r.y, &r.z};
        std::vector<float> points;
        for (const auto& s : shares) {
            for (unsigned a = 0; a < dims; ++a)
                points.push_back(axes[a]->at(s[a]));
        }
        return points;
    }

    // Where the chart puts point i of `points` (`dims` floats each): shares
    // of the plot area (2D) or the cube (3D).
    static std::vector<double> sharesOf(const Ranges& r,
                                        const std::vector<float>& points,
                                        unsigned dims, size_t i) {
        const Axis* axes[] = {&r.x, &r.y, &r.z};
        std::vector<double> shares;
        for (unsigned a = 0; a < dims; ++a)
            shares.push_back(axes[a]->share(points[dims * i + a]));
        return shares;
    }

    // The scene of a 3D chart is drawn smaller where its labels need room:
    // at the scale the frame shows.
    static Spot spotIn3D(const std::vector<double>& s, int w, int h,
                         double scale) {
        return cubeSpot(2 * s[0] - 1, 2 * s[1] - 1, 2 * s[2] - 1, w, h, scale);
    }
};

// Three points of a 2D chart, as shares of its axes: away from the ticks,
// which are drawn over what lies on the border at an axis of equal limits.
const Shares SHARES_2D = {{0.2, 0.7}, {0.45, 0.2}, {0.8, 0.55}};
// Three points of a 3D chart, away from the ticks (an eighth of the cube
// apart) also where the scene is drawn at half its size.
const Shares SHARES_3D = {
    {0.2, 0.7, 0.3}, {0.45, 0.2, 0.8}, {0.8, 0.55, 0.5625}};

// A blue line through three points under red square markers of 12 pixels
// at them: each marker where the plot area puts its point (cut at the
// area's edge for points on it), and the line through the middles of its
// segments. Every other row draws with the per-vertex programs.
TEST_F(NarrowRanges, LinesAndMarkersIn2D) {
    const int w = 400, h = 300;
    pn_window window = open(w, h);
    const std::vector<Ranges> rows = table();
    for (size_t row = 0; row < rows.size(); ++row) {
        const Ranges& r = rows[row];
        SCOPED_TRACE(r.name);
        pn_chart chart = chartOf(PN_CHART_2D, r);
        const std::vector<float> xy = pointsAt(r, SHARES_2D, 2);
        pn_plot line = plot(chart, xy, 2, PN_PLOT_LINE);
        ASSERT_EQ(pn_set_plot_color(line, 0, 0, 1, 1), PN_SUCCESS);
        pn_plot markers = plot(chart, xy, 2, PN_PLOT_SCATTER, PN_MARKER_SQUARE);
        ASSERT_EQ(pn_set_plot_color(markers, 1, 0, 0, 1), PN_SUCCESS);
        ASSERT_EQ(pn_set_plot_marker_size(markers, 12), PN_SUCCESS);
        if (row % 2) {
            fill(line, pn_get_plot_color_buffer,
                 {0, 0, 1, 0, 0, 1, 0, 0, 1});
            fill(markers, pn_get_plot_color_buffer,
                 {1, 0, 0, 1, 0, 0, 1, 0, 0});
        }
        const Picture p = draw(window, chart);
        const Area a = borderArea(p);
        ASSERT_GT(a.right - a.left, 150);
        ASSERT_GT(a.top - a.bottom, 150);

        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            const std::vector<double> s = sharesOf(r, xy, 2, i);
            const Spot at = {a.x(s[0]), a.y(s[1])};
            expectShape(boxAround(p, at, 10, isRed), at,
                        {6, 6, 6, 6, 1, 1, 1, 1}, &a);
        }
        for (size_t i = 0; i + 1 < 3; ++i) {
            const std::vector<double> s0 = sharesOf(r, xy, 2, i);
            const std::vector<double> s1 = sharesOf(r, xy, 2, i + 1);
            const double sx = (s0[0] + s1[0]) / 2, sy = (s0[1] + s1[1]) / 2;
            // Along an edge the border covers the line.
            if (std::min(sx, sy) < 0.05 || std::max(sx, sy) > 0.95) continue;
            EXPECT_TRUE(anyNear(p, a.x(sx), a.y(sy), 1, isBlue))
                << "segment " << i << " at " << a.x(sx) << ", " << a.y(sy);
        }
        EXPECT_EQ(pn_destroy_plot(line), PN_SUCCESS);
        EXPECT_EQ(pn_destroy_plot(markers), PN_SUCCESS);
        plots.clear();
    }
}

// Red arrows pointing up from three points of a 2D chart: each with its
// point a quarter of its length below the tip, half as wide as it is long
// (1/30 of the plot area), cut at the area's edge for points on it.
TEST_F(NarrowRanges, ArrowsIn2D) {
    const int w = 600, h = 450;
    pn_window window = open(w, h);
    const std::vector<Ranges> rows = table();
    for (size_t row = 0; row < rows.size(); ++row) {
        const Ranges& r = rows[row];
        SCOPED_TRACE(r.name);
        pn_chart chart = chartOf(PN_CHART_2D, r);
        const std::vector<float> xy = pointsAt(r, SHARES_2D, 2);
        const pn_vector_field f =
            redArrows(chart, xy, {0, 1, 0, 1, 0, 1}, row % 2 != 0);
        ASSERT_NE(f, nullptr);
        const Picture p = draw(window, chart);
        const Area a = borderArea(p);
        ASSERT_GT(a.right - a.left, 300);
        ASSERT_GT(a.top - a.bottom, 300);

        // The head's corners and the tip are sharp: their last pixel or two
        // hold too little ink to count. Y limits high to low turn the
        // arrows down.
        const double across = (a.right - a.left) / 30;
        const double along = (a.top - a.bottom) / 30;
        // Cut at the area, the ink of their triangles may pass the cut by
        // a pixel or two.
        const Reach up = {across / 4, across / 4, along * 3 / 4, along / 4,
                          1.5, 1.5, 2.5, 2};
        const Reach down = {up.left, up.right, up.up, up.down,
                            1.5, 2.5, 1.5, 2};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            const std::vector<double> s = sharesOf(r, xy, 2, i);
            const Spot at = {a.x(s[0]), a.y(s[1])};
            Reach reach = r.y.hi < r.y.lo ? down : up;
            const Box box = boxAround(p, at, 16, isReddish);
            // Cut across at the bottom or top edge, the head shows only a
            // narrower part of itself, whose middle is the point's.
            const bool cutAcross = at.y - reach.down < a.bottom + 0.5 ||
                                   at.y + reach.up > a.top - 0.5;
            const bool cutAlong = at.x - reach.left < a.left + 0.5 ||
                                  at.x + reach.right > a.right - 0.5;
            if (cutAcross) {
                reach.sideTolerance = across / 4;
                if (!cutAlong) {
                    EXPECT_NEAR((box.left + box.right + 1) / 2.0, at.x, 1);
                }
            }
            expectShape(box, at, reach, &a);
        }
        EXPECT_EQ(pn_destroy_vector_field(f), PN_SUCCESS);
        fields.clear();
    }
}

// Red square markers of a 3D scatter at three points, 12 pixels each, and
// a blue 3D line through them, where the chart's fixed view puts them. The
// line is looked for where it runs inside the box: a line on a face of the
// box (an axis of equal limits) may be cut there, and limits high to low
// leave no point inside the box the line is cut at.
TEST_F(NarrowRanges, ScatterAndLineIn3D) {
    const int w = 400, h = 400;
    pn_window window = open(w, h);
    const std::vector<Ranges> rows = table();
    for (size_t row = 0; row < rows.size(); ++row) {
        const Ranges& r = rows[row];
        SCOPED_TRACE(r.name);
        pn_chart chart = chartOf(PN_CHART_3D, r);
        const std::vector<float> xyz = pointsAt(r, SHARES_3D, 3);
        pn_plot line = plot(chart, xyz, 3, PN_PLOT_LINE);
        fill(line, pn_get_plot_color_buffer, {0, 0, 1, 0, 0, 1, 0, 0, 1});
        pn_surface scatter = nullptr;
        ASSERT_EQ(pn_add_surface_to_chart(&scatter, chart, 1, 3, PN_FLOAT,
                                          PN_PLOT_SCATTER, PN_MARKER_SQUARE),
                  PN_SUCCESS)
            << takeLastError();
        surfaces.push_back(scatter);
        fill(scatter, pn_get_surface_vertex_buffer, xyz);
        ASSERT_EQ(pn_set_surface_color(scatter, 1, 0, 0, 1), PN_SUCCESS);
        if (row % 2) {
            fill(scatter, pn_get_surface_color_buffer,
                 {1, 0, 0, 1, 0, 0, 1, 0, 0});
        }
        const Picture p = draw(window, chart);
        const double scale = sceneScaleOf(p);
        ASSERT_GE(scale, 0.5);

        // A point on a face of the box (an axis of equal limits) has the
        // depth of the grid lines there, which may keep a row or column of
        // its marker.
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            const Spot at = spotIn3D(sharesOf(r, xyz, 3, i), w, h, scale);
            expectShape(boxAround(p, at, 14, isRed), at,
                        {6, 6, 6, 6, 1.5, 1.5, 1.5, 1.5}, nullptr);
        }
        for (size_t i = 0; i + 1 < 3; ++i) {
            std::vector<double> s = sharesOf(r, xyz, 3, i);
            const std::vector<double> s1 = sharesOf(r, xyz, 3, i + 1);
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                s[k] = (s[k] + s1[k]) / 2;
                inside = inside && s[k] > 0.05 && s[k] < 0.95;
            }
            if (!inside || mirrored(r)) continue;
            const Spot mid = spotIn3D(s, w, h, scale);
            EXPECT_TRUE(anyNear(p, mid.x, mid.y, 1, isBlue))
                << "segment " << i << " at " << mid.x << ", " << mid.y;
        }
        EXPECT_EQ(pn_destroy_plot(line), PN_SUCCESS);
        EXPECT_EQ(pn_destroy_surface(scatter), PN_SUCCESS);
        plots.clear();
        surfaces.clear();
    }
}

// A surface of 2 x 2 points, a tilted quad coloured by height (green to
// blue), or in per-point green: its pixels fill the box of its corners as
// the chart's view puts them. Where two axes have equal limits the quad
// lies on an edge of the box and has no area: nothing of it lies beyond
// its corners. (Limits high to low leave no point inside the box the
// mesh is cut at: that row draws nothing to look for.)
TEST_F(NarrowRanges, SurfacesIn3D) {
    const int w = 400, h = 400;
    pn_window window = open(w, h);
    const Shares corners = {{0.25, 0.3, 0.35},
                            {0.25, 0.7, 0.5},
                            {0.75, 0.3, 0.5},
                            {0.75, 0.7, 0.65}};
    auto isMesh = [](const Rgba& c) {
        return c.r < 100 && std::max(c.g, c.b) > 150;
    };
    const std::vector<Ranges> rows = table();
    for (size_t row = 0; row < rows.size(); ++row) {
        const Ranges& r = rows[row];
        SCOPED_TRACE(r.name);
        if (mirrored(r)) continue;
        pn_chart chart = chartOf(PN_CHART_3D, r);
        const std::vector<float> xyz = pointsAt(r, corners, 3);
        pn_surface s = nullptr;
        ASSERT_EQ(pn_add_surface_to_chart(&s, chart, 2, 2, PN_FLOAT,
                                          PN_PLOT_SURFACE, PN_MARKER_NONE),
                  PN_SUCCESS)
            << takeLastError();
        surfaces.push_back(s);
        fill(s, pn_get_surface_vertex_buffer, xyz);
        if (row % 2) {
            fill(s, pn_get_surface_color_buffer,
                 {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
        }
        const Picture p = draw(window, chart);
        const double scale = sceneScaleOf(p);
        ASSERT_GE(scale, 0.5);

        double left = w, right = 0, bottom = h, top = 0;
        Spot at[4];
        for (size_t i = 0; i < 4; ++i) {
            at[i] = spotIn3D(sharesOf(r, xyz, 3, i), w, h, scale);
            left = std::min(left, at[i].x);
            right = std::max(right, at[i].x);
            bottom = std::min(bottom, at[i].y);
            top = std::max(top, at[i].y);
        }
        // The quad's area in pixels: its corners in order are 0, 1, 3, 2.
        const Spot ring[] = {at[0], at[1], at[3], at[2]};
        double area = 0;
        for (int k = 0; k < 4; ++k) {
            const Spot& u = ring[k];
            const Spot& v = ring[(k + 1) % 4];
            area += (u.x * v.y - v.x * u.y) / 2;
        }
        const Box mesh = boxOf(p, 0, 0, w, h, isMesh);
        if (std::abs(area) > 400) {
            ASSERT_GT(mesh.count, 200);
            EXPECT_NEAR(mesh.left, left, 1.5);
            EXPECT_NEAR(mesh.right + 1, right, 1.5);
            EXPECT_NEAR(mesh.bottom, bottom, 1.5);
            EXPECT_NEAR(mesh.top + 1, top, 1.5);
        } else if (mesh.count > 0) {
            EXPECT_GE(mesh.left, left - 2);
            EXPECT_LE(mesh.right + 1, right + 2);
            EXPECT_GE(mesh.bottom, bottom - 2);
            EXPECT_LE(mesh.top + 1, top + 2);
        }
        EXPECT_EQ(pn_destroy_surface(s), PN_SUCCESS);
        surfaces.clear();
    }
}

// Red arrows pointing up data z from three points of a 3D chart: each
// centred on its point across, its tail 0.05 of the cube below the point
// and its tip 0.015 above (the other way round for z limits high to low).
TEST_F(NarrowRanges, ArrowsIn3D) {
    const int w = 600, h = 600;
    pn_window window = open(w, h);
    const std::vector<Ranges> rows = table();
    for (size_t row = 0; row < rows.size(); ++row) {
        const Ranges& r = rows[row];
        SCOPED_TRACE(r.name);
        pn_chart chart = chartOf(PN_CHART_3D, r);
        const std::vector<float> xyz = pointsAt(r, SHARES_3D, 3);
        const pn_vector_field f = redArrows(
            chart, xyz, {0, 0, 1, 0, 0, 1, 0, 0, 1}, row % 2 != 0);
        ASSERT_NE(f, nullptr);
        const Picture p = draw(window, chart);

        const double scale = sceneScaleOf(p);
        ASSERT_GE(scale, 0.5);
        const double unit = cubeUnitUp(h, scale);
        const bool down = r.z.hi < r.z.lo;
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            const Spot at = spotIn3D(sharesOf(r, xyz, 3, i), w, h, scale);
            const Box box = boxAround(p, at, 16, isReddish);
            ASSERT_GT(box.count, 10);
            EXPECT_NEAR((box.left + box.right + 1) / 2.0, at.x, 1);
            EXPECT_NEAR(at.y - box.bottom, (down ? 0.015 : 0.05) * unit, 2);
            EXPECT_NEAR(box.top + 1 - at.y, (down ? 0.05 : 0.015) * unit, 2);
        }
        EXPECT_EQ(pn_destroy_vector_field(f), PN_SUCCESS);
        fields.clear();
    }
}

// The labels of 0 to 1e-40 are short ("1.2e-41"): a 2D chart of that
// range in a 400 x 300 window keeps the plot area that short labels leave,
// its border on the column 101 and the rows 49 and 291 up from the bottom,
// and its right side left of the last X label's half, "1.0e-40".
TEST_F(NarrowRanges, TinyRangeKeepsThePlotArea) {
    const int w = 400, h = 300;
    pn_window window = open(w, h);
    const Area expected = plenx::test::plotArea(w, h);
    const Area a = borderArea(draw(window, chart2d(0, 1e-40f)));
    EXPECT_EQ(a.left, expected.left);
    EXPECT_EQ(a.bottom, expected.bottom);
    EXPECT_EQ(a.top, expected.top);
    EXPECT_GT(a.right, w - 50);
    EXPECT_LT(a.right, w - 20);
}

}  // namespace
