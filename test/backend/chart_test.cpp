// Chart and plot internals that the interfaces do not show: tick labels,
// margins and the plot-area transform, titles and legend anchor as stored,
// the plot transforms, the chart font of each share group, a renderable
// added twice, the fixed view and decoration buffer of 3D charts, and the
// mouse turning and zooming what a 3D chart holds but not its box.

#include <backend/chart.hpp>
#include <backend/font.hpp>
#include <backend/opengl/chart2d_impl.hpp>
#include <backend/opengl/chart3d_impl.hpp>
#include <backend/opengl/font_atlas_impl.hpp>
#include <backend/opengl/font_impl.hpp>
#include <backend/opengl/plot_impl.hpp>
#include <backend/opengl/renderable_kit.hpp>
#include <backend/opengl/glfw/window.hpp>
#include <backend/plot.hpp>
#include <backend/window.hpp>
#include <support/picture.hpp>
#include <support/pixel_box.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace plenx;
using plenx::test::near;
using plenx::test::Picture;
using plenx::test::tempPath;

namespace {

using Labels = std::vector<std::string>;

class ChartInternals : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pn_create_window(&window, 200, 150, "internals", nullptr,
                                   true),
                  PN_SUCCESS);
    }
    void TearDown() override {
        for (pn_plot p : plots) pn_destroy_plot(p);
        for (pn_chart c : charts) pn_destroy_chart(c);
        for (pn_window w : extraWindows) pn_destroy_window(w);
        pn_destroy_window(window);
    }

    opengl::AbstractChart& newChart(pn_chart_type type = PN_CHART_2D) {
        pn_chart c = nullptr;
        EXPECT_EQ(pn_create_chart(&c, type), PN_SUCCESS);
        charts.push_back(c);
        return *getChart(c)->impl();
    }

    std::shared_ptr<opengl::ShareGroup> groupOf(pn_window w) {
        return getWindow(w)->impl()->shareGroup();
    }

    pn_window window = nullptr;
    std::vector<pn_window> extraWindows;
    std::vector<pn_chart> charts;
    std::vector<pn_plot> plots;
};

TEST_F(ChartInternals, NewChart) {
    const opengl::AbstractChart& chart = newChart();
    const Labels zeros(9, "0.00");
    EXPECT_EQ(chart.getXLabels(), zeros);
    EXPECT_EQ(chart.getYLabels(), zeros);
    EXPECT_TRUE(chart.getZLabels().empty());
    EXPECT_EQ(chart.getLeftMargin(), 64);
    EXPECT_EQ(chart.getEffectiveLeftMargin(), 96);
    EXPECT_EQ(chart.getRightMargin(), 8);
    EXPECT_EQ(chart.getTopMargin(), 8);
    EXPECT_EQ(chart.getBottomMargin(), 44);
    EXPECT_EQ(chart.getTickCount(), 9);
    EXPECT_EQ(chart.getTickSize(), 10);
    EXPECT_EQ(chart.getXTitle(), "X-Axis");
    EXPECT_EQ(chart.getYTitle(), "Y-Axis");
    EXPECT_EQ(chart.getZTitle(), "Z-Axis");
    EXPECT_EQ(chart.getLegendX(), 0.4f);
    EXPECT_EQ(chart.getLegendY(), 0.9f);
    EXPECT_EQ(chart.renderableCount(), 0u);
}

// Centre label first, then the pairs outward; two decimals.
TEST_F(ChartInternals, LabelsFollowTheLimits) {
    struct Case {
        float lo, hi;
        Labels labels;
        // Margins in pixels: left with room for the widest Y label (the X
        // labels negated), right for half the last X label.
        int left, right;
    };
    const Case cases[] = {
        {0, 8, {"4.00", "3.00", "5.00", "2.00", "6.00", "1.00", "7.00", "0.00",
                "8.00"}, 96, 19},
        {-1, 1, {"0.00", "-0.25", "0.25", "-0.50", "0.50", "-0.75", "0.75",
                 "-1.00", "1.00"}, 96, 19},
        {10, 2, {"6.00", "7.00", "5.00", "8.00", "4.00", "9.00", "3.00",
                 "10.00", "2.00"}, 96, 19},
        {1e6f, 2e6f, {"1500000.00", "1375000.00", "1625000.00", "1250000.00",
                      "1750000.00", "1125000.00", "1875000.00", "1000000.00",
                      "2000000.00"}, 130, 49},
    };
    opengl::AbstractChart& chart = newChart();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        chart.setAxesLimits(c.lo, c.hi, -c.lo, -c.hi, 0, 1);
        EXPECT_EQ(chart.getXLabels(), c.labels);
        EXPECT_EQ(chart.getYLabels().size(), 9u);
        EXPECT_TRUE(chart.getZLabels().empty());
        // "-2000000.00" is 101 pixels wide: the Y labels then need more
        // than the 64 + 32 pixels every chart has.
        EXPECT_EQ(chart.getEffectiveLeftMargin(), c.left);
        EXPECT_EQ(dynamic_cast<opengl::chart2d_impl&>(chart)
                      .getEffectiveRightMargin(),
                  c.right);
        float v[6];
        chart.getAxesLimits(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        EXPECT_EQ(v[0], c.lo);
        EXPECT_EQ(v[1], c.hi);
        EXPECT_EQ(v[2], -c.lo);
        EXPECT_EQ(v[3], -c.hi);
    }
}

