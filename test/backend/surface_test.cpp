// Surface internals that the interfaces do not show: the strip indices in
// the element buffer, the class a plot type makes, and the colour stored.

#include <backend/handle.hpp>
#include <backend/opengl/gl.hpp>
#include <backend/opengl/surface_impl.hpp>
#include <backend/surface.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace plenx;
using namespace plenx::opengl;

namespace {

class SurfaceInternals : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pn_create_window(&window, 64, 64, "surface", nullptr, true),
                  PN_SUCCESS);
    }
    void TearDown() override {
        for (pn_surface s : surfaces) pn_destroy_surface(s);
        pn_destroy_window(window);
    }

    surface_impl& create(unsigned xPoints, unsigned yPoints,
                         pn_plot_type type = PN_PLOT_SURFACE) {
        pn_surface s = nullptr;
        EXPECT_EQ(pn_create_surface(&s, xPoints, yPoints, PN_FLOAT, type,
                                    PN_MARKER_CIRCLE),
                  PN_SUCCESS);
        surfaces.push_back(s);
        return *getSurface(s)->impl();
    }

    // The contents of the surface's element buffer.
    static std::vector<GLuint> indicesOf(const surface_impl& surface) {
        std::vector<GLuint> indices(surface.indicesCount());
        if (indices.empty()) return indices;
        glBindBuffer(GL_ARRAY_BUFFER, surface.indices());
        glGetBufferSubData(GL_ARRAY_BUFFER, 0,
                           static_cast<GLsizeiptr>(indices.size() * 4),
                           indices.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return indices;
    }

    pn_window window = nullptr;
    std::vector<pn_surface> surfaces;
};

// Strips join row r to row r + 1; consecutive strips are joined by
// repeating the last index of one and the first of the next.
TEST_F(SurfaceInternals, StripIndicesOfSmallGrids) {
    struct Case {
        unsigned rows, rowLength;
        std::vector<GLuint> indices;
    };
    const Case cases[] = {
        {3, 2, {0, 2, 1, 3, 3, 2, 2, 4, 3, 5}},
        {2, 3, {0, 3, 1, 4, 2, 5}},
        {3, 1, {0, 1, 1, 1, 1, 2}},
        // Fewer than two rows, or empty rows: no strips.
        {1, 5, {}},
        {0, 5, {}},
        {5, 0, {}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.rowLength);
        const surface_impl& s = create(c.rows, c.rowLength);
        EXPECT_EQ(indicesOf(s), c.indices);
        EXPECT_EQ(s.indices() == 0, c.indices.empty());
    }
}

// 2 x 4 x 3 + 2 x 2 indices, each of the 16 points at least once.
TEST_F(SurfaceInternals, SquareGridOfFourByFour) {
    const std::vector<GLuint> indices = indicesOf(create(4, 4));
    ASSERT_EQ(indices.size(), 28u);
    std::vector<int> seen(16, 0);
    for (GLuint i : indices) {
        ASSERT_LT(i, 16u);
        ++seen[i];
    }
    for (int point = 0; point < 16; ++point) EXPECT_GT(seen[point], 0) << point;
}

// Counts are used whole: rows longer than 65535 points and grids of more
// than 65535 rows keep every index (the list is also uploaded in parts).
TEST_F(SurfaceInternals, LongRowsAndManyRowsKeepTheirIndices) {
    {
        SCOPED_TRACE("2 x 600000");
        const std::vector<GLuint> indices = indicesOf(create(2, 600000));
        ASSERT_EQ(indices.size(), 1200000u);
        bool inOrder = true;
        for (GLuint c = 0; c < 600000 && inOrder; ++c)
            inOrder = indices[2 * c] == c && indices[2 * c + 1] == 600000 + c;
        EXPECT_TRUE(inOrder);
    }
    {
        SCOPED_TRACE("70000 x 2");
        const std::vector<GLuint> indices = indicesOf(create(70000, 2));
        ASSERT_EQ(indices.size(), 4u * 69999 + 2 * 69998);
        const std::vector<GLuint> tail(indices.end() - 5, indices.end());
        EXPECT_EQ(tail, (std::vector<GLuint>{139996, 139996, 139998, 139997,
                                             139999}));
    }
}

// PN_PLOT_SCATTER makes a scatter of the points, which has no strips;
// every other plot type, a mesh.
TEST_F(SurfaceInternals, PlotTypeChoosesTheClass) {
    const struct {
        int plotType;
        bool scatter;
    } cases[] = {{PN_PLOT_LINE, false},
                 {PN_PLOT_SCATTER, true},
                 {PN_PLOT_SURFACE, false},
                 {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plotType);
        surface_impl& s = create(3, 2, static_cast<pn_plot_type>(c.plotType));
        EXPECT_EQ(dynamic_cast<scatter3_impl*>(&s) != nullptr, c.scatter);
        EXPECT_EQ(s.indicesCount(), c.scatter ? 0u : 10u);
    }
}

// The colour set through the C interface is the one stored: each component
// clamped to [0, 1], a NaN one taken as 0 (drawn, it looks the same on
// this driver, which writes NaN as 0, so only the stored colour shows it).
TEST_F(SurfaceInternals, ColourComponentsAreClampedAndNaNTakenAsZero) {
    pn_surface s = nullptr;
    ASSERT_EQ(pn_create_surface(&s, 2, 2, PN_FLOAT, PN_PLOT_SURFACE,
                                PN_MARKER_SQUARE),
              PN_SUCCESS);
    surfaces.push_back(s);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(pn_set_surface_color(s, nan, -0.5f, 2.f, 0.25f), PN_SUCCESS);
    const float* colour = getSurface(s)->impl()->getColor();
    EXPECT_EQ(std::vector<float>(colour, colour + 4),
              (std::vector<float>{0.f, 0.f, 1.f, 0.25f}));
}

// A second wrapper made from a handle shares the surface.
TEST_F(SurfaceInternals, WrapperFromAHandleSharesTheSurface) {
    pn_surface s = nullptr;
    ASSERT_EQ(pn_create_surface(&s, 2, 2, PN_FLOAT, PN_PLOT_SURFACE,
                                PN_MARKER_NONE),
              PN_SUCCESS);
    common::Surface second(s);
    EXPECT_EQ(second.impl(), getSurface(s)->impl());
    EXPECT_EQ(pn_destroy_surface(s), PN_SUCCESS);
    EXPECT_EQ(second.impl().use_count(), 1);
    EXPECT_NE(second.impl()->vertices(), 0u);
}

}  // namespace
