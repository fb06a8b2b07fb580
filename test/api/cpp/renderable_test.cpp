// plenx::Plot, plenx::Histogram and plenx::Image: objects that share one
// renderable through copies and assignments, colours given as one value,
// the image render call against its C twin, and release on other threads.

#include <support/cppapi.hpp>
#include <support/picture.hpp>

#include <plenx.h>
#include <plenx.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using plenx::test::differingPixels;
using plenx::test::near;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::takeLastError;

namespace {

class CppRenderableTest : public ::testing::Test {
  protected:
    CppRenderableTest() : window(240, 180, "renderables") {}

    plenx::Window window;
};

// Ids and sizes of a plot's four buffers.
std::vector<unsigned> buffersOf(const plenx::Plot& plot) {
    return {plot.vertices(),     plot.colors(),     plot.alphas(),
            plot.radii(),        plot.verticesSize(), plot.colorsSize(),
            plot.alphasSize(),   plot.radiiSize()};
}

}  // namespace

TEST_F(CppRenderableTest, CopiesShareThePlotAndOutliveIt) {
    plenx::Plot* original = new plenx::Plot(10, plenx::FLOAT);
    const std::vector<unsigned> buffers = buffersOf(*original);
    const plenx::Plot copy(*original);
    EXPECT_NE(copy.get(), original->get());
    EXPECT_EQ(buffersOf(copy), buffers);
    delete original;
    EXPECT_EQ(buffersOf(copy), buffers);
    EXPECT_EQ(copy.verticesSize(), 80u);
}

TEST_F(CppRenderableTest, AssignmentSharesTheOtherObject) {
    plenx::Histogram a(4, plenx::FLOAT);
    plenx::Histogram* b = new plenx::Histogram(6, plenx::INT);
    const unsigned bVertices = b->vertices();
    a = *b;
    EXPECT_NE(a.get(), b->get());
    EXPECT_EQ(a.vertices(), bVertices);
    EXPECT_EQ(a.verticesSize(), 24u);
    delete b;
    EXPECT_EQ(a.vertices(), bVertices);

    const pn_histogram before = a.get();
    plenx::Histogram& same = a;
    a = same;  // itself: nothing changes
    EXPECT_EQ(a.get(), before);
    EXPECT_EQ(a.vertices(), bVertices);

    plenx::Plot p(2, plenx::FLOAT), q(3, plenx::FLOAT);
    p = q;
    EXPECT_EQ(p.vertices(), q.vertices());
    plenx::Image i(2, 2, PN_RGBA, plenx::UNSIGNED_CHAR);
    const plenx::Image j(4, 1, PN_RED, plenx::FLOAT);
    i = j;
    EXPECT_EQ(i.pixels(), j.pixels());
    EXPECT_EQ(i.width(), 4u);
    EXPECT_EQ(i.pixelFormat(), PN_RED);
}

// A colour given as 0xRRGGBBAA draws as the four bytes over 255 do.
TEST_F(CppRenderableTest, ColourSplitIntoItsBytes) {
    struct Case {
        plenx::Color color;
        int r, g, b;
    };
    const Case cases[] = {
        {0xFF8000C0u, 255, 128, 0},
        {0x00000000u, 0, 0, 0},
        {0x123456FFu, 0x12, 0x34, 0x56},
        {0x80FF4001u, 128, 255, 64},
    };
    plenx::Chart chart(PN_CHART_2D);
    chart.setAxesLimits(0, 1, 0, 1);
    chart.setLegendPosition(0.6f, 0.9f);
    plenx::Histogram bars = chart.histogram(1, plenx::FLOAT);
    bars.setLegend("bars");
    const float value = 1;
    plenx::updateVertexBuffer(bars.vertices(), sizeof value, &value);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        bars.setColor(c.color);
        window.draw(chart);
        const Picture split = plenx::test::savedFrame(window);
        // The bar fills the plot area; its middle has the colour.
        EXPECT_TRUE(near(split.at(150, 90), c.r, c.g, c.b, 2));

        // The same picture, legend text included, as from the four floats.
        bars.setColor(static_cast<float>(c.color >> 24) / 255.f,
                      static_cast<float>((c.color >> 16) & 0xFF) / 255.f,
                      static_cast<float>((c.color >> 8) & 0xFF) / 255.f,
                      static_cast<float>(c.color & 0xFF) / 255.f);
        window.draw(chart);
        EXPECT_EQ(differingPixels(split, plenx::test::savedFrame(window)), 0);
    }
}

