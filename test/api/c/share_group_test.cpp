// Objects of one share group offered to a window of another, through the C
// interface: the per-point buffers of renderables are made only in their
// own share group, and a window takes a font only from its own. Elsewhere
// the request is refused with 1003, as draws there are, and nothing
// changes.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using plenx::test::near;
using plenx::test::pendingGLError;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::takeLastError;

namespace {

// Whether a refusal's text names `function` and says what was expected.
void expectRefusal(const std::string& text, const std::string& function,
                   const std::string& expected) {
    EXPECT_NE(text.find("In function " + function + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Invalid argument at index 0\nExpected : " + expected +
                        "\n"),
              std::string::npos)
        << text;
}

// A window made home, one that shares objects with it and one that does
// not; every window hidden.
class ShareGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = open(200, 150);
        sharing = open(200, 150, home);
        stranger = open(200, 150);
        ASSERT_EQ(pn_make_window_current(home), PN_SUCCESS);
    }

    void TearDown() override {
        if (home) pn_make_window_current(home);
        for (const auto& destroy : destroys) destroy();
        for (pn_window window : windows) pn_destroy_window(window);
    }

    pn_window open(int width, int height, pn_window share = nullptr) {
        pn_window window = nullptr;
        EXPECT_EQ(pn_create_window(&window, width, height, "share groups",
                                   share, true),
                  PN_SUCCESS)
            << takeLastError();
        windows.push_back(window);
        return window;
    }

    pn_window home = nullptr;
    pn_window sharing = nullptr;
    pn_window stranger = nullptr;
    std::vector<pn_window> windows;
    std::vector<std::function<void()>> destroys;  // run before the windows go
};

const char* const COLORS =
    "GLuint plenx::opengl::AbstractRenderable::colors()";
const char* const ALPHAS =
    "GLuint plenx::opengl::AbstractRenderable::alphas()";
const char* const RADII = "GLuint plenx::opengl::plot_impl::markers()";