// Two decimals while neighbouring ticks read different values with them;
// otherwise the fewest more at which they do, of the tick values taken in
// double precision from the limits; beyond six decimals, in exponent form
// where that is shorter (small values): the fewest mantissa decimals, one
// at least, at which neighbours differ, and zero as "0". A tick value that
// is zero but for the rounding of the limits reads zero. The same on every
// axis of 2D and 3D charts; equal limits keep two.
TEST_F(ChartInternals, NeighbouringTicksReadDifferentValues) {
    struct Case {
        float lo, hi;
        Labels labels;  // in tick order: the centre, then the pairs outward
    };
    const Case cases[] = {
        // -84.41, -84.41, -84.40, -84.40, ... with two decimals
        {-84.41f, -84.39f, {"-84.400", "-84.403", "-84.398", "-84.405",
                            "-84.395", "-84.408", "-84.392", "-84.410",
                            "-84.390"}},
        {1000.f, 1000.04f, {"1000.020", "1000.015", "1000.025", "1000.010",
                            "1000.030", "1000.005", "1000.035", "1000.000",
                            "1000.040"}},
        {0.f, 0.01f, {"0.005", "0.004", "0.006", "0.002", "0.007", "0.001",
                      "0.009", "0.000", "0.010"}},
        {0.0001f, 0.0002f, {"0.00015", "0.00014", "0.00016", "0.00012",
                            "0.00017", "0.00011", "0.00019", "0.00010",
                            "0.00020"}},
        // With two decimals -0.00 and 0.00 would stand side by side.
        {-0.0405f, 0.0315f, {"-0.004", "-0.013", "0.005", "-0.022", "0.014",
                             "-0.032", "0.023", "-0.041", "0.032"}},
        // Neighbours differ with two decimals, unevenly: two stay.
        {100.f, 100.1f, {"100.05", "100.04", "100.06", "100.02", "100.07",
                         "100.01", "100.09", "100.00", "100.10"}},
        // Floats near a million are 0.0625 apart; the ticks between them
        // read apart with two decimals.
        {1e6f, 1e6f + 0.1f, {"1000000.06", "1000000.05", "1000000.08",
                             "1000000.03", "1000000.09", "1000000.02",
                             "1000000.11", "1000000.00", "1000000.12"}},
        // Ticks taken as floats read 1000.0000 three times and 1000.0001 six
        // times. (1000.0001 is the float 1000.00012207.)
        {1000.f, 1000.0001f, {"1000.00006", "1000.00005", "1000.00008",
                              "1000.00003", "1000.00009", "1000.00002",
                              "1000.00011", "1000.00000", "1000.00012"}},
        {-84.4005f, -84.4f, {"-84.40025", "-84.40031", "-84.40019",
                             "-84.40037", "-84.40013", "-84.40044",
                             "-84.40006", "-84.40050", "-84.40000"}},
        // Only the top pair reads alike with two decimals: 0.07 and 0.07.
        {0.003f, 0.074f, {"0.039", "0.030", "0.047", "0.021", "0.056",
                          "0.012", "0.065", "0.003", "0.074"}},
        // The tick below the centre is -7e-9 from the float limits.
        {-0.3f, 0.5f, {"0.10", "0.00", "0.20", "-0.10", "0.30", "-0.20",
                       "0.40", "-0.30", "0.50"}},
        // Eight decimals, shorter than 1.00000012e0: fixed.
        {1.f, 1.0000001f, {"1.00000006", "1.00000004", "1.00000007",
                           "1.00000003", "1.00000009", "1.00000001",
                           "1.00000010", "1.00000000", "1.00000012"}},
        // Small values, in exponent form.
        {1e-30f, 2e-30f, {"1.5e-30", "1.4e-30", "1.6e-30", "1.3e-30",
                          "1.8e-30", "1.1e-30", "1.9e-30", "1.0e-30",
                          "2.0e-30"}},
        {0.f, 1e-40f, {"5.0e-41", "3.7e-41", "6.2e-41", "2.5e-41", "7.5e-41",
                       "1.2e-41", "8.7e-41", "0", "1.0e-40"}},
        {1e-6f, 2e-6f, {"1.5e-6", "1.4e-6", "1.6e-6", "1.2e-6", "1.7e-6",
                        "1.1e-6", "1.9e-6", "1.0e-6", "2.0e-6"}},
        {-1e-6f, 1e-6f, {"0", "-2.5e-7", "2.5e-7", "-5.0e-7", "5.0e-7",
                         "-7.5e-7", "7.5e-7", "-1.0e-6", "1.0e-6"}},
        {5.f, 5.f, Labels(9, "5.00")},
        // -84.4 + 1e-6 is the float -84.4: equal limits.
        {-84.4f, -84.4f + 1e-6f, Labels(9, "-84.40")},
    };
    for (const pn_chart_type type : {PN_CHART_2D, PN_CHART_3D}) {
        SCOPED_TRACE(type == PN_CHART_2D ? "2D" : "3D");
        opengl::AbstractChart& chart = newChart(type);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
            chart.setAxesLimits(c.lo, c.hi, c.lo, c.hi, c.lo, c.hi);
            EXPECT_EQ(chart.getXLabels(), c.labels);
            EXPECT_EQ(chart.getYLabels(), c.labels);
            const Labels z = type == PN_CHART_3D ? c.labels : Labels();
            EXPECT_EQ(chart.getZLabels(), z);
        }
        // Each axis on its own: a narrow X range leaves Y as it was.
        chart.setAxesLimits(-84.41f, -84.39f, 0, 8, 0, 8);
        EXPECT_EQ(chart.getXLabels()[0], "-84.400");
        EXPECT_EQ(chart.getYLabels()[0], "4.00");
        chart.setAxesLimits(0, 8, 1e-30f, 2e-30f, 0, 8);
        EXPECT_EQ(chart.getXLabels()[0], "4.00");
        EXPECT_EQ(chart.getYLabels()[0], "1.5e-30");
    }
}

// Limits whose range overflows a float read the numbers of their ticks, as
// other finite limits do; limits that are not finite give labels of a few
// characters. Nine labels on every axis, and a 2D chart margins that fit
// them. Run in a child process: a crash fails this test alone.
TEST_F(ChartInternals, LabelsOfLimitsBeyondTheFloats) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const float most = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float limits[][2] = {{-most, most}, {most, -most}, {-most, 0},
                               {most, most},  {0, inf},      {-inf, inf},
                               {inf, inf},    {nan, 1},      {nan, nan},
                               {-inf, nan}};
    // A label that reads a finite number, in full.
    auto number = [](const std::string& label) {
        char* end = nullptr;
        const double v = std::strtod(label.c_str(), &end);
        return !label.empty() && *end == '\0' && std::isfinite(v);
    };
    auto labelAll = [&] {
        for (const pn_chart_type type : {PN_CHART_2D, PN_CHART_3D}) {
            opengl::AbstractChart& chart = newChart(type);
            for (const auto& l : limits) {
                chart.setAxesLimits(l[0], l[1], l[0], l[1], l[0], l[1]);
                const bool finite = std::isfinite(l[0]) && std::isfinite(l[1]);
                const size_t axes = type == PN_CHART_3D ? 3 : 2;
                const Labels* all[] = {&chart.getXLabels(),
                                       &chart.getYLabels(),
                                       &chart.getZLabels()};
                for (size_t a = 0; a < axes; ++a) {
                    const Labels& labels = *all[a];
                    bool fine = labels.size() == 9;
                    for (const std::string& label : labels) {
                        fine = fine && !label.empty() && label.size() <= 48 &&
                               (!finite || number(label));
                    }
                    if (fine) continue;
                    std::fprintf(stderr, "axis %zu of %g..%g:", a,
                                 static_cast<double>(l[0]),
                                 static_cast<double>(l[1]));
                    for (const std::string& label : labels)
                        std::fprintf(stderr, " %s", label.c_str());
                    std::fprintf(stderr, "\n");
                    std::exit(1);
                }
                const int margin = chart.getEffectiveLeftMargin();
                if (margin < 32 || margin > 600) {
                    std::fprintf(stderr, "left margin %d\n", margin);
                    std::exit(1);
                }
            }
        }
        std::fprintf(stderr, "all labelled\n");
        std::exit(0);
    };
    EXPECT_EXIT(labelAll(), ::testing::ExitedWithCode(0), "^all labelled\n$");
}

