// Surfaces and 3D scatters through the C interface: buffer sizes by element
// type, buffer ids, the element types, sizes and charts refused; and
// pictures of them on 3D charts: colours by height and per point, one
// marker per grid point, one surface in two windows that share objects.

#include <support/capi.hpp>
#include <support/chart_area.hpp>
#include <support/picture.hpp>
#include <support/scene.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using plenx::test::anyNear;
using plenx::test::Box;
using plenx::test::boxOf;
using plenx::test::near;
using plenx::test::pendingGLError;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::takeLastError;
using plenx::test::up;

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

// Pictures on 3D charts ------------------------------------------------------

// A point in pixels, up from the bottom of the picture.
struct Point {
    double x, y;
};

// Where the fixed view of a 3D chart puts a point of its cube, given on
// [-1, 1] along the chart's x, y and z, in pixels of a w x w viewport: the
// corner (-1, -1, -1) lands at (-0.80812, -0.37862) in normalised device
// coordinates; one unit along x moves (0.40406, -0.18931), along y
// (0.40406, 0.18931) and along z (0, 0.50483).
Point pixelOf(double x, double y, double z, int w) {
    const double nx = -0.80812 + 0.40406 * (x + 1) + 0.40406 * (y + 1);
    const double ny = -0.37862 - 0.18931 * (x + 1) + 0.18931 * (y + 1) +
                      0.50483 * (z + 1);
    return {(nx + 1) * 0.5 * w, (ny + 1) * 0.5 * w};
}

// The same for a data point of a chart whose limits are [0, 1] each way.
Point pixelOfData(double x, double y, double z, int w) {
    return pixelOf(2 * x - 1, 2 * y - 1, 2 * z - 1, w);
}

