// Histograms through the C interface: buffer sizes, refused element types and
// charts, and the bars a 2D chart draws from the bin values.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using plenx::test::near;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace {

// Bounding box of the pixels of one colour; x1 and y1 are exclusive.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 < 0; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << ", " << b.y0 << ") - [" << b.x1 << ", "
              << b.y1 << ")";
}

// Finds the pixels of colour `c` (tolerance 40): bars, not grid lines or
// text, which are drawn in other colours.
Box boxOf(const Picture& picture, const Rgba& c) {
    Box box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (near(picture.at(x, y), c.r, c.g, c.b, 40)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box;
}

// Where a 2D chart drawn over a w x h window puts things, in picture
// columns from the left and rows from the top. The border frames the chart's
// [-1, 1] square as its transform maps it (left 96 with the tick labels,
// right 8, top 8, bottom 44, plus half a tick of 10 pixels at the left and
// bottom, stretched about the window's centre); drawing inside the chart is
// clipped to the box that starts at the margins.
struct ChartGeometry {
    double left, right, top, bottom;  // border
    int clipTop;                       // first row drawn inside the chart
};

// The border of a chart with X labels up to "10.00" (a right margin of
// 24) in a w x h window, from the top: it runs on the centres of the plot
// area's outermost pixels.
ChartGeometry chartGeometry(int w, int h) {
    const int lgap = 101, bgap = 49, right = 24, top = 8;
    return {lgap + 0.5, w - right - 0.5, top + 0.5, h - bgap - 0.5, top};
}

class HistogramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pn_create_window(&window, 240, 180, "histogram", nullptr,
                                   false),
                  PN_SUCCESS);
    }

    void TearDown() override {
        for (pn_histogram h : histograms) pn_destroy_histogram(h);
        if (chart) pn_destroy_chart(chart);
        pn_destroy_window(window);
    }

    // A 2D chart with one histogram of `bins` float bins.
    pn_histogram histogramOnChart(unsigned bins) {
        EXPECT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
        EXPECT_EQ(pn_set_chart_axes_limits(chart, 0, 10, 0, 100, -1, 1),
                  PN_SUCCESS);
        // The legend, drawn in the histogram's colour, goes off the window.
        EXPECT_EQ(pn_set_chart_legend_position(chart, 5, 5), PN_SUCCESS);
        pn_histogram h = nullptr;
        EXPECT_EQ(pn_add_histogram_to_chart(&h, chart, bins, PN_FLOAT),
                  PN_SUCCESS);
        histograms.push_back(h);
        return h;
    }

    void setValues(pn_histogram h, const std::vector<float>& values) {
        unsigned vbo = 0;
        ASSERT_EQ(pn_get_histogram_vertex_buffer(&vbo, h), PN_SUCCESS);
        ASSERT_EQ(pn_update_vertex_buffer(vbo, values.size() * sizeof(float),
                                          values.data()),
                  PN_SUCCESS);
    }

    void setColors(pn_histogram h, const std::vector<float>& rgb) {
        unsigned cbo = 0;
        ASSERT_EQ(pn_get_histogram_color_buffer(&cbo, h), PN_SUCCESS);
        ASSERT_EQ(pn_update_vertex_buffer(cbo, rgb.size() * sizeof(float),
                                          rgb.data()),
                  PN_SUCCESS);
    }

    void setAlphas(pn_histogram h, const std::vector<float>& alphas) {
        unsigned abo = 0;
        ASSERT_EQ(pn_get_histogram_alpha_buffer(&abo, h), PN_SUCCESS);
        ASSERT_EQ(pn_update_vertex_buffer(abo, alphas.size() * sizeof(float),
                                          alphas.data()),
                  PN_SUCCESS);
    }

    Picture drawChart() {
        EXPECT_EQ(pn_draw_chart(window, chart), PN_SUCCESS);
        return plenx::test::savedFrame(window);
    }

    pn_window window = nullptr;
    pn_chart chart = nullptr;
    std::vector<pn_histogram> histograms;
};

