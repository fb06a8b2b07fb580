// Renderable colours through the C interface, as the programs that draw
// them are given them: a NaN component is taken as 0, and colours built
// into the programs draw alike under a locale that writes numbers with a
// decimal comma, as every GTK or Qt program sets one up.

#include <support/capi.hpp>
#include <support/picture.hpp>
#include <support/scene.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using plenx::test::near;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::takeLastError;

namespace {

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// What draws in the colour of the renderable.
enum class Kind {
    PLOT_MARKERS_2D,
    PLOT_LINE_2D,
    PLOT_MARKERS_3D,
    HISTOGRAM,
    ARROWS_2D,
    ARROWS_3D,
    SCATTER_3D,
    SURFACE_MARKERS,
};

struct Drawn {
    const char* name;
    Kind kind;
};

const Drawn EVERY_KIND[] = {
    {"2D plot markers", Kind::PLOT_MARKERS_2D},
    {"2D plot line", Kind::PLOT_LINE_2D},
    {"3D plot markers", Kind::PLOT_MARKERS_3D},
    {"histogram", Kind::HISTOGRAM},
    {"2D arrows", Kind::ARROWS_2D},
    {"3D arrows", Kind::ARROWS_3D},
    {"3D scatter", Kind::SCATTER_3D},
    {"surface markers", Kind::SURFACE_MARKERS},
};

class ColourTest : public plenx::test::Scene {
  protected:
    void TearDown() override {
        for (pn_histogram h : histograms) pn_destroy_histogram(h);
        Scene::TearDown();
    }

    // A chart with one renderable of the kind, in the colour (r, g, b, a)
    // as its set-colour function takes it: big markers, a long line, one
    // full bar, arrows at the middle of the chart.
    pn_chart chartWith(const Kind kind, float r, float g, float b, float a) {
        const bool flat = kind == Kind::PLOT_MARKERS_2D ||
                          kind == Kind::PLOT_LINE_2D ||
                          kind == Kind::HISTOGRAM || kind == Kind::ARROWS_2D;
        pn_chart c = flat ? chart2d() : chart3d();
        switch (kind) {
            case Kind::PLOT_MARKERS_2D:
            case Kind::PLOT_LINE_2D:
            case Kind::PLOT_MARKERS_3D: {
                const bool line = kind == Kind::PLOT_LINE_2D;
                const std::vector<float> points =
                    flat ? std::vector<float>{0.2f, 0.5f, 0.8f, 0.5f}
                         : std::vector<float>{0.2f, 0.5f, 0.5f, 0.8f, 0.5f, 0.5f};
                pn_plot p = plot(c, points, flat ? 2 : 3,
                                 line ? PN_PLOT_LINE : PN_PLOT_SCATTER,
                                 line ? PN_MARKER_NONE : PN_MARKER_SQUARE);
                EXPECT_EQ(pn_set_plot_color(p, r, g, b, a), PN_SUCCESS);
                if (!line) {
                    EXPECT_EQ(pn_set_plot_marker_size(p, 20), PN_SUCCESS);
                }
                break;
            }
            case Kind::HISTOGRAM: {
                pn_histogram h = nullptr;
                EXPECT_EQ(pn_add_histogram_to_chart(&h, c, 1, PN_FLOAT),
                          PN_SUCCESS)
                    << takeLastError();
                histograms.push_back(h);
                fill(h, pn_get_histogram_vertex_buffer, {0.5f});
                EXPECT_EQ(pn_set_histogram_color(h, r, g, b, a), PN_SUCCESS);
                break;
            }
            case Kind::ARROWS_2D:
            case Kind::ARROWS_3D: {
                const unsigned dims = flat ? 2 : 3;
                pn_vector_field f = nullptr;
                EXPECT_EQ(pn_add_vector_field_to_chart(&f, c, 1, PN_FLOAT),
                          PN_SUCCESS)
                    << takeLastError();
                fields.push_back(f);
                fill(f, pn_get_vector_field_vertex_buffer,
                     std::vector<float>(dims, 0.5f));
                fill(f, pn_get_vector_field_direction_buffer,
                     flat ? std::vector<float>{1, 0} : std::vector<float>{1, 0, 0});
                EXPECT_EQ(pn_set_vector_field_color(f, r, g, b, a), PN_SUCCESS);
                break;
            }
            case Kind::SCATTER_3D:
            case Kind::SURFACE_MARKERS: {
                pn_surface s = nullptr;
                EXPECT_EQ(pn_add_surface_to_chart(
                              &s, c, 1, 2, PN_FLOAT,
                              kind == Kind::SCATTER_3D ? PN_PLOT_SCATTER
                                                       : PN_PLOT_SURFACE,
                              PN_MARKER_SQUARE),
                          PN_SUCCESS)
                    << takeLastError();
                surfaces.push_back(s);
                fill(s, pn_get_surface_vertex_buffer,
                     {0.2f, 0.5f, 0.5f, 0.8f, 0.5f, 0.5f});
                EXPECT_EQ(pn_set_surface_color(s, r, g, b, a), PN_SUCCESS);
                break;
            }
        }
        return c;
    }