bool isRed(const Rgba& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isCyan(const Rgba& c) { return near(c, 0, 255, 255, 40); }

constexpr int SIDE = 600;

class SurfacePictureTest : public plenx::test::Scene {
  protected:
    pn_window open(pn_window share = nullptr) {
        return Scene::open(SIDE, SIDE, share);
    }

    // A float grid of rows x rowLength points (x, y, z) on the chart, the
    // points given row after row.
    pn_surface grid(pn_chart chart, unsigned rows, unsigned rowLength,
                    const std::vector<float>& xyz,
                    pn_plot_type type = PN_PLOT_SURFACE,
                    pn_marker_type marker = PN_MARKER_NONE) {
        pn_surface s = nullptr;
        EXPECT_EQ(pn_add_surface_to_chart(&s, chart, rows, rowLength,
                                          PN_FLOAT, type, marker),
                  PN_SUCCESS)
            << takeLastError();
        surfaces.push_back(s);
        EXPECT_EQ(xyz.size(), 3u * rows * rowLength);
        fill(s, pn_get_surface_vertex_buffer, xyz);
        return s;
    }
};

// A level square of 3 x 3 points at mid height, x and y from 0.2 to 0.8.
std::vector<float> levelSquare() {
    std::vector<float> xyz;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            xyz.insert(xyz.end(), {0.2f + 0.3f * r, 0.2f + 0.3f * c, 0.5f});
    return xyz;
}

// Inside points of the level square, off its grid lines.
const double INSIDE[][2] = {
    {0.3, 0.3}, {0.5, 0.45}, {0.7, 0.65}, {0.35, 0.7}, {0.65, 0.3}};

// Without per-point colours a surface takes the hue of its height, from red
// at the chart's z maximum round the colour circle to red at its minimum: a
// level one at mid height is cyan all over; one rising along x from the
// bottom of the box to its top runs magenta, blue, cyan, green and yellow
// at the sixths of the way up, and is red at both ends.
TEST_F(SurfacePictureTest, ColouredByHeight) {
    {
        SCOPED_TRACE("level at mid height");
        pn_window window = open();
        pn_chart chart = chart3d();
        grid(chart, 3, 3, levelSquare());
        const Picture p = draw(window, chart);
        for (const auto& at : INSIDE) {
            SCOPED_TRACE(testing::Message() << at[0] << ", " << at[1]);
            const Point q = pixelOfData(at[0], at[1], 0.5, SIDE);
            EXPECT_TRUE(isCyan(up(p, q.x, q.y))) << up(p, q.x, q.y).r;
        }
        // Outside the square: the white of the box.
        const Point out = pixelOfData(0.1, 0.5, 0.5, SIDE);
        EXPECT_TRUE(near(up(p, out.x, out.y), 255, 255, 255, 4));
    }
    {
        SCOPED_TRACE("tilted, z = x");
        pn_window window = open();
        pn_chart chart = chart3d();
        // Two rows: x = 0 at the bottom of the box, x = 1 at its top.
        grid(chart, 2, 2, {0, 0.25f, 0, 0, 0.75f, 0, 1, 0.25f, 1, 1, 0.75f, 1});
        const Picture p = draw(window, chart);
        const struct {
            double up;  // fraction of the way up, = x
            int r, g, b;
        } cases[] = {{0.03, 255, 0, 0},     {1.0 / 6, 255, 0, 255},
                     {1.0 / 3, 0, 0, 255},  {0.5, 0, 255, 255},
                     {2.0 / 3, 0, 255, 0},  {5.0 / 6, 255, 255, 0},
                     {0.97, 255, 0, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.up);
            for (double y : {0.4, 0.6}) {
                const Point q = pixelOfData(c.up, y, c.up, SIDE);
                EXPECT_TRUE(anyNear(p, q.x, q.y, 1, [&](const Rgba& px) {
                    return near(px, c.r, c.g, c.b, 50);
                }));
            }
        }
    }
}

// Per-point colours and alphas count once their buffer ids are asked for:
// until then the level square is cyan; with its first row red and its last
// blue it runs from red to blue through purple; with alphas of a half it
// lets the white behind it through.
TEST_F(SurfacePictureTest, PerPointColoursAndAlphasOnceAskedFor) {
    pn_window window = open();
    pn_chart chart = chart3d();
    pn_surface s = grid(chart, 3, 3, levelSquare());
    const Point nearFirst = pixelOfData(0.22, 0.5, 0.5, SIDE);
    const Point middle = pixelOfData(0.5, 0.45, 0.5, SIDE);
    const Point nearLast = pixelOfData(0.78, 0.5, 0.5, SIDE);

    unsigned bytes = 0;
    ASSERT_EQ(pn_get_surface_color_buffer_size(&bytes, s), PN_SUCCESS);
    ASSERT_EQ(bytes, 108u);
    Picture p = draw(window, chart);
    EXPECT_TRUE(isCyan(up(p, nearFirst.x, nearFirst.y)));
    EXPECT_TRUE(isCyan(up(p, middle.x, middle.y)));

    std::vector<float> colours;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            colours.insert(colours.end(), {r == 0 ? 1.f : r == 1 ? 0.5f : 0.f,
                                           0.f, r == 0 ? 0.f : r == 1 ? 0.5f : 1.f});
    fill(s, pn_get_surface_color_buffer, colours);
    p = draw(window, chart);
    EXPECT_TRUE(anyNear(p, nearFirst.x, nearFirst.y, 1, [](const Rgba& c) {
        return near(c, 255, 0, 0, 40);
    }));
    EXPECT_TRUE(anyNear(p, middle.x, middle.y, 1, [](const Rgba& c) {
        return near(c, 128, 0, 128, 40);
    }));
    EXPECT_TRUE(anyNear(p, nearLast.x, nearLast.y, 1, [](const Rgba& c) {
        return near(c, 0, 0, 255, 40);
    }));

    fill(s, pn_get_surface_alpha_buffer, std::vector<float>(9, 0.5f));
    p = draw(window, chart);
    EXPECT_TRUE(anyNear(p, nearFirst.x, nearFirst.y, 1, [](const Rgba& c) {
        return near(c, 255, 128, 128, 40);
    }));
    EXPECT_TRUE(anyNear(p, nearLast.x, nearLast.y, 1, [](const Rgba& c) {
        return near(c, 128, 128, 255, 40);
    }));
}

// A surface larger than the chart's box is cut at the box's faces: a plane
// rising with x (z = x) over x and y from -0.5 to 1.5 shows inside the box,
// coloured by height or by its per-point colours, and nothing of it beyond
// any face, where the frame keeps the neutral greys of the chart.
TEST_F(SurfacePictureTest, CutAtTheChartsBox) {
    const struct {
        const char* name;
        bool perPointColours;
    } cases[] = {{"coloured by height", false}, {"per-point colours", true}};
    const std::vector<float> plane = {-0.5f, -0.5f, -0.5f, -0.5f, 1.5f, -0.5f,
                                      1.5f,  -0.5f, 1.5f,  1.5f,  1.5f, 1.5f};
    const double inside[][3] = {{0.5, 0.5, 0.5}, {0.2, 0.7, 0.2},
                                {0.8, 0.3, 0.8}};
    const struct {
        const char* face;
        double x, y, z;
    } beyond[] = {{"x < xmin, z < zmin", -0.25, 0.5, -0.25},
                  {"x > xmax, z > zmax", 1.25, 0.5, 1.25},
                  {"y < ymin", 0.5, -0.25, 0.5},
                  {"y > ymax", 0.5, 1.25, 0.5}};
    auto neutral = [](const Rgba& c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 40;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pn_window window = open();
        pn_chart chart = chart3d();
        pn_surface s = grid(chart, 2, 2, plane);
        if (c.perPointColours) {
            std::vector<float> red;
            for (int i = 0; i < 4; ++i) red.insert(red.end(), {1.f, 0.f, 0.f});
            fill(s, pn_get_surface_color_buffer, red);
        }
        const Picture p = draw(window, chart);
        for (const auto& at : inside) {
            SCOPED_TRACE(testing::Message() << at[0] << ", " << at[1]);
            const Point q = pixelOfData(at[0], at[1], at[2], SIDE);
            const Rgba px = up(p, q.x, q.y);
            EXPECT_FALSE(neutral(px)) << int(px.r) << " " << int(px.g) << " "
                                      << int(px.b);
            if (c.perPointColours) {
                EXPECT_TRUE(isRed(px));
            }
        }
        for (const auto& b : beyond) {
            SCOPED_TRACE(b.face);
            const Point q = pixelOfData(b.x, b.y, b.z, SIDE);
            EXPECT_TRUE(neutral(up(p, q.x, q.y)));
        }
    }
}

// Each face of the chart's box cuts on its own: six surfaces, each leaving
// the box through one face only (a level square running out past x or y
// at mid height, an upright one running out past z), show inside the box
// near that face, coloured by height or by per-point colours, and nothing
// of them beyond it. Neither surface is seen edge on, so what lies beyond
// the face would show where no part inside the box is drawn.
TEST_F(SurfacePictureTest, CutAtEachFaceOfTheBox) {
    // A square of 2 x 2 points from `from` along `u` and along `v`.
    auto square = [](const float from[3], const float u[3], const float v[3]) {
        std::vector<float> xyz;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 3; ++k)
                    xyz.push_back(from[k] + r * u[k] + c * v[k]);
        return xyz;
    };
    const struct {
        const char* face;
        float from[3], u[3], v[3];  // the surface
        double inside[3], beyond[3];
    } faces[] = {
        {"x < xmin", {-0.5f, 0.3f, 0.5f}, {1.3f, 0, 0}, {0, 0.4f, 0},
         {0.1, 0.5, 0.5}, {-0.25, 0.5, 0.5}},
        {"x > xmax", {0.2f, 0.3f, 0.5f}, {1.3f, 0, 0}, {0, 0.4f, 0},
         {0.9, 0.5, 0.5}, {1.25, 0.5, 0.5}},
        {"y < ymin", {0.3f, -0.5f, 0.5f}, {0.4f, 0, 0}, {0, 1.3f, 0},
         {0.5, 0.1, 0.5}, {0.5, -0.25, 0.5}},
        {"y > ymax", {0.3f, 0.2f, 0.5f}, {0.4f, 0, 0}, {0, 1.3f, 0},
         {0.5, 0.9, 0.5}, {0.5, 1.25, 0.5}},
        {"z < zmin", {0.5f, 0.3f, -0.5f}, {0, 0, 1.3f}, {0, 0.4f, 0},
         {0.5, 0.5, 0.1}, {0.5, 0.5, -0.25}},
        {"z > zmax", {0.5f, 0.3f, 0.2f}, {0, 0, 1.3f}, {0, 0.4f, 0},
         {0.5, 0.5, 0.9}, {0.5, 0.5, 1.25}},
    };
    auto neutral = [](const Rgba& c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 40;
    };
    pn_window window = open();
    for (bool perPointColours : {false, true}) {
        for (const auto& f : faces) {
            SCOPED_TRACE(testing::Message()
                         << f.face << (perPointColours ? ", per-point colours"
                                                       : ", coloured by height"));
            pn_chart chart = chart3d();
            pn_surface s = grid(chart, 2, 2, square(f.from, f.u, f.v));
            if (perPointColours) {
                std::vector<float> red;
                for (int i = 0; i < 4; ++i) red.insert(red.end(), {1.f, 0.f, 0.f});
                fill(s, pn_get_surface_color_buffer, red);
            }
            const Picture p = draw(window, chart);
            const Point in =
                pixelOfData(f.inside[0], f.inside[1], f.inside[2], SIDE);
            const Rgba px = up(p, in.x, in.y);
            EXPECT_FALSE(neutral(px)) << px.r << " " << px.g << " " << px.b;
            if (perPointColours) {
                EXPECT_TRUE(isRed(px));
            }
            const Point out =
                pixelOfData(f.beyond[0], f.beyond[1], f.beyond[2], SIDE);
            EXPECT_FALSE(anyNear(p, out.x, out.y, 2, [&](const Rgba& c) {
                return !neutral(c);
            }));
        }
    }
}