// A NULL legend is an empty one: no legend entry is drawn. NULL axes
// titles keep the titles there were.
TEST_F(CppRenderableTest, NullLegendIsEmpty) {
    plenx::Chart chart(PN_CHART_2D);
    chart.setLegendPosition(0.3f, 0.9f);
    plenx::Plot plot = chart.plot(2, plenx::FLOAT);
    plenx::Histogram bars = chart.histogram(2, plenx::FLOAT);
    plenx::VectorField field = chart.vectorField(2, plenx::FLOAT);
    const auto frame = [&] {
        window.draw(chart);
        return plenx::test::savedFrame(window);
    };
    const Picture empty = frame();
    struct Case {
        const char* what;
        std::function<void(const char*)> setLegend;
    };
    const Case cases[] = {
        {"plot", [&](const char* text) { plot.setLegend(text); }},
        {"histogram", [&](const char* text) { bars.setLegend(text); }},
        {"vector field", [&](const char* text) { field.setLegend(text); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setLegend("legend");
        EXPECT_GT(differingPixels(empty, frame()), 50);
        c.setLegend(nullptr);
        EXPECT_EQ(differingPixels(empty, frame()), 0);
    }

    chart.setAxesTitles("x title", "y title");
    const Picture titled = frame();
    EXPECT_GT(differingPixels(empty, titled), 50);
    chart.setAxesTitles(nullptr, nullptr, nullptr);
    EXPECT_EQ(differingPixels(titled, frame()), 0);
}

// Image::render and pn_render_image draw the same pixels.
TEST_F(CppRenderableTest, ImageRenderMatchesTheCFunction) {
    const plenx::Image image(2, 2, PN_RGBA, plenx::UNSIGNED_CHAR);
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255,
                              0, 0, 255, 255, 255, 255, 0, 255};
    plenx::updatePixelBuffer(image.pixels(), image.size(), pixels);
    auto frame = [&](const std::function<void()> render) {
        window.grid(1, 1);  // clears
        render();
        window.swapBuffers();
        return plenx::test::savedFrame(window);
    };
    const Picture cpp = frame([&] { image.render(window, 40, 30, 120, 120); });
    const Picture c = frame([&] {
        EXPECT_EQ(pn_render_image(window.get(), image.get(), 40, 30, 120, 120),
                  PN_SUCCESS);
    });
    EXPECT_EQ(differingPixels(cpp, c), 0);
    // Red at the top left of the viewport, white outside it.
    EXPECT_TRUE(near(cpp.at(70, 60), 255, 0, 0, 8));
    EXPECT_TRUE(near(cpp.at(130, 120), 255, 255, 0, 8));
    EXPECT_EQ(cpp.ink(0, 0, 35, 180), 0);
}

// The last reference dropped on a thread without a context: nothing is
// thrown or stored, and the window goes on drawing.
TEST_F(CppRenderableTest, ReleasedOnAThreadWithoutContext) {
    plenx::Chart chart(PN_CHART_2D);
    plenx::Plot* plot = new plenx::Plot(chart.plot(4, plenx::FLOAT));
    plenx::Histogram* histogram = new plenx::Histogram(3, plenx::FLOAT);
    plenx::Chart* other = new plenx::Chart(PN_CHART_2D);
    std::thread([&] {
        delete plot;
        delete histogram;
        delete other;
    }).join();
    EXPECT_EQ(takeLastError(), "");
    window.draw(chart);
    EXPECT_FALSE(plenx::test::savedFrame(window).empty());
}

TEST_F(CppRenderableTest, VectorFieldsShareOnCopy) {
    plenx::VectorField field(8, plenx::FLOAT, PN_CHART_3D);
    plenx::VectorField other(2, plenx::INT);
    other = field;
    EXPECT_EQ(other.directions(), field.directions());
    EXPECT_EQ(other.directionsSize(), 8u * 3 * 4);
    EXPECT_EQ(other.vertices(), field.vertices());
}

TEST_F(CppRenderableTest, ConstructorsRefuseChar) {
    struct Case {
        const char* function;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"plenx::VectorField::VectorField(const unsigned int, const dtype, "
         "const ChartType)",
         [] { plenx::VectorField v(2, plenx::CHAR); }},
        {"plenx::Surface::Surface(unsigned int, unsigned int, dtype, PlotType, "
         "MarkerType)",
         [] { plenx::Surface s(2, 2, plenx::CHAR); }},
        {"plenx::Surface::Surface(unsigned int, unsigned int, dtype, PlotType, "
         "MarkerType)",
         [] { plenx::Surface s(2, 2, plenx::CHAR, PN_PLOT_SCATTER); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        try {
            c.make();
            ADD_FAILURE() << "nothing thrown";
        } catch (const plenx::Error& e) {
            EXPECT_EQ(e.code(), PN_ERR_INVALID_TYPE);
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("Plenx Exception (Invalid type:1002):\n", 0), 0u);
            EXPECT_NE(text.find(std::string("\nIn function ") + c.function +
                                "\nIn file src/api/cpp/"),
                      std::string::npos)
                << text;
        }
    }
}

// The last reference to a plot dropped while another window's context is
// current, one that shares nothing with the plot's: the plot's buffer is
// not deleted there, so that window's own buffer of the same id lives on.
TEST_F(CppRenderableTest, ReleasedWhileAnUnrelatedContextIsCurrent) {
    plenx::Window first(240, 180, "first", NULL, true);
    plenx::Plot* released = new plenx::Plot(2, plenx::FLOAT);
    plenx::Window second(240, 180, "second", NULL, true);  // current now
    std::vector<plenx::Plot> plots;
    for (int i = 0; i < 16 && (plots.empty() ||
                               plots.back().vertices() < released->vertices());
         ++i)
        plots.push_back(plenx::Plot(2, plenx::FLOAT));
    if (plots.back().vertices() != released->vertices())
        GTEST_SKIP() << "no buffer of the second window has the first's id";
    plenx::Plot& kept = plots.back();
    plenx::Chart chart(PN_CHART_2D);
    chart.setAxesLimits(0, 1, 0, 1);
    chart.add(kept);

    delete released;

    const float xy[] = {0, 0, 1, 1};
    plenx::updateVertexBuffer(kept.vertices(), sizeof xy, xy);
    kept.setColor(0xFF0000FFu);
    second.draw(chart);
    int red = 0;
    const Picture p = plenx::test::savedFrame(second);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) red += near(p.at(x, y), 255, 0, 0, 60);
    EXPECT_GT(red, 10);
    first.makeCurrent();  // the deletion that waited runs here
    EXPECT_EQ(takeLastError(), "");
}