// The tick labels of a 2D chart never print over each other: where the
// ticks of an axis lie too close for its labels (a small viewport, long
// labels), every 2nd, 4th or 8th is shown, the ends among them, or where
// even the ends would meet, the middle one alone; X labels keep 4 pixels
// apart side by side, Y labels 2 one over the other. Where they fit, every
// label is shown.
TEST_F(ChartInternals, LabelsOf2DChartsNeverOverprint) {
    const struct {
        int w, h;
    } viewports[] = {{160, 120}, {200, 150}, {400, 300}, {800, 600}};
    const float limits[][2] = {{0, 1},
                               {-1, 1},
                               {-84.4005f, -84.4f},
                               {1000, 1000.0001f},
                               {1e6f, 2e6f}};
    pn_chart c = nullptr;
    ASSERT_EQ(pn_create_chart(&c, PN_CHART_2D), PN_SUCCESS);
    charts.push_back(c);
    const auto& chart =
        dynamic_cast<const opengl::chart2d_impl&>(*getChart(c)->impl());
    for (const auto& v : viewports) {
        for (const auto& l : limits) {
            SCOPED_TRACE(testing::Message() << v.w << " x " << v.h << ", "
                                            << l[0] << ".." << l[1]);
            ASSERT_EQ(pn_set_chart_axes_limits(c, l[0], l[1], l[0], l[1], 0, 0),
                      PN_SUCCESS);
            ASSERT_EQ(pn_render_chart(window, c, 0, 0, v.w, v.h), PN_SUCCESS);
            for (int axis = 0; axis < 2; ++axis) {
                SCOPED_TRACE(axis == 0 ? "X" : "Y");
                const auto& ink = chart.shownLabelInk(axis);
                EXPECT_TRUE(ink.size() == 9 || ink.size() == 5 ||
                            ink.size() == 3 || ink.size() == 2 ||
                            ink.size() == 1)
                    << ink.size();
                // Sorted along the axis, neighbours apart.
                std::vector<opengl::font_impl::InkBox> along = ink;
                std::sort(along.begin(), along.end(),
                          [&](const auto& a, const auto& b) {
                              return axis == 0 ? a.left < b.left
                                               : a.bottom < b.bottom;
                          });
                for (size_t i = 1; i < along.size(); ++i) {
                    if (axis == 0) {
                        EXPECT_GE(along[i].left - along[i - 1].right, 4.f) << i;
                    } else {
                        EXPECT_GE(along[i].bottom - along[i - 1].top, 2.f) << i;
                    }
                }
                if (v.w == 800 && std::fabs(l[0]) <= 1) {
                    EXPECT_EQ(ink.size(), 9u);
                }
            }
        }
    }
}

TEST_F(ChartInternals, PlotAreaTransformOf800By600) {
    auto& chart = dynamic_cast<opengl::chart2d_impl&>(newChart());
    // [-1, 1] onto the pixel centres 101.5..780.5 and 49.5..591.5.
    const glm::mat4 t = chart.plotAreaTransform(800, 600);
    EXPECT_FLOAT_EQ(t[0][0], 679.f / 800.f);
    EXPECT_FLOAT_EQ(t[1][1], 542.f / 600.f);
    EXPECT_NEAR(t[3][0], 0.1025, 1e-6);
    EXPECT_NEAR(t[3][1], 0.068333, 1e-6);
    EXPECT_EQ(t[2][2], 1.f);
    EXPECT_EQ(t[3][2], 0.f);
}

TEST_F(ChartInternals, TitlesAndLegendAnchorAsStored) {
    pn_chart c = nullptr;
    ASSERT_EQ(pn_create_chart(&c, PN_CHART_2D), PN_SUCCESS);
    charts.push_back(c);
    const opengl::AbstractChart& chart = *getChart(c)->impl();

    ASSERT_EQ(pn_set_chart_axes_titles(c, "time", "", nullptr), PN_SUCCESS);
    EXPECT_EQ(chart.getXTitle(), "time");
    EXPECT_EQ(chart.getYTitle(), "");
    EXPECT_EQ(chart.getZTitle(), "Z-Axis");
    ASSERT_EQ(pn_set_chart_axes_titles(c, nullptr, "speed", "depth"),
              PN_SUCCESS);
    EXPECT_EQ(chart.getXTitle(), "time");
    EXPECT_EQ(chart.getYTitle(), "speed");
    EXPECT_EQ(chart.getZTitle(), "depth");

    ASSERT_EQ(pn_set_chart_legend_position(c, 0.25f, 0.5f), PN_SUCCESS);
    EXPECT_EQ(chart.getLegendX(), 0.25f);
    EXPECT_EQ(chart.getLegendY(), 0.5f);
    ASSERT_EQ(pn_set_chart_legend_position(c, -0.1f, 7.3f), PN_SUCCESS);
    EXPECT_EQ(chart.getLegendX(), -0.1f);
    EXPECT_EQ(chart.getLegendY(), 7.3f);
}

