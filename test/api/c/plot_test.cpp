// Plots through the C interface: buffer sizes by element type and
// dimensions, buffer ids, and the element types and sizes refused.

#include <plenx.h>

#include <support/capi.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using plenx::test::takeLastError;

namespace {

// Each test gets its own 64 by 64 window; plots pushed into `plots`, and the chart if one was
// made, are released by TearDown.
class PlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pn_create_window(&window, 64, 64, "plot", nullptr, true),
                  PN_SUCCESS);
    }
    void TearDown() override {
        // Plots are destroyed first, then the chart, then the window: the reverse of the order in
        // which they are made.
        for (pn_plot p : plots) pn_destroy_plot(p);
        if (chart) pn_destroy_chart(chart);
        pn_destroy_window(window);
    }

    pn_window window = nullptr;
    pn_chart chart = nullptr;
    // Only handles that were actually created go here; the refusal tests keep their sentinel
    // handle out of it.
    std::vector<pn_plot> plots;
};

TEST_F(PlotTest, BufferSizesFollowTypeAndDimensions) {
    struct Case {
        pn_dtype type;
        int chartType;  // any int, as a C caller may pass
        unsigned vertexBytes;
    };
    // Each vertex size is 100 points times the dimensions times the element's bytes. For example,
    // a 3D short plot gives 100 x 3 x 2 = 600, and a 2D unsigned char plot gives 100 x 2 x 1 =
    // 200.
    const Case cases[] = {
        {PN_UNSIGNED_CHAR, PN_CHART_2D, 200}, {PN_FLOAT, PN_CHART_2D, 800},
        {PN_SHORT, PN_CHART_3D, 600},         {PN_UNSIGNED_SHORT, PN_CHART_2D, 400},
        {PN_INT, PN_CHART_3D, 1200},          {PN_UNSIGNED_INT, PN_CHART_2D, 800},
        // Any chart type other than 2 makes a 3D plot.
        {PN_FLOAT, 7, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", chart "
                                        << c.chartType);
        pn_plot p = nullptr;
        ASSERT_EQ(pn_create_plot(&p, 100, c.type,
                                 static_cast<pn_chart_type>(c.chartType),
                                 PN_PLOT_LINE, PN_MARKER_NONE),
                  PN_SUCCESS);
        // Pushed right after creation, so a failing check below still leaves the plot to TearDown.
        plots.push_back(p);
        unsigned vertex = 0, color = 0, alpha = 0, radii = 0;
        EXPECT_EQ(pn_get_plot_vertex_buffer_size(&vertex, p), PN_SUCCESS);
        EXPECT_EQ(pn_get_plot_color_buffer_size(&color, p), PN_SUCCESS);
        EXPECT_EQ(pn_get_plot_alpha_buffer_size(&alpha, p), PN_SUCCESS);
        EXPECT_EQ(pn_get_plot_radii_buffer_size(&radii, p), PN_SUCCESS);
        EXPECT_EQ(vertex, c.vertexBytes);
        // The colour, alpha and radii sizes do not vary with type or dimensions. At 12, 4 and 4
        // bytes a point, they come to 1200, 400 and 400 for 100 points.
        EXPECT_EQ(color, 1200u);
        EXPECT_EQ(alpha, 400u);
        EXPECT_EQ(radii, 400u);
    }
}

// The plot made on a chart has the chart's dimensions.
TEST_F(PlotTest, PlotOnA2DChartIsTwoDimensional) {
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    pn_plot p = nullptr;
    ASSERT_EQ(pn_add_plot_to_chart(&p, chart, 10, PN_FLOAT, PN_PLOT_SCATTER,
                                   PN_MARKER_CIRCLE),
              PN_SUCCESS);
    plots.push_back(p);
    unsigned vertex = 0;
    EXPECT_EQ(pn_get_plot_vertex_buffer_size(&vertex, p), PN_SUCCESS);
    // 10 float points of two coordinates: 10 x 2 x 4 = 80 bytes.
    EXPECT_EQ(vertex, 80u);
}