// Five points in a line at mid height, x from 0.2 to 0.8: as one row, as
// one column, and as the one row of a mesh (which has no area), each point
// gets one red square marker of 12 pixels, and nothing lies between them.
TEST_F(SurfacePictureTest, OneMarkerPerGridPoint) {
    const struct {
        const char* name;
        unsigned rows, rowLength;
        pn_plot_type type;
    } cases[] = {{"scatter of 1 x 5", 1, 5, PN_PLOT_SCATTER},
                 {"scatter of 5 x 1", 5, 1, PN_PLOT_SCATTER},
                 {"mesh of 1 x 5", 1, 5, PN_PLOT_SURFACE},
                 {"mesh of 5 x 1", 5, 1, PN_PLOT_SURFACE}};
    std::vector<float> xyz;
    for (int i = 0; i < 5; ++i) xyz.insert(xyz.end(), {0.2f + 0.15f * i, 0.5f, 0.5f});
    pn_window window = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pn_chart chart = chart3d();
        pn_surface s = grid(chart, c.rows, c.rowLength, xyz, c.type,
                            PN_MARKER_SQUARE);
        ASSERT_EQ(pn_set_surface_color(s, 1, 0, 0, 1), PN_SUCCESS);
        const Picture p = draw(window, chart);
        int total = 0;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const Point q = pixelOfData(0.2 + 0.15 * i, 0.5, 0.5, SIDE);
            const Box b = boxOf(p, static_cast<int>(q.x) - 12,
                                static_cast<int>(q.y) - 12,
                                static_cast<int>(q.x) + 12,
                                static_cast<int>(q.y) + 12, isRed);
            total += b.count;
            EXPECT_NEAR(b.right - b.left + 1, 12, 1);
            EXPECT_NEAR(b.top - b.bottom + 1, 12, 1);
            EXPECT_NEAR((b.left + b.right + 1) / 2.0, q.x, 1);
            EXPECT_NEAR((b.bottom + b.top + 1) / 2.0, q.y, 1);
            if (i < 4) {
                const Point gap = pixelOfData(0.275 + 0.15 * i, 0.5, 0.5, SIDE);
                EXPECT_FALSE(anyNear(p, gap.x, gap.y, 2, isRed));
            }
        }
        // No red anywhere else.
        EXPECT_EQ(boxOf(p, 0, 0, SIDE, SIDE, isRed).count, total);
    }
}

