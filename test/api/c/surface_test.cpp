// Surfaces and 3D scatters through the C interface: buffer sizes by element
// type, buffer ids, the element types, sizes and charts refused.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using plenx::test::takeLastError;

namespace {

// A handle value no create function hands out; a refused create leaves it.
const pn_surface UNTOUCHED = reinterpret_cast<pn_surface>(0x1);

class SurfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pn_create_window(&window, 64, 64, "surface", nullptr, true),
                  PN_SUCCESS);
    }
    void TearDown() override {
        for (pn_surface s : surfaces) pn_destroy_surface(s);
        if (chart) pn_destroy_chart(chart);
        pn_destroy_window(window);
    }

    pn_window window = nullptr;
    pn_chart chart = nullptr;
    std::vector<pn_surface> surfaces;
};

// One entry per grid point in every buffer: x, y, z in the element type,
// three float colour components, one float alpha.
TEST_F(SurfaceTest, BufferSizesFollowTheGridAndTheType) {
    struct Case {
        unsigned xPoints, yPoints;
        pn_dtype type;
        int plotType;
        unsigned vertexBytes, colorBytes, alphaBytes;
    };
    const Case cases[] = {
        {5, 4, PN_UNSIGNED_CHAR, PN_PLOT_SURFACE, 60, 240, 80},
        {5, 4, PN_SHORT, PN_PLOT_SURFACE, 120, 240, 80},
        {5, 4, PN_UNSIGNED_SHORT, PN_PLOT_SCATTER, 120, 240, 80},
        {5, 4, PN_INT, PN_PLOT_SCATTER, 240, 240, 80},
        {5, 4, PN_UNSIGNED_INT, PN_PLOT_LINE, 240, 240, 80},
        {5, 4, PN_FLOAT, PN_PLOT_SURFACE, 240, 240, 80},
        {1, 100, PN_FLOAT, PN_PLOT_SCATTER, 1200, 1200, 400},
        {100, 1, PN_FLOAT, PN_PLOT_SURFACE, 1200, 1200, 400},
        {0, 7, PN_FLOAT, PN_PLOT_SURFACE, 0, 0, 0},
        // Rows of more than 65535 points.
        {2, 70000, PN_FLOAT, PN_PLOT_SURFACE, 1680000, 1680000, 560000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xPoints << " x " << c.yPoints
                                        << ", type " << c.type << ", plot "
                                        << c.plotType);
        pn_surface s = nullptr;
        ASSERT_EQ(pn_create_surface(&s, c.xPoints, c.yPoints, c.type,
                                    static_cast<pn_plot_type>(c.plotType),
                                    PN_MARKER_CIRCLE),
                  PN_SUCCESS)
            << takeLastError();
        surfaces.push_back(s);
        unsigned vertex = 1, color = 1, alpha = 1;
        EXPECT_EQ(pn_get_surface_vertex_buffer_size(&vertex, s), PN_SUCCESS);
        EXPECT_EQ(pn_get_surface_color_buffer_size(&color, s), PN_SUCCESS);
        EXPECT_EQ(pn_get_surface_alpha_buffer_size(&alpha, s), PN_SUCCESS);
        EXPECT_EQ(vertex, c.vertexBytes);
        EXPECT_EQ(color, c.colorBytes);
        EXPECT_EQ(alpha, c.alphaBytes);
    }
}

// Three distinct buffers; asking again gives the same ids.
TEST_F(SurfaceTest, BufferIdsAreDistinctAndStable) {
    pn_surface s = nullptr;
    ASSERT_EQ(pn_create_surface(&s, 3, 3, PN_FLOAT, PN_PLOT_SURFACE,
                                PN_MARKER_NONE),
              PN_SUCCESS);
    surfaces.push_back(s);
    unsigned ids[2][3] = {};
    for (auto& round : ids) {
        ASSERT_EQ(pn_get_surface_vertex_buffer(&round[0], s), PN_SUCCESS);
        ASSERT_EQ(pn_get_surface_color_buffer(&round[1], s), PN_SUCCESS);
        ASSERT_EQ(pn_get_surface_alpha_buffer(&round[2], s), PN_SUCCESS);
    }
    const std::set<unsigned> distinct(ids[0], ids[0] + 3);
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_EQ(distinct.count(0u), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ids[0][i], ids[1][i]);
}