    std::vector<pn_histogram> histograms;
};

// Pixels of the colour (r, g, b) in a picture. A 3D arrow in a 400-pixel
// window, whose scene is drawn smaller to make room for the labels, covers
// only a few.
constexpr int FEWEST_PIXELS = 5;

int pixelsOf(const Picture& p, int r, int g, int b) {
    return p.count(0, 0, p.width(), p.height(),
                   [&](const Rgba& c) { return near(c, r, g, b, 12); });
}

// A NaN component of a renderable's colour is taken as 0, as any colour
// component out of range is clamped: the renderable drawn in (NaN, NaN, 1,
// NaN) is blue, and drawing it is no error.
TEST_F(ColourTest, NaNComponentsAreTakenAsZero) {
    pn_window window = open(400, 400);
    for (const Drawn& d : EVERY_KIND) {
        SCOPED_TRACE(d.name);
        pn_chart c = chartWith(d.kind, NOT_A_NUMBER, NOT_A_NUMBER, 1,
                               NOT_A_NUMBER);
        EXPECT_EQ(pn_draw_chart(window, c), PN_SUCCESS) << takeLastError();
        EXPECT_GT(pixelsOf(plenx::test::savedFrame(window), 0, 0, 255),
                  FEWEST_PIXELS);
        // Again, as every frame is drawn.
        EXPECT_EQ(pn_draw_chart(window, c), PN_SUCCESS) << takeLastError();
    }
}

// A locale of the test's own in which numbers are written with a decimal
// comma, made with localedef into a folder of the test; "" when none can
// be made.
std::string makeDecimalCommaLocale() {
    const std::string folder = plenx::test::tempPath("locales");
    std::filesystem::create_directories(folder);
    for (const char* name : {"de_DE", "fr_FR", "ru_RU"}) {
        const std::string made = folder + "/" + name + ".UTF-8";
        const std::string command = std::string("localedef -i ") + name +
                                    " -f UTF-8 '" + made + "' >/dev/null 2>&1";
        std::system(command.c_str());
        if (!std::filesystem::exists(made + "/LC_NUMERIC")) continue;
        setenv("LOCPATH", folder.c_str(), 1);
        return std::string(name) + ".UTF-8";
    }
    return "";
}

// Under a locale that writes 0.5 as "0,5", set up as a GTK or Qt program
// does, colours that are not made of 0s and 1s draw as they do in any
// other: every renderable of every kind draws in (0.5, 0.25, 0.75), and
// in (0.5, NaN, 0.75) as (0.5, 0, 0.75). The library's colours reach the
// programs that draw them whatever the locale.
TEST_F(ColourTest, DecimalCommaLocaleDrawsTheSameColours) {
    const std::string locale = makeDecimalCommaLocale();
    if (locale.empty()) {
        GTEST_SKIP() << "localedef could make none of de_DE, fr_FR and ru_RU "
                        "(are Debian's locales installed?)";
    }
    ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr) << locale;
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << locale;

    pn_window window = open(400, 400);
    const struct {
        const char* name;
        float green;
        int g;
    } colours[] = {{"(0.5, 0.25, 0.75)", 0.25f, 64},
                   {"(0.5, NaN, 0.75)", NOT_A_NUMBER, 0}};
    for (const auto& colour : colours) {
        for (const Drawn& d : EVERY_KIND) {
            SCOPED_TRACE(testing::Message() << d.name << " in " << colour.name);
            pn_chart c = chartWith(d.kind, 0.5f, colour.green, 0.75f, 1);
            EXPECT_EQ(pn_draw_chart(window, c), PN_SUCCESS) << takeLastError();
            EXPECT_GT(pixelsOf(plenx::test::savedFrame(window), 128, colour.g,
                               191),
                      FEWEST_PIXELS);
        }
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