// Grids that draw nothing: a scatter without a marker type, and meshes
// without markers whose rows give no area (one row, or rows of one point).
// The frame is the empty chart's, pixel for pixel.
TEST_F(SurfacePictureTest, GridsWithNothingToDrawLeaveTheEmptyChart) {
    const struct {
        const char* name;
        unsigned rows, rowLength;
        pn_plot_type type;
    } cases[] = {{"mesh of 1 x 9", 1, 9, PN_PLOT_SURFACE},
                 {"scatter of 3 x 3 without markers", 3, 3, PN_PLOT_SCATTER},
                 {"mesh of 9 x 1", 9, 1, PN_PLOT_SURFACE}};
    pn_window window = open();
    const Picture empty = draw(window, chart3d());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pn_chart chart = chart3d();
        grid(chart, c.rows, c.rowLength, levelSquare(), c.type);
        const Picture p = draw(window, chart);
        ASSERT_EQ(p.width(), empty.width());
        int differing = 0;
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x) {
                const Rgba a = p.at(x, y), b = empty.at(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// One surface drawn in two windows that share objects: each window makes
// its own vertex array and shows the surface. Destroyed while the second
// window is current, it leaves no OpenGL error in either window, and both
// go on drawing.
TEST_F(SurfacePictureTest, DrawnInTwoSharingWindowsThenDestroyed) {
    pn_window first = open();
    pn_window second = open(first);
    pn_chart chart = chart3d();
    pn_surface s = grid(chart, 3, 3, levelSquare(), PN_PLOT_SURFACE,
                        PN_MARKER_CIRCLE);
    const Point centre = pixelOfData(0.5, 0.45, 0.5, SIDE);
    for (pn_window w : {first, second}) {
        SCOPED_TRACE(w == first ? "first window" : "second window");
        const Picture p = draw(w, chart);
        EXPECT_TRUE(isCyan(up(p, centre.x, centre.y)));
    }
    ASSERT_EQ(pn_make_window_current(second), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_surface(s), PN_SUCCESS);
    surfaces.clear();
    EXPECT_EQ(pn_destroy_chart(chart), PN_SUCCESS);  // the last reference
    charts.clear();
    for (pn_window w : {second, first}) {
        SCOPED_TRACE(w == first ? "first window" : "second window");
        ASSERT_EQ(pn_make_window_current(w), PN_SUCCESS);
        EXPECT_EQ(pendingGLError(), 0u);
        const Picture p = draw(w, chart3d());
        EXPECT_FALSE(isCyan(up(p, centre.x, centre.y)));
        EXPECT_EQ(pendingGLError(), 0u);
    }
}

}  // namespace