TEST_F(CppRenderableTest, SurfacesShareOnCopyAndAssignment) {
    plenx::Surface* original = new plenx::Surface(3, 4, plenx::FLOAT);
    const std::vector<unsigned> buffers = {
        original->vertices(),     original->colors(),     original->alphas(),
        original->verticesSize(), original->colorsSize(), original->alphasSize()};
    EXPECT_EQ(buffers[3], 3u * 4 * 3 * 4);
    EXPECT_EQ(buffers[5], 3u * 4 * 4);
    const plenx::Surface copy(*original);
    plenx::Surface assigned(1, 1, plenx::INT, PN_PLOT_SCATTER);
    assigned = *original;
    EXPECT_NE(copy.get(), original->get());
    EXPECT_NE(assigned.get(), original->get());
    delete original;
    const plenx::Surface* const sharing[] = {&copy, &assigned};
    for (const plenx::Surface* s : sharing) {
        const std::vector<unsigned> seen = {s->vertices(),     s->colors(),
                                            s->alphas(),       s->verticesSize(),
                                            s->colorsSize(),   s->alphasSize()};
        EXPECT_EQ(seen, buffers);
    }
}

// A small surface made through the C++ classes draws the same pixels as the
// same surface made through the C functions.
TEST_F(CppRenderableTest, SurfaceDrawsAsTheCPathDoes) {
    // A 3 x 4 grid over [0, 1] x [0, 1], its height rising along x, with a
    // corner raised.
    std::vector<float> xyz;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const float x = r / 2.f, y = c / 3.f;
            xyz.insert(xyz.end(), {x, y, (r == 2 && c == 3) ? 1.f : x * 0.6f});
        }
    plenx::Chart chart(PN_CHART_3D);
    chart.setAxesLimits(0, 1, 0, 1, 0, 1);
    plenx::Surface surface =
        chart.surface(3, 4, plenx::FLOAT, PN_PLOT_SURFACE, PN_MARKER_CIRCLE);
    surface.setColor(0x0000FFFFu);
    plenx::updateVertexBuffer(surface.vertices(), surface.verticesSize(),
                              xyz.data());
    window.draw(chart);
    const Picture cpp = plenx::test::savedFrame(window);

    pn_chart cChart = nullptr;
    pn_surface cSurface = nullptr;
    unsigned vertices = 0;
    ASSERT_EQ(pn_create_chart(&cChart, PN_CHART_3D), PN_SUCCESS);
    EXPECT_EQ(pn_set_chart_axes_limits(cChart, 0, 1, 0, 1, 0, 1), PN_SUCCESS);
    ASSERT_EQ(pn_add_surface_to_chart(&cSurface, cChart, 3, 4, PN_FLOAT,
                                      PN_PLOT_SURFACE, PN_MARKER_CIRCLE),
              PN_SUCCESS);
    EXPECT_EQ(pn_set_surface_color(cSurface, 0, 0, 1, 1), PN_SUCCESS);
    EXPECT_EQ(pn_get_surface_vertex_buffer(&vertices, cSurface), PN_SUCCESS);
    EXPECT_EQ(pn_update_vertex_buffer(vertices, xyz.size() * sizeof(float),
                                      xyz.data()),
              PN_SUCCESS);
    EXPECT_EQ(pn_draw_chart(window.get(), cChart), PN_SUCCESS);
    const Picture c = plenx::test::savedFrame(window);
    EXPECT_EQ(pn_destroy_surface(cSurface), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_chart(cChart), PN_SUCCESS);

    EXPECT_EQ(differingPixels(cpp, c), 0);
    // The mesh shows in colours of its height, the markers in blue.
    int coloured = 0, blue = 0;
    for (int y = 0; y < cpp.height(); ++y)
        for (int x = 0; x < cpp.width(); ++x) {
            const Rgba p = cpp.at(x, y);
            const int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
            coloured += spread > 120;
            blue += near(p, 0, 0, 255, 60);
        }
    EXPECT_GT(coloured, 200);
    EXPECT_GT(blue, 20);
}

