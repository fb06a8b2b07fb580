// Chart and plot internals that the interfaces do not show: tick labels,
// margins and the plot-area transform, titles and legend anchor as stored,
// the plot transforms, the chart font of each share group, and a renderable
// added twice.

#include <backend/chart.hpp>
#include <backend/opengl/chart_impl.hpp>
#include <backend/opengl/font_impl.hpp>
#include <backend/opengl/plot_impl.hpp>
#include <backend/plot.hpp>
#include <backend/window.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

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

    opengl::AbstractChart& newChart() {
        pn_chart c = nullptr;
        EXPECT_EQ(pn_create_chart(&c, PN_CHART_2D), PN_SUCCESS);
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
    };
    const Case cases[] = {
        {0, 8, {"4.00", "3.00", "5.00", "2.00", "6.00", "1.00", "7.00", "0.00",
                "8.00"}},
        {-1, 1, {"0.00", "-0.25", "0.25", "-0.50", "0.50", "-0.75", "0.75",
                 "-1.00", "1.00"}},
        {10, 2, {"6.00", "7.00", "5.00", "8.00", "4.00", "9.00", "3.00",
                 "10.00", "2.00"}},
        {1e6f, 2e6f, {"1500000.00", "1375000.00", "1625000.00", "1250000.00",
                      "1750000.00", "1125000.00", "1875000.00", "1000000.00",
                      "2000000.00"}},
    };
    opengl::AbstractChart& chart = newChart();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        chart.setAxesLimits(c.lo, c.hi, -c.lo, -c.hi, 0, 1);
        EXPECT_EQ(chart.getXLabels(), c.labels);
        EXPECT_EQ(chart.getYLabels().size(), 9u);
        EXPECT_TRUE(chart.getZLabels().empty());
        // Label lengths never reach the margin in pixels.
        EXPECT_EQ(chart.getEffectiveLeftMargin(), 96);
        float v[6];
        chart.getAxesLimits(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        EXPECT_EQ(v[0], c.lo);
        EXPECT_EQ(v[1], c.hi);
        EXPECT_EQ(v[2], -c.lo);
        EXPECT_EQ(v[3], -c.hi);
    }
}

TEST_F(ChartInternals, PlotAreaTransformOf800By600) {
    auto& chart = dynamic_cast<opengl::chart2d_impl&>(newChart());
    const glm::mat4 t = chart.plotAreaTransform(800, 600);
    EXPECT_FLOAT_EQ(t[0][0], 0.86375f);
    EXPECT_FLOAT_EQ(t[1][1], 0.905f);
    EXPECT_NEAR(t[3][0], 0.100411, 1e-6);
    EXPECT_NEAR(t[3][1], 0.061842, 1e-6);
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

// Limits map onto [-1, 1]; a range narrower than 0.001 is only offset.
// 3D data (x, y, z) comes out as (y, z, x).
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
         {-0.9991f, -1, 0, 1}},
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
            c.in;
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
        // The plot area's centre is at (121.16, 87.71) up from the bottom;
        // sampled off the grid lines through it.
        return picture.at(126, picture.height() - 1 - 93);
    };
    const auto once = centre("once.png");
    EXPECT_TRUE(near(once, 255, 128, 128, 12)) << once.r << "," << once.g;
    getChart(c)->impl()->addRenderable(getPlot(p)->impl());
    EXPECT_EQ(getChart(c)->impl()->renderableCount(), 2u);
    const auto twice = centre("twice.png");
    EXPECT_TRUE(near(twice, 255, 64, 64, 12)) << twice.r << "," << twice.g;
}

}  // namespace