// Limits map onto [-1, 1], however narrow; equal limits are only offset.
// The transform takes the point less the plot's origin. 3D data (x, y, z)
// comes out as (y, z, x).
TEST_F(ChartInternals, PlotTransforms) {
    struct Case {
        pn_chart_type chartType;
        float limits[6];
        glm::vec4 in, out;
    };
    const Case cases[] = {
        {PN_CHART_2D, {0, 10, -5, 5, 0, 0}, {0, -5, 0.5f, 1}, {-1, -1, 0.5f, 1}},
        {PN_CHART_2D, {0, 10, -5, 5, 0, 0}, {10, 5, 0, 1}, {1, 1, 0, 1}},
        {PN_CHART_2D, {3, 3, 10, 0, 0, 0}, {3, 10, 0, 1}, {-1, -1, 0, 1}},
        {PN_CHART_2D, {0, 0.001f, 0, 1, 0, 0}, {0.001f, 1, 0, 1}, {1, 1, 0, 1}},
        {PN_CHART_2D, {0, 0.0009f, 0, 1, 0, 0}, {0.0009f, 0, 0, 1},
         {1, -1, 0, 1}},
        {PN_CHART_2D, {1000, 1000.0005f, -84.4005f, -84.4f, 0, 0},
         {1000.0005f, -84.4005f, 0, 1}, {1, -1, 0, 1}},
        {PN_CHART_3D, {0, 1, 0, 1, 0, 1}, {1, 0, 1, 1}, {-1, 1, 1, 1}},
        {PN_CHART_3D, {0, 1, 0, 1, 0, 1}, {0, 1, 0.5f, 1}, {1, 0, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        common::Plot plot(2, plenx::f32, PN_PLOT_LINE, PN_MARKER_NONE,
                          c.chartType);
        plot.impl()->setLimits(c.limits[0], c.limits[1], c.limits[2],
                               c.limits[3], c.limits[4], c.limits[5]);
        const glm::vec4 got =
            plot.impl()->computeTransformMat(glm::mat4(1.f), glm::mat4(1.f)) *
            (c.in - glm::vec4(plot.impl()->dataOrigin(), 0));
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.out[i], 1e-4) << i;
    }
    // The cell's rotation turns 3D plots only.
    const glm::mat4 turn =
        glm::rotate(glm::mat4(1.f), 1.f, glm::vec3(0, 0, 1));
    common::Plot flat(2, plenx::f32, PN_PLOT_LINE, PN_MARKER_NONE, PN_CHART_2D);
    common::Plot deep(2, plenx::f32, PN_PLOT_LINE, PN_MARKER_NONE, PN_CHART_3D);
    EXPECT_EQ(flat.impl()->computeTransformMat(glm::mat4(1.f), turn),
              flat.impl()->computeTransformMat(glm::mat4(1.f), glm::mat4(1.f)));
    EXPECT_NE(deep.impl()->computeTransformMat(glm::mat4(1.f), turn),
              deep.impl()->computeTransformMat(glm::mat4(1.f), glm::mat4(1.f)));
}

// The mapping of the limits is finite for any limits the interfaces take,
// so that no infinity or NaN reaches a shader: points at the limits land
// on -1 and 1 (mirrored for limits high to low) wherever the floats allow
// it; equal limits are only offset; limits that are not finite are offset
// from the finite one, or from 0. A point p lands at scaling x (p - origin).
TEST(DataMapping, FiniteForAnyLimits) {
    const float most = std::numeric_limits<float>::max();
    const float least = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float lo, hi;
        bool reachesBoth;  // lo lands on -1 and hi on 1
        float origin;
    } cases[] = {
        {0, 0.0005f, true, 0},
        {1000, 1000.0005f, true, 1000},
        {-84.4005f, -84.4f, true, -84.4005f},
        {0, 1e-6f, true, 0},
        {10, 0, true, 10},
        {-most, most, true, -most},
        {most, -most, true, most},
        {0, 1e-38f, true, 0},
        // 2 over a range of denormals is beyond the floats.
        {0, least, false, 0},
        {least, 0, false, least},
        {5, 5, false, 5},
        {nan, 1, false, 1},
        {0, inf, false, 0},
        {-inf, 2, false, 2},
        {-inf, inf, false, 0},
        {nan, nan, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        const float limits[6] = {c.lo, c.hi, c.lo, c.hi, c.lo, c.hi};
        const opengl::DataMapping m = opengl::dataMapping(limits, 3);
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                EXPECT_TRUE(std::isfinite(m.scaling[col][row])) << col << row;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(m.origin[axis], c.origin) << axis;
            // Where the limits land, in double: the shaders subtract the
            // origin exactly from points near it.
            const double scale = m.scaling[axis][axis];
            const double offset = m.scaling[3][axis];
            const double lo = (double(c.lo) - double(m.origin[axis])) * scale;
            const double hi = (double(c.hi) - double(m.origin[axis])) * scale;
            if (c.reachesBoth) {
                EXPECT_NEAR(lo + offset, -1, 1e-5) << axis;
                EXPECT_NEAR(hi + offset, 1, 1e-5) << axis;
            }
            if (c.lo == c.hi) {
                EXPECT_EQ(scale, 1.0);
                EXPECT_EQ(offset, -1.0);
            }
        }
    }
    // Axes beyond those mapped are left as they are.
    const float limits[6] = {0, 1, 2, 4, 1000, 1000.0005f};
    const opengl::DataMapping flat = opengl::dataMapping(limits, 2);
    EXPECT_EQ(flat.origin, glm::vec3(0, 2, 0));
    EXPECT_EQ(flat.scaling[2], glm::vec4(0, 0, 1, 0));
    EXPECT_EQ(flat.scaling[3], glm::vec4(-1, -1, 0, 1));
    EXPECT_EQ(flat.scaling[0][0], 2.f);
    EXPECT_EQ(flat.scaling[1][1], 1.f);
}

// One chart font per share group, made with the group's first chart.
TEST_F(ChartInternals, ChartFontPerShareGroup) {
    EXPECT_EQ(groupOf(window)->chartFont, nullptr);
    newChart();
    const std::shared_ptr<opengl::font_impl> font = groupOf(window)->chartFont;
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isLoaded());
    newChart();
    EXPECT_EQ(groupOf(window)->chartFont, font);

    pn_window sharing = nullptr, alone = nullptr;
    ASSERT_EQ(pn_create_window(&sharing, 64, 64, "sharing", window, true),
              PN_SUCCESS);
    extraWindows.push_back(sharing);
    newChart();
    EXPECT_EQ(groupOf(sharing)->chartFont, font);

    ASSERT_EQ(pn_create_window(&alone, 64, 64, "alone", nullptr, true),
              PN_SUCCESS);
    extraWindows.push_back(alone);
    newChart();
    ASSERT_NE(groupOf(alone)->chartFont, nullptr);
    EXPECT_NE(groupOf(alone)->chartFont, font);
    EXPECT_TRUE(groupOf(alone)->chartFont->isLoaded());
    EXPECT_EQ(opengl::getChartFont(), groupOf(alone)->chartFont);
}

// One load of a font file serves a share group's window titles and chart
// text: the windows' fonts and the chart font hold one face (one atlas). A
// window of another group loads its own; a font set on a window stays its
// own, and the chart keeps its face.
TEST_F(ChartInternals, OneFontLoadServesTheGroupsTitlesAndCharts) {
    auto faceOf = [](pn_window w) {
        return getWindow(w)->impl()->getFont()->loadedFace();
    };
    const std::shared_ptr<const opengl::FontFace> face = faceOf(window);
    ASSERT_NE(face, nullptr);
    newChart();
    EXPECT_EQ(groupOf(window)->chartFont->loadedFace(), face);
    EXPECT_EQ(groupOf(window)->fontFaces.size(), 1u);

    pn_window sharing = nullptr, alone = nullptr;
    ASSERT_EQ(pn_create_window(&sharing, 64, 64, "sharing", window, true),
              PN_SUCCESS);
    extraWindows.push_back(sharing);
    EXPECT_EQ(faceOf(sharing), face);
    ASSERT_EQ(pn_create_window(&alone, 64, 64, "alone", nullptr, true),
              PN_SUCCESS);
    extraWindows.push_back(alone);
    ASSERT_NE(faceOf(alone), nullptr);
    EXPECT_NE(faceOf(alone), face);
    EXPECT_NE(faceOf(alone)->atlas->atlasTextureId(), 0u);

    ASSERT_EQ(pn_make_window_current(window), PN_SUCCESS);
    pn_font serif = nullptr;
    ASSERT_EQ(pn_create_font(&serif), PN_SUCCESS);
    ASSERT_EQ(pn_load_system_font(serif, "DejaVu Serif:bold"), PN_SUCCESS);
    ASSERT_EQ(pn_set_window_font(window, serif), PN_SUCCESS);
    EXPECT_EQ(getWindow(window)->impl()->getFont(), getFont(serif)->impl());
    EXPECT_NE(faceOf(window), face);
    EXPECT_EQ(groupOf(window)->chartFont->loadedFace(), face);
    EXPECT_EQ(faceOf(sharing), face);
    pn_destroy_font(serif);
}