TEST_F(HistogramTest, BufferSizesFollowTheBinType) {
    struct Case {
        pn_dtype type;
        unsigned vertexBytes;
    };
    const Case cases[] = {
        {PN_UNSIGNED_CHAR, 10}, {PN_SHORT, 20}, {PN_UNSIGNED_SHORT, 20},
        {PN_INT, 40},           {PN_UNSIGNED_INT, 40}, {PN_FLOAT, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        pn_histogram h = nullptr;
        ASSERT_EQ(pn_create_histogram(&h, 10, c.type), PN_SUCCESS);
        histograms.push_back(h);
        unsigned vertex = 0, color = 0, alpha = 0;
        EXPECT_EQ(pn_get_histogram_vertex_buffer_size(&vertex, h), PN_SUCCESS);
        EXPECT_EQ(pn_get_histogram_color_buffer_size(&color, h), PN_SUCCESS);
        EXPECT_EQ(pn_get_histogram_alpha_buffer_size(&alpha, h), PN_SUCCESS);
        EXPECT_EQ(vertex, c.vertexBytes);
        EXPECT_EQ(color, 120u);
        EXPECT_EQ(alpha, 40u);
    }
}

TEST_F(HistogramTest, CharBinsAreRefused) {
    pn_histogram h = reinterpret_cast<pn_histogram>(0x1);
    EXPECT_EQ(pn_create_histogram(&h, 10, PN_CHAR), PN_ERR_INVALID_TYPE);
    EXPECT_EQ(h, reinterpret_cast<pn_histogram>(0x1));
    const std::string text = takeLastError();
    EXPECT_NE(text.find("In function plenx::opengl::histogram_impl::"
                        "histogram_impl(const uint, const plenx::dtype)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Invalid type for argument 1\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Expects the type : char\n"), std::string::npos)
        << text;

    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    EXPECT_EQ(pn_add_histogram_to_chart(&h, chart, 10, PN_CHAR),
              PN_ERR_INVALID_TYPE);
    EXPECT_EQ(h, reinterpret_cast<pn_histogram>(0x1));
}

TEST_F(HistogramTest, ColourBufferAbove32BitsIsRefused) {
    pn_histogram h = reinterpret_cast<pn_histogram>(0x1);
    // 12 bytes of colour per bin: 4.8 GB.
    EXPECT_EQ(pn_create_histogram(&h, 400000000u, PN_UNSIGNED_CHAR),
              PN_ERR_INVALID_SIZE);
    EXPECT_EQ(h, reinterpret_cast<pn_histogram>(0x1));
    const std::string text = takeLastError();
    EXPECT_NE(text.find("Invalid dimension at index 0\n"), std::string::npos)
        << text;
}

TEST_F(HistogramTest, ThreeDimensionalChartIsRefused) {
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_3D), PN_SUCCESS)
        << takeLastError();
    pn_histogram h = reinterpret_cast<pn_histogram>(0x1);
    EXPECT_EQ(pn_add_histogram_to_chart(&h, chart, 10, PN_FLOAT),
              PN_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(h, reinterpret_cast<pn_histogram>(0x1));
    const std::string text = takeLastError();
    // Four lines; only the line number is left open.
    const std::string head =
        "In function pn_err pn_add_histogram_to_chart(pn_histogram *, "
        "pn_chart, const unsigned int, const pn_dtype)\n"
        "In file src/api/c/chart.cpp:";
    const std::string tail =
        "\nInvalid argument at index 5\n"
        "Expected : chrt->chartType() == PN_CHART_2D\n";
    ASSERT_GT(text.size(), head.size() + tail.size()) << text;
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    const std::string line = text.substr(
        head.size(), text.size() - head.size() - tail.size());
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos)
        << text;
}