// The per-point buffers of every renderable, first asked for while a
// window of another share group is current: refused with 1003, the id
// left unwritten and no OpenGL error left in that window; the plot still
// draws its markers in its one colour at home. Asked while a window that
// shares objects is current, the buffer is made and is one of the home
// window's too.
TEST_F(ShareGroupTest, PerPointBuffersAreMadeOnlyInTheirShareGroup) {
    pn_chart chart = nullptr;
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    ASSERT_EQ(pn_set_chart_axes_limits(chart, 0, 1, 0, 1, -1, 1), PN_SUCCESS);
    pn_plot plot = nullptr;
    ASSERT_EQ(pn_add_plot_to_chart(&plot, chart, 1, PN_FLOAT, PN_PLOT_SCATTER,
                                   PN_MARKER_SQUARE),
              PN_SUCCESS);
    pn_histogram histogram = nullptr;
    ASSERT_EQ(pn_create_histogram(&histogram, 1, PN_FLOAT), PN_SUCCESS);
    pn_surface surface = nullptr;
    ASSERT_EQ(pn_create_surface(&surface, 1, 1, PN_FLOAT, PN_PLOT_SCATTER,
                                PN_MARKER_SQUARE),
              PN_SUCCESS);
    pn_vector_field field = nullptr;
    ASSERT_EQ(pn_create_vector_field(&field, 1, PN_FLOAT, PN_CHART_3D),
              PN_SUCCESS);
    destroys = {[=] { pn_destroy_plot(plot); },
                [=] { pn_destroy_histogram(histogram); },
                [=] { pn_destroy_surface(surface); },
                [=] { pn_destroy_vector_field(field); },
                [=] { pn_destroy_chart(chart); }};

    const float point[] = {0.5f, 0.5f};
    unsigned vertices = 0;
    ASSERT_EQ(pn_get_plot_vertex_buffer(&vertices, plot), PN_SUCCESS);
    ASSERT_EQ(pn_update_vertex_buffer(vertices, sizeof point, point),
              PN_SUCCESS);
    ASSERT_EQ(pn_set_plot_color(plot, 0, 0, 1, 1), PN_SUCCESS);
    ASSERT_EQ(pn_set_plot_marker_size(plot, 20), PN_SUCCESS);

    const struct {
        const char* name;
        const char* function;
        std::function<pn_err(unsigned*)> get;
    } getters[] = {
        {"plot colours", COLORS,
         [&](unsigned* out) { return pn_get_plot_color_buffer(out, plot); }},
        {"plot alphas", ALPHAS,
         [&](unsigned* out) { return pn_get_plot_alpha_buffer(out, plot); }},
        {"plot marker sizes", RADII,
         [&](unsigned* out) { return pn_get_plot_radii_buffer(out, plot); }},
        {"histogram colours", COLORS,
         [&](unsigned* out) {
             return pn_get_histogram_color_buffer(out, histogram);
         }},
        {"histogram alphas", ALPHAS,
         [&](unsigned* out) {
             return pn_get_histogram_alpha_buffer(out, histogram);
         }},
        {"surface colours", COLORS,
         [&](unsigned* out) {
             return pn_get_surface_color_buffer(out, surface);
         }},
        {"surface alphas", ALPHAS,
         [&](unsigned* out) {
             return pn_get_surface_alpha_buffer(out, surface);
         }},
        {"vector field colours", COLORS,
         [&](unsigned* out) {
             return pn_get_vector_field_color_buffer(out, field);
         }},
        {"vector field alphas", ALPHAS,
         [&](unsigned* out) {
             return pn_get_vector_field_alpha_buffer(out, field);
         }},
    };

    ASSERT_EQ(pn_make_window_current(stranger), PN_SUCCESS);
    for (const auto& g : getters) {
        SCOPED_TRACE(g.name);
        unsigned id = 12345;
        EXPECT_EQ(g.get(&id), PN_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(id, 12345u);
        expectRefusal(takeLastError(), g.function,
                      "made in a window that shares objects with the current "
                      "one");
        EXPECT_EQ(pendingGLError(), 0u);
    }

    // Nothing was switched on: the marker keeps the plot's colour.
    ASSERT_EQ(pn_draw_chart(home, chart), PN_SUCCESS) << takeLastError();
    const Picture p = plenx::test::savedFrame(home);
    EXPECT_GT(p.count(0, 0, 200, 150,
                      [](const Rgba& c) { return near(c, 0, 0, 255, 8); }),
              300);

    for (const auto& g : getters) {
        SCOPED_TRACE(g.name);
        ASSERT_EQ(pn_make_window_current(sharing), PN_SUCCESS);
        unsigned id = 0;
        EXPECT_EQ(g.get(&id), PN_SUCCESS) << takeLastError();
        EXPECT_NE(id, 0u);
        ASSERT_EQ(pn_make_window_current(home), PN_SUCCESS);
        const float one = 1;
        EXPECT_EQ(pn_update_vertex_buffer(id, sizeof one, &one), PN_SUCCESS)
            << takeLastError();
    }
    ASSERT_EQ(pn_make_window_current(home), PN_SUCCESS);
}

// A font made in one window is a title font of that window and of windows
// that share objects with it. Another window refuses it with 1003 and
// keeps drawing its titles with its own font.
TEST_F(ShareGroupTest, WindowsTakeFontsOfTheirShareGroupOnly) {
    pn_font font = nullptr;
    ASSERT_EQ(pn_create_font(&font), PN_SUCCESS);
    destroys = {[=] { pn_destroy_font(font); }};
    ASSERT_EQ(pn_load_system_font(font, "Vera"), PN_SUCCESS) << takeLastError();

    EXPECT_EQ(pn_set_window_font(stranger, font), PN_ERR_INVALID_ARGUMENT);
    expectRefusal(takeLastError(),
                  "void plenx::opengl::window_impl::setFont(const "
                  "std::shared_ptr<plenx::opengl::font_impl> &)",
                  "made in a window that shares objects with this one");
    EXPECT_EQ(pn_set_window_font(home, font), PN_SUCCESS) << takeLastError();
    EXPECT_EQ(pn_set_window_font(sharing, font), PN_SUCCESS) << takeLastError();

    // The stranger's titles, in the font it has had all along.
    ASSERT_EQ(pn_make_window_current(stranger), PN_SUCCESS);
    pn_chart chart = nullptr;
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    destroys.insert(destroys.begin(), [=] { pn_destroy_chart(chart); });
    ASSERT_EQ(pn_setup_window_grid(1, 1, stranger), PN_SUCCESS);
    ASSERT_EQ(pn_draw_chart_to_cell(stranger, 0, 0, chart, "Title"),
              PN_SUCCESS)
        << takeLastError();
    ASSERT_EQ(pn_swap_window_buffers(stranger), PN_SUCCESS);
    EXPECT_GT(plenx::test::savedFrame(stranger).ink(0, 0, 200, 14), 10);
    EXPECT_EQ(pendingGLError(), 0u);
}

}  // namespace