// A plot added twice is drawn twice: with per-point alpha 0.5 a red square
// over white turns from (255, 128, 128) to (255, 64, 64).
TEST_F(ChartInternals, RenderableAddedTwiceIsDrawnTwice) {
    pn_chart c = nullptr;
    ASSERT_EQ(pn_create_chart(&c, PN_CHART_2D), PN_SUCCESS);
    charts.push_back(c);
    ASSERT_EQ(pn_set_chart_axes_limits(c, -1, 1, -1, 1, -1, 1), PN_SUCCESS);
    ASSERT_EQ(pn_set_chart_legend_position(c, 5, 5), PN_SUCCESS);
    pn_plot p = nullptr;
    ASSERT_EQ(pn_add_plot_to_chart(&p, c, 1, PN_FLOAT, PN_PLOT_SCATTER,
                                   PN_MARKER_SQUARE),
              PN_SUCCESS);
    plots.push_back(p);
    ASSERT_EQ(pn_set_plot_color(p, 1, 0, 0, 1), PN_SUCCESS);
    ASSERT_EQ(pn_set_plot_marker_size(p, 30), PN_SUCCESS);
    unsigned vbo = 0, abo = 0;
    const float point[2] = {0, 0};
    const float alpha = 0.5f;
    ASSERT_EQ(pn_get_plot_vertex_buffer(&vbo, p), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(vbo, sizeof point, point), PN_SUCCESS);
    ASSERT_EQ(pn_get_plot_alpha_buffer(&abo, p), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(abo, sizeof alpha, &alpha), PN_SUCCESS);

    auto centre = [&](const char* name) {
        EXPECT_EQ(pn_draw_chart(window, c), PN_SUCCESS);
        const std::string path = tempPath(name);
        EXPECT_EQ(pn_save_window_framebuffer(path.c_str(), window),
                  PN_SUCCESS);
        const Picture picture = Picture::load(path);
        // The plot area's centre is at (134, 95.5) up from the bottom;
        // sampled off the grid lines through it.
        return picture.at(139, picture.height() - 1 - 100);
    };
    const auto once = centre("once.png");
    EXPECT_TRUE(near(once, 255, 128, 128, 12)) << once.r << "," << once.g;
    getChart(c)->impl()->addRenderable(getPlot(p)->impl());
    EXPECT_EQ(getChart(c)->impl()->renderableCount(), 2u);
    const auto twice = centre("twice.png");
    EXPECT_TRUE(near(twice, 255, 64, 64, 12)) << twice.r << "," << twice.g;
}

// The labels, titles and legend lines are laid out, and their quads sent
// to OpenGL, when something they show changes, not on every frame: limits,
// titles, the legend anchor, a renderable added, a legend text, the
// viewport's size. A new colour of a renderable needs no new layout. The
// labels and titles of 3D charts (which have no legend) likewise.
TEST_F(ChartInternals, TextIsLaidOutOnlyWhenItChanges) {
    for (const pn_chart_type type : {PN_CHART_2D, PN_CHART_3D}) {
        SCOPED_TRACE(type == PN_CHART_2D ? "2D" : "3D");
        pn_chart c = nullptr;
        ASSERT_EQ(pn_create_chart(&c, type), PN_SUCCESS);
        charts.push_back(c);
        const opengl::AbstractChart& chart = *getChart(c)->impl();
        auto uploadsAfter = [&](const char* step, int w, int h) {
            SCOPED_TRACE(step);
            EXPECT_EQ(pn_render_chart(window, c, 0, 0, w, h), PN_SUCCESS);
            EXPECT_EQ(pn_render_chart(window, c, 0, 0, w, h), PN_SUCCESS);
            return chart.textBlock().uploadCount();
        };
        EXPECT_EQ(uploadsAfter("first frames", 200, 150), 1u);
        EXPECT_EQ(uploadsAfter("nothing changed", 200, 150), 1u);

        ASSERT_EQ(pn_set_chart_axes_limits(c, 0, 2, 0, 2, 0, 1), PN_SUCCESS);
        EXPECT_EQ(uploadsAfter("limits", 200, 150), 2u);
        ASSERT_EQ(pn_set_chart_axes_titles(c, "x", "y", "z"), PN_SUCCESS);
        EXPECT_EQ(uploadsAfter("titles", 200, 150), 3u);
        EXPECT_EQ(uploadsAfter("viewport", 180, 150), 4u);
        EXPECT_EQ(uploadsAfter("nothing changed since", 180, 150), 4u);
        if (type == PN_CHART_3D) {
            // One run, all black: labels and titles.
            EXPECT_EQ(chart.textBlock().runCount(), 1u);
            continue;
        }

        ASSERT_EQ(pn_set_chart_legend_position(c, 0.1f, 0.2f), PN_SUCCESS);
        EXPECT_EQ(uploadsAfter("legend anchor", 180, 150), 5u);
        pn_plot p = nullptr;
        ASSERT_EQ(pn_add_plot_to_chart(&p, c, 2, PN_FLOAT, PN_PLOT_LINE,
                                       PN_MARKER_NONE),
                  PN_SUCCESS);
        plots.push_back(p);
        EXPECT_EQ(uploadsAfter("renderable added", 180, 150), 6u);
        ASSERT_EQ(pn_set_plot_legend(p, "sine"), PN_SUCCESS);
        EXPECT_EQ(uploadsAfter("legend text", 180, 150), 7u);
        ASSERT_EQ(pn_set_plot_color(p, 0, 0, 1, 1), PN_SUCCESS);
        EXPECT_EQ(uploadsAfter("colour", 180, 150), 7u);
        // Run 0 holds the black texts, run 1 the plot's legend line.
        EXPECT_EQ(chart.textBlock().runCount(), 2u);
    }
}


// 3D charts ----------------------------------------------------------------

TEST_F(ChartInternals, New3DChart) {
    auto& chart = dynamic_cast<opengl::chart3d_impl&>(newChart(PN_CHART_3D));
    const Labels zeros(9, "0.00");
    EXPECT_EQ(chart.getXLabels(), zeros);
    EXPECT_EQ(chart.getYLabels(), zeros);
    EXPECT_EQ(chart.getZLabels(), zeros);
    for (int margin : {chart.getLeftMargin(), chart.getEffectiveLeftMargin(),
                       chart.getRightMargin(), chart.getTopMargin(),
                       chart.getBottomMargin()})
        EXPECT_EQ(margin, 32);
    EXPECT_EQ(chart.getZTitle(), "Z-Axis");

    chart.setAxesLimits(-1, 1, 10, 2, 0, 8);
    EXPECT_EQ(chart.getZLabels(), (Labels{"4.00", "3.00", "5.00", "2.00",
                                          "6.00", "1.00", "7.00", "0.00",
                                          "8.00"}));
    EXPECT_EQ(chart.getYLabels()[1], "7.00");
    EXPECT_EQ(chart.getXLabels()[1], "-0.25");
    EXPECT_EQ(chart.getEffectiveLeftMargin(), 32);
}