// A NaN component of a colour set through the classes is taken as 0: a
// plot's markers set to (NaN, NaN, 1, NaN) draw blue, and every draw of
// them is no error.
TEST_F(CppRenderableTest, NaNColourComponentsAreTakenAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    plenx::Chart chart(PN_CHART_2D);
    chart.setAxesLimits(0, 1, 0, 1);
    plenx::Plot plot = chart.plot(1, plenx::FLOAT, PN_PLOT_SCATTER,
                                  PN_MARKER_SQUARE);
    const float xy[] = {0.5f, 0.5f};
    plenx::updateVertexBuffer(plot.vertices(), sizeof xy, xy);
    plot.setMarkerSize(20);
    plot.setColor(nan, nan, 1, nan);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_NO_THROW(window.draw(chart));
        const Picture p = plenx::test::savedFrame(window);
        EXPECT_GT(p.count(0, 0, p.width(), p.height(),
                          [](const Rgba& c) { return near(c, 0, 0, 255, 8); }),
                  300);
    }
}

// The per-point buffers of a renderable are made in its own share group
// only: first asked for while a window that shares nothing with it is
// current, they are refused with 1003 (the buffer is not made, nothing is
// switched on); back home they are made.
TEST_F(CppRenderableTest, PerPointBuffersAreMadeOnlyInTheirShareGroup) {
    plenx::Plot plot(1, plenx::FLOAT);
    const plenx::Window stranger(240, 180, "stranger", NULL, true);
    const struct {
        const char* function;
        std::function<unsigned()> get;
    } getters[] = {
        {"unsigned int plenx::Plot::colors() const", [&] { return plot.colors(); }},
        {"unsigned int plenx::Plot::alphas() const", [&] { return plot.alphas(); }},
        {"unsigned int plenx::Plot::radii() const", [&] { return plot.radii(); }},
    };
    for (const auto& g : getters) {
        SCOPED_TRACE(g.function);
        try {
            g.get();
            ADD_FAILURE() << "nothing thrown";
        } catch (const plenx::Error& e) {
            EXPECT_EQ(e.code(), PN_ERR_INVALID_ARGUMENT);
            const std::string text = e.what();
            EXPECT_NE(text.find("Expected : made in a window that shares "
                                "objects with the current one\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(std::string("\nIn function ") + g.function +
                                "\n"),
                      std::string::npos)
                << text;
        }
    }
    window.makeCurrent();
    for (const auto& g : getters) {
        SCOPED_TRACE(g.function);
        EXPECT_NE(g.get(), 0u);
    }
}