// Four bins, each in its own colour, in a chart whose y maximum is 100.
TEST_F(HistogramTest, BarsSplitThePlotWidthAndRiseWithTheirValues) {
    pn_histogram h = histogramOnChart(4);
    setColors(h, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1});
    const Rgba colours[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
        {255, 0, 255, 255}};
    auto bars = [&](const Picture& picture) {
        std::vector<Box> boxes;
        for (const Rgba& c : colours) boxes.push_back(boxOf(picture, c));
        return boxes;
    };

    // The border is drawn over the bars' outer edges, so the bars are
    // measured away from it: widths from columns 1 to 3, heights from tops.
    setValues(h, {100, 50, 75, 25});
    const Picture picture = drawChart();
    const std::vector<Box> first = bars(picture);
    for (const Box& b : first) ASSERT_FALSE(b.empty());

    const ChartGeometry g = chartGeometry(240, 180);
    const double column = first[1].width();
    const int top = first[0].y0;                         // value 100
    const double full = 2.0 * (first[1].y0 - top);       // value 0 to 100
    const double values[4] = {100, 50, 75, 25};
    // Four equal columns make up the border's width, and the value equal
    // to the y maximum reaches the border's top.
    EXPECT_NEAR(column * 4, g.right - g.left, 3.0);
    EXPECT_NEAR(first[3].x1, g.right, 1.5);
    EXPECT_NEAR(top, g.top, 1.5);
    EXPECT_NEAR(full, g.bottom - g.top, 3.0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "bar " << i << " " << first[i]);
        if (i > 0) {
            EXPECT_NEAR(first[i].width(), column, 1.5);
            EXPECT_NEAR(first[i].x0, first[i - 1].x1, 1.0);
        }
        EXPECT_NEAR(first[i].y0, top + full * (100 - values[i]) / 100, 1.5);
        EXPECT_NEAR(first[i].y1, first[0].y1, 1.0);  // one bottom edge
    }
    EXPECT_LE(first[0].width(), column + 1);
    EXPECT_GE(top + full + 1, first[0].y1);
    // The last column ends at the plot area's right border.
    const int middle = (first[3].y0 + first[3].y1) / 2;
    EXPECT_GT(picture.count(first[3].x1 - 1, middle, first[3].x1 + 2,
                            middle + 1,
                            [](const Rgba& c) { return near(c, 0, 0, 0, 60); }),
              0);

    // A value far above the y maximum is cut where the chart's clipping box
    // ends, short of the window's top edge.
    setValues(h, {1000, 50, 75, 25});
    const std::vector<Box> cut = bars(drawChart());
    EXPECT_NEAR(cut[0].y0, g.clipTop, 1.0) << cut[0];
    EXPECT_GT(cut[0].y0, 4) << cut[0];
    EXPECT_NEAR(cut[0].y1, first[0].y1, 1.0) << cut[0];
    EXPECT_NEAR(cut[0].x0, first[0].x0, 1.0) << cut[0];
    EXPECT_NEAR(cut[0].x1, first[0].x1, 1.0) << cut[0];

    // The x limits and the y minimum play no part (with a last X label as
    // wide as before, the plot area stays).
    setValues(h, {100, 50, 75, 25});
    ASSERT_EQ(pn_set_chart_axes_limits(chart, -50, 30, -40, 100, -1, 1),
              PN_SUCCESS);
    const std::vector<Box> moved = bars(drawChart());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "bar " << i << " " << moved[i]
                                        << " was " << first[i]);
        EXPECT_NEAR(moved[i].x0, first[i].x0, 1.0);
        EXPECT_NEAR(moved[i].x1, first[i].x1, 1.0);
        EXPECT_NEAR(moved[i].y0, first[i].y0, 1.0);
        EXPECT_NEAR(moved[i].y1, first[i].y1, 1.0);
    }
}

TEST_F(HistogramTest, OnlyTheAlphaBufferMakesBarsTranslucent) {
    pn_histogram h = histogramOnChart(1);
    setValues(h, {100});
    auto share = [](const Picture& picture, const Box& box, const Rgba& c) {
        const int n = picture.count(box.x0 + 2, box.y0 + 2, box.x1 - 2,
                                    box.y1 - 2, [&](const Rgba& p) {
                                        return near(p, c.r, c.g, c.b, 6);
                                    });
        return double(n) / ((box.width() - 4) * (box.height() - 4));
    };

    // The alpha of the single colour is not used.
    ASSERT_EQ(pn_set_histogram_color(h, 1, 0, 0, 0.3f), PN_SUCCESS);
    const Picture solid = drawChart();
    const Box bar = boxOf(solid, {255, 0, 0, 255});
    ASSERT_FALSE(bar.empty());
    EXPECT_GT(bar.width(), 100);
    EXPECT_GT(share(solid, bar, {255, 0, 0, 255}), 0.8);

    // Half transparent over the white plot area.
    setAlphas(h, {0.5f});
    const Picture blended = drawChart();
    EXPECT_GT(share(blended, bar, {255, 128, 128, 255}), 0.8);
    EXPECT_TRUE(boxOf(blended, {255, 0, 0, 255}).empty() ||
                share(blended, bar, {255, 0, 0, 255}) < 0.05);
}

}  // namespace