// Four distinct buffers; asking again gives the same ids.
TEST_F(PlotTest, BufferIdsAreDistinctAndStable) {
    pn_plot p = nullptr;
    ASSERT_EQ(pn_create_plot(&p, 5, PN_FLOAT, PN_CHART_2D, PN_PLOT_LINE,
                             PN_MARKER_NONE),
              PN_SUCCESS);
    plots.push_back(p);
    // Two rounds of the same four queries; the second is compared with the first to show that
    // asking again does not hand out new buffers.
    unsigned ids[2][4] = {};
    for (auto& round : ids) {
        ASSERT_EQ(pn_get_plot_vertex_buffer(&round[0], p), PN_SUCCESS);
        ASSERT_EQ(pn_get_plot_color_buffer(&round[1], p), PN_SUCCESS);
        ASSERT_EQ(pn_get_plot_alpha_buffer(&round[2], p), PN_SUCCESS);
        ASSERT_EQ(pn_get_plot_radii_buffer(&round[3], p), PN_SUCCESS);
    }
    const std::set<unsigned> distinct(ids[0], ids[0] + 4);
    EXPECT_EQ(distinct.size(), 4u);
    // Zero is the OpenGL name for no buffer, so none of the four ids may be zero.
    EXPECT_EQ(distinct.count(0u), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ids[0][i], ids[1][i]);
}

TEST_F(PlotTest, CharPointsAreRefused) {
    // The handle starts as a non-null sentinel, so the check after the call shows that a refused
    // create leaves the caller's handle unwritten.
    pn_plot p = reinterpret_cast<pn_plot>(0x1);
    EXPECT_EQ(pn_create_plot(&p, 10, PN_CHAR, PN_CHART_2D, PN_PLOT_LINE,
                             PN_MARKER_NONE),
              PN_ERR_INVALID_TYPE);
    EXPECT_EQ(p, reinterpret_cast<pn_plot>(0x1));
    const std::string text = takeLastError();
    EXPECT_NE(text.find("In function plenx::opengl::plot_impl::plot_impl("
                        "const uint, const plenx::dtype, const "
                        "plenx::PlotType, const plenx::MarkerType, const "
                        "int)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Invalid type for argument 1\n"), std::string::npos);
    EXPECT_NE(text.find("Expects the type : char\n"), std::string::npos);

    // The chart is held in the fixture member, so TearDown destroys it even when a later
    // expectation fails.
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    EXPECT_EQ(pn_add_plot_to_chart(&p, chart, 10, PN_CHAR, PN_PLOT_LINE,
                                   PN_MARKER_NONE),
              PN_ERR_INVALID_TYPE);
    EXPECT_EQ(p, reinterpret_cast<pn_plot>(0x1));
}

// A plot whose colour buffer (12 bytes a point) would need 4 GiB or more
// is refused before anything is allocated, rather than reporting a
// truncated size. 357913942 points is the first count over the limit.
TEST_F(PlotTest, BuffersOf4GiBOrMoreAreRefused) {
    struct Case {
        unsigned points;
        pn_chart_type chartType;
    };
    // 357913941 x 12 = 4294967292 still fits under 4 GiB (4294967296), while 357913942 x 12 =
    // 4294967304 does not. A 2D float vertex buffer of the same count needs only 8 bytes a point,
    // so the colour buffer alone crosses the limit.
    const Case cases[] = {
        {357913942u, PN_CHART_2D}, {357913942u, PN_CHART_3D},
        {4000000000u, PN_CHART_2D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        pn_plot p = reinterpret_cast<pn_plot>(0x1);
        EXPECT_EQ(pn_create_plot(&p, c.points, PN_FLOAT, c.chartType,
                                 PN_PLOT_LINE, PN_MARKER_NONE),
                  PN_ERR_INVALID_SIZE);
        EXPECT_EQ(p, reinterpret_cast<pn_plot>(0x1));
        const std::string text = takeLastError();
        // Both lines are matched together, so the dimension index and the expected bound must
        // appear in this order in the error text.
        EXPECT_NE(text.find("Invalid dimension at index 0\n"
                            "Expected : buffer size < 4 GiB\n"),
                  std::string::npos)
            << text;
    }
}

}  // namespace