// The labels and titles of a 3D chart as laid out for viewports from 480
// to 1200 pixels, with labels of 4 to 8 characters: 27 labels and three
// titles, each whole inside the viewport, two pixels or more from every
// other text (a title four), also where the ticks of an axis lie closer
// than a line of text. Where the X and Y ticks lie too close for their
// labels even a line apart, every other one of them is shown.
TEST_F(ChartInternals, TextsOf3DChartsLieApartInsideTheViewport) {
    const struct {
        int w, h;
        size_t thinnedFrom;  // label length from which X and Y are thinned
    } viewports[] = {{600, 600, 99},  {800, 800, 99}, {1200, 1200, 99},
                     {672, 616, 99},  {480, 440, 4},  {500, 500, 5}};
    const float limits[][2] = {
        {0, 1}, {-1, 1}, {100, 900}, {1000, 9000}, {-9000, -1000}};
    pn_chart c = nullptr;
    ASSERT_EQ(pn_create_chart(&c, PN_CHART_3D), PN_SUCCESS);
    charts.push_back(c);
    ASSERT_EQ(pn_set_chart_axes_titles(c, "easting (m)", "northing (m)",
                                       "sin(x) cos(y)"),
              PN_SUCCESS);
    auto& chart = dynamic_cast<opengl::chart3d_impl&>(*getChart(c)->impl());
    for (const auto& v : viewports) {
        for (const auto& l : limits) {
            SCOPED_TRACE(testing::Message() << v.w << " x " << v.h << ", "
                                            << l[0] << ".." << l[1]);
            ASSERT_EQ(pn_set_chart_axes_limits(c, l[0], l[1], l[0], l[1],
                                               l[0], l[1]),
                      PN_SUCCESS);
            ASSERT_EQ(pn_render_chart(window, c, 0, 0, v.w, v.h), PN_SUCCESS);
            // As the draw laid them out.
            std::vector<opengl::font_impl::InkBox> ink;
            for (const auto& t : chart.layOut(v.w, v.h)) ink.push_back(t.ink);
            const size_t length = chart.getXLabels()[1].size();
            ASSERT_EQ(ink.size(), length >= v.thinnedFrom ? 22u : 30u);
            for (size_t i = 0; i < ink.size(); ++i) {
                SCOPED_TRACE(i);
                const auto& a = ink[i];
                EXPECT_FALSE(a.empty());
                EXPECT_GE(a.left, 0.f);
                EXPECT_GE(a.bottom, 0.f);
                EXPECT_LE(a.right, static_cast<float>(v.w));
                EXPECT_LE(a.top, static_cast<float>(v.h));
                for (size_t j = i + 1; j < ink.size(); ++j) {
                    const auto& b = ink[j];
                    const float gap = j >= ink.size() - 3 ? 4.f : 2.f;
                    EXPECT_TRUE(a.right + gap <= b.left ||
                                b.right + gap <= a.left ||
                                a.top + gap <= b.bottom ||
                                b.top + gap <= a.bottom)
                        << "texts " << i << " and " << j;
                }
            }
        }
    }
}