TEST_F(SurfaceTest, CharPointsAreRefused) {
    for (pn_plot_type type : {PN_PLOT_SURFACE, PN_PLOT_SCATTER}) {
        SCOPED_TRACE(type);
        pn_surface s = UNTOUCHED;
        EXPECT_EQ(pn_create_surface(&s, 4, 4, PN_CHAR, type, PN_MARKER_NONE),
                  PN_ERR_INVALID_TYPE);
        EXPECT_EQ(s, UNTOUCHED);
        const std::string text = takeLastError();
        EXPECT_NE(text.find("In function plenx::opengl::surface_impl::"
                            "surface_impl(unsigned int, unsigned int, "
                            "plenx::dtype, plenx::MarkerType)\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Invalid type for argument 1\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Expects the type : char\n"), std::string::npos)
            << text;
    }
}

// A grid whose buffers would need 4 GiB or more is refused before anything
// is allocated: a point count beyond 32 bits, colours (12 bytes a point)
// from 357913942 points on, and the mesh's indices (about 16 bytes a point
// for rows of one point).
TEST_F(SurfaceTest, GridsWithBuffersOf4GiBOrMoreAreRefused) {
    struct Case {
        unsigned xPoints, yPoints;
        pn_plot_type type;
    };
    const Case cases[] = {
        {65536, 65536, PN_PLOT_SURFACE},
        {65536, 65536, PN_PLOT_SCATTER},
        {4294967295u, 4294967295u, PN_PLOT_SURFACE},
        {4294967295u, 2, PN_PLOT_SCATTER},
        {357913942, 1, PN_PLOT_SCATTER},
        {2, 178956971, PN_PLOT_SURFACE},
        {268435458, 1, PN_PLOT_SURFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xPoints << " x " << c.yPoints
                                        << ", plot " << c.type);
        pn_surface s = UNTOUCHED;
        EXPECT_EQ(pn_create_surface(&s, c.xPoints, c.yPoints, PN_UNSIGNED_CHAR,
                                    c.type, PN_MARKER_POINT),
                  PN_ERR_INVALID_SIZE);
        EXPECT_EQ(s, UNTOUCHED);
        const std::string text = takeLastError();
        EXPECT_NE(text.find("Invalid dimension at index 0\n"
                            "Expected : buffer size < 4 GiB\n"),
                  std::string::npos)
            << text;
    }
}

TEST_F(SurfaceTest, TwoDimensionalChartIsRefused) {
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    pn_surface s = UNTOUCHED;
    EXPECT_EQ(pn_add_surface_to_chart(&s, chart, 4, 4, PN_FLOAT,
                                      PN_PLOT_SURFACE, PN_MARKER_NONE),
              PN_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(s, UNTOUCHED);
    const std::string text = takeLastError();
    // Four lines; only the line number is left open.
    const std::string head =
        "In function pn_err pn_add_surface_to_chart(pn_surface *, pn_chart, "
        "const unsigned int, const unsigned int, const pn_dtype, const "
        "pn_plot_type, const pn_marker_type)\n"
        "In file src/api/c/chart.cpp:";
    const std::string tail =
        "\nInvalid argument at index 5\n"
        "Expected : chrt->chartType() == PN_CHART_3D\n";
    ASSERT_GT(text.size(), head.size() + tail.size()) << text;
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    const std::string line =
        text.substr(head.size(), text.size() - head.size() - tail.size());
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos)
        << text;

    // The chart type is checked before the element type.
    EXPECT_EQ(pn_add_surface_to_chart(&s, chart, 4, 4, PN_CHAR,
                                      PN_PLOT_SURFACE, PN_MARKER_NONE),
              PN_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(s, UNTOUCHED);
    takeLastError();
}

TEST_F(SurfaceTest, DestroyAcceptsNull) {
    EXPECT_EQ(pn_destroy_surface(nullptr), PN_SUCCESS);
}

}  // namespace