// Where the text of a 3D chart goes, decided for viewports from windows of
// 300 to 1600 pixels and the cells of grids in a 1200-pixel window, with
// short and long titles and limits whose labels run from 4 characters to
// exponents: every text whole inside its viewport with a margin, clear of
// the other texts and of the axis lines and ticks as the scene is drawn
// (shrunk about the viewport's centre by the chart's scale); each label
// beside its own tick; labels left out only by halves of an axis, and the
// scene never shrunk below half its size. Where the text fits beside the
// box, the box keeps its place.
TEST_F(ChartInternals, TextOf3DChartsMakesRoomForItself) {
    struct Viewport {
        const char* name;
        int w, h;
        bool roomy;  // default titles and short labels fit beside the box
    };
    // A cell of a rows x columns grid of a 1200-pixel window draws into the
    // cell less 2% of it at the left, right and bottom and 6% at the top
    // and bottom.
    auto cell = [](const char* name, int rows, int columns) {
        const int w = 1200 / columns, h = 1200 / rows;
        return Viewport{name, w - 2 * static_cast<int>(0.02f * w),
                        h - 2 * static_cast<int>(0.06f * h), false};
    };
    const Viewport viewports[] = {
        {"300", 300, 300, false},       {"450", 450, 450, false},
        {"600", 600, 600, true},        {"800", 800, 800, true},
        {"1000", 1000, 1000, true},     {"1600x400", 1600, 400, false},
        {"400x1600", 400, 1600, false}, cell("2x2 cell", 2, 2),
        cell("1x3 cell", 1, 3),         cell("4x4 cell", 4, 4),
    };
    const char* const longTitles[3] = {
        "easting of the survey points (metres) 1", 
        "northing of the survey points (metres)2",
        "depth below the datum of the survey (m)"};
    const char* const shortTitles[3] = {"X-Axis", "Y-Axis", "Z-Axis"};
    // A new chart's limits (0 to 0), and limits whose labels have 5 to 10
    // characters or exponents.
    const float limits[][2] = {{0, 0},
                               {-1, 1},
                               {1e-6f, 2e-6f},
                               {-123456.7f, 987654.3f},
                               {1e-30f, 2e-30f}};

    pn_chart c = nullptr;
    ASSERT_EQ(pn_create_chart(&c, PN_CHART_3D), PN_SUCCESS);
    charts.push_back(c);
    auto& chart = dynamic_cast<opengl::chart3d_impl&>(*getChart(c)->impl());
    for (const Viewport& v : viewports) {
        for (const auto* titles : {shortTitles, longTitles}) {
            for (const auto& l : limits) {
                SCOPED_TRACE(testing::Message()
                             << v.name << " (" << v.w << " x " << v.h
                             << "), titles of " << std::strlen(titles[0])
                             << ", limits " << l[0] << ".." << l[1]);
                ASSERT_EQ(pn_set_chart_axes_titles(c, titles[0], titles[1],
                                                   titles[2]),
                          PN_SUCCESS);
                ASSERT_EQ(pn_set_chart_axes_limits(c, l[0], l[1], l[0], l[1],
                                                   l[0], l[1]),
                          PN_SUCCESS);
                const bool defaults = titles == shortTitles && l[0] == l[1];
                const auto& texts = chart.layOut(v.w, v.h);
                const float k = chart.sceneScale();
                EXPECT_GE(k, 0.5f);
                EXPECT_LE(k, 1.f);

                // The box as drawn: its lines and tick bars in pixels.
                auto at = [&](float x, float y, float z) {
                    const glm::vec4 q = chart.sceneTransform() *
                                        glm::vec4(x, y, z, 1.f);
                    return glm::vec2((q.x / q.w + 1.f) * 0.5f * v.w,
                                     (q.y / q.w + 1.f) * 0.5f * v.h);
                };
                const glm::vec2 ends[3][2] = {
                    {at(-1, -1, -1), at(1, -1, -1)},  // X
                    {at(1, -1, -1), at(1, 1, -1)},    // Y
                    {at(-1, -1, 1), at(-1, -1, -1)}}; // Z
                auto tickOf = [&](int axis, int step) {
                    const float d = 0.25f * static_cast<float>(step);
                    return axis == 0   ? at(d, -1, -1)
                           : axis == 1 ? at(1, d, -1)
                                       : at(-1, -1, d);
                };
                using Ink = opengl::font_impl::InkBox;
                auto near = [](const Ink& a, const Ink& b, float gap) {
                    return a.left < b.right + gap && b.left < a.right + gap &&
                           a.bottom < b.top + gap && b.bottom < a.top + gap;
                };
                auto onLine = [&](const Ink& box, glm::vec2 a, glm::vec2 b) {
                    const float length = glm::length(b - a);
                    for (float t = 0; t <= length; t += 0.25f) {
                        const glm::vec2 p = a + (b - a) * (t / length);
                        if (near(box, Ink{p.x, p.x, p.y, p.y}, 1.f))
                            return true;
                    }
                    return false;
                };

                int shown[3] = {0, 0, 0}, titled = 0;
                for (size_t i = 0; i < texts.size(); ++i) {
                    const auto& t = texts[i];
                    SCOPED_TRACE(testing::Message()
                                 << (t.title ? "title " : "label ")
                                 << "XYZ"[t.axis] << " " << t.step << " \""
                                 << *t.text << "\"");
                    const Ink& a = t.ink;
                    ASSERT_FALSE(a.empty());
                    EXPECT_GE(a.left, 2.f);
                    EXPECT_GE(a.bottom, 2.f);
                    EXPECT_LE(a.right, v.w - 2.f);
                    EXPECT_LE(a.top, v.h - 2.f);
                    for (size_t j = i + 1; j < texts.size(); ++j) {
                        EXPECT_FALSE(near(a, texts[j].ink, 2.f))
                            << "over \"" << *texts[j].text << "\"";
                    }
                    for (int axis = 0; axis < 3; ++axis) {
                        EXPECT_FALSE(onLine(a, ends[axis][0], ends[axis][1]))
                            << "XYZ"[axis] << " line";
                        for (int step = -4; step <= 4; ++step) {
                            const glm::vec2 m = tickOf(axis, step);
                            // A Z tick lies across, the others upright.
                            const Ink bar =
                                axis == 2 ? Ink{m.x - 5, m.x + 5, m.y - 1.2f,
                                                m.y + 1.2f}
                                          : Ink{m.x - 1.2f, m.x + 1.2f,
                                                m.y - 5, m.y + 5};
                            EXPECT_FALSE(near(a, bar, 1.f))
                                << "XYZ"[axis] << " tick " << step;
                        }
                    }
                    if (t.title) {
                        ++titled;
                        continue;
                    }
                    ++shown[t.axis];
                    // Beside its own tick: Z labels end left of it at its
                    // height, X labels end at it below, Y labels start at
                    // it below; nearer to it than half the way to the next.
                    const glm::vec2 m = tickOf(t.axis, t.step);
                    const glm::vec2 next = tickOf(t.axis, t.step < 4 ? t.step + 1
                                                                     : t.step - 1);
                    const float spacing = glm::length(next - m);
                    if (t.axis == 2) {
                        EXPECT_LT(a.right, m.x - 5);
                        EXPECT_GT(a.right, m.x - 5 - 24);
                        EXPECT_LT(std::fabs(0.5f * (a.bottom + a.top) - m.y),
                                  0.5f * spacing);
                    } else {
                        const float end = t.axis == 0 ? a.right : a.left;
                        EXPECT_LT(std::fabs(end - m.x), 6.f);
                        EXPECT_LT(std::fabs(end - m.x),
                                  0.5f * std::fabs(next.x - m.x) + 2.f);
                        EXPECT_LT(a.top, m.y - 5);
                        EXPECT_GT(a.top, m.y - 5 - 40);
                    }
                }
                // Whole axes, or every 2nd, 4th or 8th label: a tick in
                // two, four or eight, the ends among them. Only a scene at
                // its smallest leaves out labels that do not fit there.
                if (k > 0.5f) {
                    for (int axis = 0; axis < 3; ++axis) {
                        EXPECT_TRUE(shown[axis] == 9 || shown[axis] == 5 ||
                                    shown[axis] == 3 || shown[axis] == 2)
                            << "XYZ"[axis] << " labels " << shown[axis];
                    }
                }
                // Where the text fits beside the box, the box stays.
                if (v.roomy && (defaults || l[0] == -1) &&
                    titles == shortTitles) {
                    EXPECT_EQ(k, 1.f);
                    EXPECT_EQ(texts.size(), 30u);
                }
                // Even a 4 x 4 grid's cell shows every title and every Z
                // label of a new chart, and every other X and Y label:
                // their ticks lie 15 pixels apart across and 6 down, less
                // than a label's width and height.
                if (std::strcmp(v.name, "4x4 cell") == 0 && defaults) {
                    EXPECT_EQ(titled, 3);
                    EXPECT_EQ(shown[2], 9);
                    EXPECT_EQ(shown[0], 5);
                    EXPECT_EQ(shown[1], 5);
                }
            }
        }
    }
}

// The decoration buffer: three axis lines, nine ticks on each, and the grid
// of 9 + 9 lines on each of the three back faces; 141 vertices.
TEST_F(ChartInternals, DecorationOf3DCharts) {
    const opengl::Decoration& d = newChart(PN_CHART_3D).getDecoration();
    const struct {
        const char* part;
        opengl::DrawRange range;
        int first;
        int count;
    } parts[] = {{"axis lines", d.border, 0, 6},  {"Z ticks", d.ticks[2], 6, 9},
                 {"Y ticks", d.ticks[1], 15, 9},  {"X ticks", d.ticks[0], 24, 9},
                 {"grid", d.grid, 33, 108}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.part);
        EXPECT_EQ(part.range.first, part.first);
        EXPECT_EQ(part.range.count, part.count);
    }
    EXPECT_EQ(d.grid.first + d.grid.count, 141);
}

// The fixed view: where the box's corners, the middles of its lines and
// the cube's centre land in normalised device coordinates; the renderables'
// transform is the same view without the turn of the axes, which each
// renderable adds itself.
TEST_F(ChartInternals, FixedViewOf3DCharts) {
    const glm::mat4& pvm = opengl::chart3d_impl::decorationTransform();
    const struct {
        glm::vec3 point;
        float x, y;
    } cases[] = {{{-1, -1, 1}, -0.80812f, 0.63104f},
                 {{-1, -1, -1}, -0.80812f, -0.37862f},
                 {{1, -1, -1}, 0.f, -0.75724f},
                 {{1, 1, -1}, 0.80812f, -0.37862f},
                 {{-1, -1, 0}, -0.80812f, 0.12621f},
                 {{1, 0, -1}, 0.40406f, -0.56793f},
                 {{0, -1, -1}, -0.40406f, -0.56793f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y
                                        << ", " << c.point.z);
        const glm::vec4 ndc = pvm * glm::vec4(c.point, 1.f);
        EXPECT_NEAR(ndc.x / ndc.w, c.x, 1e-5);
        EXPECT_NEAR(ndc.y / ndc.w, c.y, 1e-5);
        EXPECT_GT(ndc.z / ndc.w, -1.f);  // inside the depth range
        EXPECT_LT(ndc.z / ndc.w, 1.f);
    }
    const glm::mat4 same =
        opengl::chart3d_impl::renderableTransform(glm::mat4(1.f)) *
        opengl::MODEL;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(same[col][row], pvm[col][row], 1e-7);
    // The projection's diagonal and depth translation.
    const glm::mat4 view = opengl::chart3d_impl::renderableTransform(
        glm::mat4(1.f));
    const glm::mat4 projection =
        view * glm::inverse(glm::lookAtRH(glm::vec3(-1.f, 0.5f, 1.f),
                                          glm::vec3(1.f, -1.f, -1.f),
                                          glm::vec3(0.f, 1.f, 0.f)));
    EXPECT_NEAR(projection[0][0], 0.5714286f, 1e-6);
    EXPECT_NEAR(projection[1][1], 0.5714286f, 1e-6);
    EXPECT_NEAR(projection[2][2], -0.0019999980f, 1e-8);
    EXPECT_NEAR(projection[3][2], -0.99999803f, 1e-6);
}

// Dragging in the window's cell turns (right button) or zooms (left button
// with Ctrl) a 3D chart's plot or 3D scatter: its red marker moves, and
// every other pixel of the frame (the box, grid, ticks, labels and titles)
// stays as it was.
TEST(Chart3DMouse, TurningAndZoomingMoveThePlotNotTheBox) {
    const struct {
        const char* what;
        int button, mods;
        int drags;
        float x0, y0, x1, y1;  // each drag, in screen units
        bool scatter3;         // the marker of a 3D scatter, not of a plot
    } cases[] = {
        {"turn", GLFW_MOUSE_BUTTON_RIGHT, 0, 1, 300, 300, 360, 280, false},
        {"zoom", GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_CONTROL, 10, 300, 550, 300,
         50, false},
        {"turn scatter", GLFW_MOUSE_BUTTON_RIGHT, 0, 1, 300, 300, 360, 280,
         true},
        {"zoom scatter", GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_CONTROL, 10, 300,
         550, 300, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pn_window window = nullptr;
        ASSERT_EQ(pn_create_window(&window, 600, 600, "mouse", nullptr, true),
                  PN_SUCCESS);
        pn_chart chart = nullptr;
        ASSERT_EQ(pn_create_chart(&chart, PN_CHART_3D), PN_SUCCESS);
        ASSERT_EQ(pn_set_chart_axes_limits(chart, 0, 1, 0, 1, 0, 1),
                  PN_SUCCESS);
        pn_plot marker = nullptr;
        pn_surface scatter = nullptr;  // of one point, 12 pixels
        unsigned vbo = 0;
        if (c.scatter3) {
            ASSERT_EQ(pn_add_surface_to_chart(&scatter, chart, 1, 1, PN_FLOAT,
                                              PN_PLOT_SCATTER,
                                              PN_MARKER_SQUARE),
                      PN_SUCCESS);
            ASSERT_EQ(pn_set_surface_color(scatter, 1, 0, 0, 1), PN_SUCCESS);
            ASSERT_EQ(pn_get_surface_vertex_buffer(&vbo, scatter), PN_SUCCESS);
        } else {
            ASSERT_EQ(pn_add_plot_to_chart(&marker, chart, 1, PN_FLOAT,
                                           PN_PLOT_SCATTER, PN_MARKER_SQUARE),
                      PN_SUCCESS);
            ASSERT_EQ(pn_set_plot_color(marker, 1, 0, 0, 1), PN_SUCCESS);
            ASSERT_EQ(pn_set_plot_marker_size(marker, 16), PN_SUCCESS);
            ASSERT_EQ(pn_get_plot_vertex_buffer(&vbo, marker), PN_SUCCESS);
        }
        const float point[3] = {0.75f, 0.75f, 0.75f};
        ASSERT_EQ(pn_update_vertex_buffer(vbo, sizeof point, point),
                  PN_SUCCESS);

        int shot = 0;
        auto frame = [&] {
            EXPECT_EQ(pn_draw_chart(window, chart), PN_SUCCESS);
            const std::string path =
                tempPath(std::string(c.what) + std::to_string(shot++) + ".png");
            EXPECT_EQ(pn_save_window_framebuffer(path.c_str(), window),
                      PN_SUCCESS);
            return Picture::load(path);
        };
        const Picture before = frame();
        wtk::Widget& widget = *getWindow(window)->impl()->getWidget();
        for (int i = 0; i < c.drags; ++i) {
            widget.mouseButtonAt(c.button, GLFW_PRESS, c.mods, c.x0, c.y0);
            widget.cursorHandler(c.x1, c.y1);
            widget.mouseButtonAt(c.button, GLFW_RELEASE, c.mods, c.x1, c.y1);
        }
        const Picture after = frame();

        // Where the marker is red in each frame (up from the bottom), grown
        // by a few pixels for its anti-aliased rim.
        auto redBox = [](const Picture& p) {
            return plenx::test::boxOf(
                p, 0, 0, p.width(), p.height(), [](const plenx::test::Rgba& px) {
                    return px.r >= 180 && px.g <= 90 && px.b <= 90;
                });
        };
        auto holds = [](const plenx::test::Box& box, int x, int y) {
            return x >= box.left - 3 && x <= box.right + 3 && y >= box.bottom - 3 &&
                   y <= box.top + 3;
        };
        const plenx::test::Box was = redBox(before), is = redBox(after);
        ASSERT_GT(was.count, 100);
        ASSERT_GT(is.count, 100);
        const int moved = std::abs(is.left - was.left) + std::abs(is.top - was.top);
        EXPECT_GT(moved, 10);

        int differing = 0, elsewhere = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const auto a = before.at(x, y), b = after.at(x, y);
                if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
                ++differing;
                const int up = before.height() - 1 - y;
                if (!holds(was, x, up) && !holds(is, x, up)) ++elsewhere;
            }
        }
        EXPECT_GT(differing, 100);
        EXPECT_EQ(elsewhere, 0);

        EXPECT_EQ(pn_destroy_plot(marker), PN_SUCCESS);
        EXPECT_EQ(pn_destroy_surface(scatter), PN_SUCCESS);
        EXPECT_EQ(pn_destroy_chart(chart), PN_SUCCESS);
        EXPECT_EQ(pn_destroy_window(window), PN_SUCCESS);
    }
}

}  // namespace
