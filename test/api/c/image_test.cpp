// Images through the C interface: buffer sizes, where the pixels land, the
// colour maps they pass through, proportions, alpha and updates.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using plenx::test::near;
using plenx::test::Picture;
using plenx::test::Rgba;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace {

// An 8-bit colour from a colour-map entry given in fractions.
int level(double fraction) { return static_cast<int>(fraction * 255.0 + 0.5); }

// Fixture that opens one window per test and, in TearDown, destroys every image pushed into
// `images`; images made through makeImage are registered there automatically, so tests only
// destroy what they create by other means.
class ImageTest : public ::testing::Test {
  protected:
    void open(int width, int height) {
        ASSERT_EQ(pn_create_window(&window, width, height, "image", nullptr,
                                   false),
                  PN_SUCCESS);
    }

    void SetUp() override { open(200, 150); }

    // Images are destroyed first and the window last, so each image is gone before the window it
    // was created under.
    void TearDown() override {
        for (pn_image image : images) pn_destroy_image(image);
        pn_destroy_window(window);
    }

    // A new image whose pixel buffer holds `bytes`.
    pn_image makeImage(unsigned width, unsigned height,
                       pn_channel_format format, pn_dtype type,
                       const std::vector<uint8_t>& bytes) {
        pn_image image = nullptr;
        EXPECT_EQ(pn_create_image(&image, width, height, format, type),
                  PN_SUCCESS);
        // Registered before fill runs: a failing ASSERT inside fill only returns from fill, and
        // the image still reaches TearDown.
        images.push_back(image);
        fill(image, bytes);
        return image;
    }

    // The size check makes a byte vector that does not match width × height × channels × type size
    // fail the test, instead of uploading a short or overlong buffer.
    void fill(pn_image image, const std::vector<uint8_t>& bytes) {
        unsigned pbo = 0, size = 0;
        ASSERT_EQ(pn_get_pixel_buffer(&pbo, image), PN_SUCCESS);
        ASSERT_EQ(pn_get_image_size(&size, image), PN_SUCCESS);
        ASSERT_EQ(size, bytes.size());
        ASSERT_EQ(pn_update_pixel_buffer(pbo, bytes.size(), bytes.data()),
                  PN_SUCCESS);
    }

    // The frame last presented.
    Picture frame() {
        return plenx::test::savedFrame(window);
    }

    // Draws over the whole window, then reads back the presented frame; keepAspectRatio defaults
    // to stretching the picture to fill the window.
    Picture draw(pn_image image, bool keepAspectRatio = false) {
        EXPECT_EQ(pn_draw_image(window, image, keepAspectRatio), PN_SUCCESS);
        return frame();
    }

    pn_window window = nullptr;
    std::vector<pn_image> images;
};

TEST_F(ImageTest, PixelBufferSizeFollowsFormatAndType) {
    struct Case {
        unsigned width, height;
        pn_channel_format format;
        pn_dtype type;
        unsigned bytes;
    };
    // Each size is width × height × channels × bytes per element: 3·2·3·1 = 18, 4·4·4·4 = 256,
    // 10·10·1·2 = 200, 5·5·4·1 = 100, 3·2·2·2 = 24, 3·2·3·4 = 72, and the unknown format 3·2·4·1 =
    // 24.
    const Case cases[] = {
        {3, 2, PN_RGB, PN_UNSIGNED_CHAR, 18},
        {4, 4, PN_RGBA, PN_FLOAT, 256},
        {10, 10, PN_RED, PN_SHORT, 200},
        {5, 5, PN_BGRA, PN_CHAR, 100},  // char is fine for images
        {3, 2, PN_RG, PN_UNSIGNED_SHORT, 24},
        {3, 2, PN_BGR, PN_INT, 72},
        // Not one of the six formats: uploaded, and so sized, as RGBA.
        {3, 2, static_cast<pn_channel_format>(0), PN_UNSIGNED_CHAR, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height
                                        << " format " << c.format << " type "
                                        << c.type);
        pn_image image = nullptr;
        ASSERT_EQ(pn_create_image(&image, c.width, c.height, c.format, c.type),
                  PN_SUCCESS);
        images.push_back(image);
        unsigned size = 0, width = 0, height = 0, pbo = 0;
        // Value-initialised, so the comparisons below check what the getters wrote.
        pn_channel_format format{};
        pn_dtype type{};
        EXPECT_EQ(pn_get_image_size(&size, image), PN_SUCCESS);
        EXPECT_EQ(pn_get_image_width(&width, image), PN_SUCCESS);
        EXPECT_EQ(pn_get_image_height(&height, image), PN_SUCCESS);
        EXPECT_EQ(pn_get_image_pixelformat(&format, image), PN_SUCCESS);
        EXPECT_EQ(pn_get_image_type(&type, image), PN_SUCCESS);
        EXPECT_EQ(pn_get_pixel_buffer(&pbo, image), PN_SUCCESS);
        EXPECT_EQ(size, c.bytes);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(type, c.type);
        EXPECT_NE(pbo, 0u);
    }
}

TEST_F(ImageTest, PixelBufferAbove32BitsIsRefused) {
    struct Case {
        unsigned width, height;
        pn_channel_format format;
        pn_dtype type;
    };
    // 32768² × 4 = 2³², one more than the largest 32-bit unsigned value; 65536² × 16 = 2³⁶; the
    // third case overflows any 32-bit product of its sides.
    const Case cases[] = {
        {32768, 32768, PN_RGBA, PN_UNSIGNED_CHAR},  // exactly 4 GiB
        {65536, 65536, PN_RGBA, PN_FLOAT},          // 64 GiB
        {4294967295u, 4294967295u, PN_RGBA, PN_FLOAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The sentinel handle proves that a refused creation leaves the output untouched rather
        // than writing null or a half-made image.
        pn_image image = reinterpret_cast<pn_image>(0x1);
        EXPECT_EQ(pn_create_image(&image, c.width, c.height, c.format, c.type),
                  PN_ERR_INVALID_SIZE);
        EXPECT_EQ(image, reinterpret_cast<pn_image>(0x1));
        const std::string text = takeLastError();
        EXPECT_NE(text.find("Invalid dimension at index 0"), std::string::npos)
            << text;
    }
}

// A side above GL_MAX_TEXTURE_SIZE (16384 with llvmpipe) would never be
// drawn: such an image is refused at creation; the largest side is made
// and drawn.
TEST_F(ImageTest, SideAboveTheLargestTextureIsRefused) {
    struct Case {
        unsigned width, height;
        int index;
    };
    // Index 0 names the width and index 1 the height; in the 20000 × 20000 case both sides are too
    // large and the width is the one reported.
    for (const Case c : {Case{16385, 1, 0}, Case{1, 16385, 1}, Case{20000, 20000, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        pn_image image = reinterpret_cast<pn_image>(0x1);
        EXPECT_EQ(pn_create_image(&image, c.width, c.height, PN_RGBA, PN_UNSIGNED_CHAR),
                  PN_ERR_INVALID_SIZE);
        EXPECT_EQ(image, reinterpret_cast<pn_image>(0x1));
        const std::string text = takeLastError();
        EXPECT_NE(text.find("Invalid dimension at index " + std::to_string(c.index) +
                            "\nExpected : " + (c.index == 0 ? "width" : "height") +
                            " <= GL_MAX_TEXTURE_SIZE"),
                  std::string::npos)
            << text;
    }

    // 16384 x 2 pixels, the left half red and the right half blue.
    std::vector<uint8_t> bytes(16384u * 2 * 4);
    // Green stays 0 from the vector's zero fill; only red, blue and alpha are written.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        // i / 4 is the pixel number and its remainder by 16384 the column, so columns 0 to 8191
        // are red and the rest blue, on both rows.
        const bool left = (i / 4) % 16384 < 8192;
        bytes[i] = left ? 255 : 0;
        bytes[i + 2] = left ? 0 : 255;
        bytes[i + 3] = 255;
    }
    const Picture picture = draw(makeImage(16384, 2, PN_RGBA, PN_UNSIGNED_CHAR, bytes));
    // Drawn stretched over the 200-wide window, column 50 falls in the image's left half and
    // column 150 in its right, so both ends of the widest texture must appear.
    EXPECT_TRUE(near(picture.at(50, 75), 255, 0, 0)) << "red at the left";
    EXPECT_TRUE(near(picture.at(150, 75), 0, 0, 255)) << "blue at the right";
}

// Stretched over 200 × 150, each of the four pixels covers 100 × 75; columns 50 and 150 and rows
// 37 and 112 are the centres of those quarters, rows counted from the top of the saved picture.
TEST_F(ImageTest, FirstRowIsDrawnAtTheTop) {
    // red, green / blue, white
    pn_image image = makeImage(2, 2, PN_RGBA, PN_UNSIGNED_CHAR,
                               {255, 0, 0, 255, 0, 255, 0, 255,  //
                                0, 0, 255, 255, 255, 255, 255, 255});
    const Picture picture = draw(image);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(near(picture.at(50, 37), 255, 0, 0));
    EXPECT_TRUE(near(picture.at(150, 37), 0, 255, 0));
    EXPECT_TRUE(near(picture.at(50, 112), 0, 0, 255));
    EXPECT_TRUE(near(picture.at(150, 112), 255, 255, 255));
}

TEST_F(ImageTest, ChannelOrderOfTheFormat) {
    struct Case {
        pn_channel_format format;
        std::vector<uint8_t> pixel;
        Rgba shown;
    };
    // The same bytes change colour with the format: under BGR the first byte is blue, so {255, 0,
    // 0} shows blue, and BGRA {255, 128, 0} shows red 0, green 128, blue 255.
    const Case cases[] = {
        {PN_RGB, {255, 0, 0}, {255, 0, 0, 255}},
        {PN_BGR, {255, 0, 0}, {0, 0, 255, 255}},
        {PN_RGBA, {255, 128, 0, 255}, {255, 128, 0, 255}},
        {PN_BGRA, {255, 128, 0, 255}, {0, 128, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        const Picture picture =
            draw(makeImage(1, 1, c.format, PN_UNSIGNED_CHAR, c.pixel));
        const Rgba centre = picture.at(100, 75);
        EXPECT_TRUE(near(centre, c.shown.r, c.shown.g, c.shown.b, 3))
            << centre.r << "," << centre.g << "," << centre.b;
    }
}

// Expected colours come from map entries as fractions turned into 8-bit levels: viridis's first
// red 0.267004 gives 0.267004 · 255 + 0.5 = 68.6, so 68.
TEST_F(ImageTest, ChannelsPassThroughTheWindowColourMap) {
    struct Entry {
        double r, g, b;
    };
    const Entry viridisFirst{0.267004, 0.004874, 0.329415};
    const Entry viridisLast{0.993248, 0.906157, 0.143936};
    struct Case {
        const char* what;
        pn_color_map map;
        pn_channel_format format;
        std::vector<uint8_t> pixels;  // left pixel, right pixel
        Entry left, right;
    };
    // In the two-component case the left pixel {0, 0} takes red and green from the first entry but
    // blue from the last, and the right pixel {255, 255} shows the last entry whole.
    const Case cases[] = {
        {"one component shows the map", PN_CMAP_VIRIDIS, PN_RED, {0, 255},
         viridisFirst, viridisLast},
        {"two components take blue from the last entry", PN_CMAP_VIRIDIS,
         PN_RG, {0, 0, 255, 255},
         {viridisFirst.r, viridisFirst.g, viridisLast.b}, viridisLast},
        // The red map is two entries shorter than the others.
        {"the shorter red map reaches its last entry", PN_CMAP_RED, PN_RED,
         {0, 255}, {1.0, 1.0, 1.0}, {146 / 255.0, 21 / 255.0, 25 / 255.0}},
        {"the grey map keeps colours", PN_CMAP_DEFAULT, PN_RGB,
         {255, 0, 0, 0, 128, 255}, {1.0, 0.0, 0.0},
         {0.0, 128 / 255.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(pn_set_window_colormap(window, c.map), PN_SUCCESS);
        const Picture picture =
            draw(makeImage(2, 1, c.format, PN_UNSIGNED_CHAR, c.pixels));
        const Rgba left = picture.at(50, 75);
        const Rgba right = picture.at(150, 75);
        EXPECT_TRUE(near(left, level(c.left.r), level(c.left.g),
                         level(c.left.b), 2))
            << left.r << "," << left.g << "," << left.b;
        EXPECT_TRUE(near(right, level(c.right.r), level(c.right.g),
                         level(c.right.b), 2))
            << right.r << "," << right.g << "," << right.b;
    }
}

// The image alpha of 0.5 only applies to formats without their own alpha: RGB red over the white
// background gives green and blue 0 · 0.5 + 255 · 0.5 ≈ 128, while an RGBA pixel keeps its own
// alpha, 128 / 255 ≈ 0.502, so 255 · (1 − 0.502) ≈ 127, and an opaque RGBA pixel stays pure red.
TEST_F(ImageTest, AlphaBlendsPicturesWithoutTheirOwnAlpha) {
    struct Case {
        pn_channel_format format;
        std::vector<uint8_t> pixel;
        Rgba shown;
    };
    const Case cases[] = {
        {PN_RGB, {255, 0, 0}, {255, 128, 128, 255}},          // over white
        {PN_RGBA, {255, 0, 0, 255}, {255, 0, 0, 255}},        // ignored
        {PN_RGBA, {255, 0, 0, 128}, {255, 127, 127, 255}},    // its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " alpha "
                                        << (c.pixel.size() == 4 ? c.pixel[3]
                                                                : -1));
        pn_image image = makeImage(1, 1, c.format, PN_UNSIGNED_CHAR, c.pixel);
        ASSERT_EQ(pn_set_image_alpha(image, 0.5f), PN_SUCCESS);
        const Rgba centre = draw(image).at(100, 75);
        EXPECT_TRUE(near(centre, c.shown.r, c.shown.g, c.shown.b, 3))
            << centre.r << "," << centre.g << "," << centre.b;
    }
}

// Writing new bytes through the same pixel buffer after a draw must show in the following draw,
// with no new image.
TEST_F(ImageTest, BufferUpdateShowsInTheNextFrame) {
    pn_image image = makeImage(1, 1, PN_RGB, PN_UNSIGNED_CHAR, {255, 0, 0});
    EXPECT_TRUE(near(draw(image).at(100, 75), 255, 0, 0));
    fill(image, {0, 255, 0});
    EXPECT_TRUE(near(draw(image).at(100, 75), 0, 255, 0));
}

// Each window draws the image through its own vertex array object; a
// second window sharing the first one's objects shows the same picture, and
// the first one still does afterwards.
TEST_F(ImageTest, EveryWindowThatSharesObjectsDrawsTheImage) {
    pn_image image = makeImage(2, 1, PN_RGB, PN_UNSIGNED_CHAR,
                               {255, 0, 0, 0, 0, 255});
    pn_window second = nullptr;
    ASSERT_EQ(pn_create_window(&second, 200, 150, "second", window, false),
              PN_SUCCESS);
    // The first window draws again after the second, so drawing through the second window's vertex
    // array must not disturb the first one's.
    for (pn_window w : {window, second, window}) {
        ASSERT_EQ(pn_draw_image(w, image, false), PN_SUCCESS);
        const Picture picture = plenx::test::savedFrame(w);
        EXPECT_TRUE(near(picture.at(50, 75), 255, 0, 0));
        EXPECT_TRUE(near(picture.at(150, 75), 0, 0, 255));
    }
    // The first window is made current before the second is destroyed and again afterwards,
    // leaving it current for the destroy calls in TearDown.
    ASSERT_EQ(pn_make_window_current(window), PN_SUCCESS);
    pn_destroy_window(second);
    ASSERT_EQ(pn_make_window_current(window), PN_SUCCESS);
}

// A square window, so the image's aspect ratio alone decides where margins appear.
class SquareWindowImageTest : public ImageTest {
  protected:
    void SetUp() override { open(200, 200); }
};

// Pictures of four bands, top to bottom red, green, blue, black, rendered
// into a viewport of a 200 x 200 window; points are (x, y) from the top left.
TEST_F(SquareWindowImageTest, ProportionsInsideTheViewport) {
    const std::vector<uint8_t> R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255},
        K{0, 0, 0};
    // row · 4 / height picks the band: with 4 rows each row is its own band, with 8 rows rows 0–1
    // are red, 2–3 green, 4–5 blue and 6–7 black.
    auto bands = [&](unsigned width, unsigned height) {
        std::vector<uint8_t> bytes;
        for (unsigned row = 0; row < height; ++row) {
            const std::vector<uint8_t>& band =
                row * 4 / height == 0   ? R
                : row * 4 / height == 1 ? G
                : row * 4 / height == 2 ? B
                                        : K;
            for (unsigned col = 0; col < width; ++col)
                bytes.insert(bytes.end(), band.begin(), band.end());
        }
        return makeImage(width, height, PN_RGB, PN_UNSIGNED_CHAR, bytes);
    };
    struct Point {
        int x, y;
        Rgba colour;
    };
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255},
        blue{0, 0, 255, 255}, black{0, 0, 0, 255}, white{255, 255, 255, 255};
    struct Case {
        const char* what;
        unsigned width, height;
        bool keep;
        // The viewport is given from the bottom left while points are read from the top left; the
        // last case's viewport, rows 75 to 125, is symmetric, so it covers the same rows either
        // way.
        int vx, vy, vw, vh;  // viewport, from the bottom left
        std::vector<Point> points;
    };
    // For the first case an 8 × 4 image kept in 200 × 200 becomes 200 × 100, rows 50 to 150 from
    // the top, 25 rows per band: red 50–75, green 75–100, blue 100–125, black 125–150, white above
    // and below.
    const Case cases[] = {
        {"wide, kept: full width, half height, centred", 8, 4, true, 0, 0, 200,
         200,
         {{100, 25, white}, {10, 62, red}, {190, 87, green}, {100, 112, blue},
          {100, 137, black}, {100, 175, white}}},
        {"wide, not kept: fills the viewport", 8, 4, false, 0, 0, 200, 200,
         {{100, 25, red}, {100, 75, green}, {100, 125, blue},
          {100, 175, black}}},
        {"tall, kept: full height, half width, centred", 4, 8, true, 0, 0, 200,
         200,
         {{25, 75, white}, {60, 25, red}, {140, 75, green}, {100, 125, blue},
          {100, 175, black}, {175, 125, white}}},
        {"square, kept: fills the viewport", 4, 4, true, 0, 0, 200, 200,
         {{10, 25, red}, {190, 75, green}, {10, 125, blue},
          {190, 175, black}}},
        {"wide in a wider viewport: twice its height, middle half shows", 8, 4,
         true, 0, 75, 200, 50,
         {{100, 60, white}, {100, 87, green}, {100, 112, blue},
          {100, 140, white}}},
    };
    // In the last case the kept image is 200 wide and so 100 tall, twice the 50-row viewport; only
    // rows 75 to 125, green then blue, fall inside it, and the window stays white around it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pn_image image = bands(c.width, c.height);
        ASSERT_EQ(pn_set_image_aspect_ratio(image, c.keep), PN_SUCCESS);
        // Without this clear the previous case's bands would remain where this case expects the
        // white background.
        ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);  // clears
        ASSERT_EQ(pn_render_image(window, image, c.vx, c.vy, c.vw, c.vh),
                  PN_SUCCESS);
        ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
        const Picture picture = frame();
        ASSERT_FALSE(picture.empty());
        for (const Point& p : c.points) {
            const Rgba got = picture.at(p.x, p.y);
            EXPECT_TRUE(near(got, p.colour.r, p.colour.g, p.colour.b, 3))
                << "at (" << p.x << ", " << p.y << "): " << got.r << ","
                << got.g << "," << got.b;
        }
    }
}

// Only a window's draw hands an image a colour map: the render call and a
// chart draw the pixels as the grey map would, whatever map the window has.
TEST_F(ImageTest, WithoutAWindowDrawTheColoursStayAsTheyAre) {
    // The window's map is viridis, yet the render call below must show the bytes 0, 128, 255
    // unchanged.
    ASSERT_EQ(pn_set_window_colormap(window, PN_CMAP_VIRIDIS), PN_SUCCESS);
    pn_image image = makeImage(1, 1, PN_RGB, PN_UNSIGNED_CHAR, {0, 128, 255});
    ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);
    ASSERT_EQ(pn_render_image(window, image, 0, 0, 200, 150), PN_SUCCESS);
    ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    EXPECT_TRUE(near(frame().at(100, 75), 0, 128, 255, 2));

    pn_chart chart = nullptr;
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    pn_image inChart = nullptr;
    ASSERT_EQ(pn_add_image_to_chart(&inChart, chart, 1, 1, PN_RGB,
                                    PN_UNSIGNED_CHAR),
              PN_SUCCESS);
    images.push_back(inChart);
    // The chart's image is filled after being added, through the same pixel-buffer path as
    // standalone images.
    fill(inChart, {0, 128, 255});
    ASSERT_EQ(pn_draw_chart(window, chart), PN_SUCCESS);
    const Picture picture = frame();
    // The picture covers the middle of the plot area, 141 pixels from the
    // left and 54 from the top (grid lines aside).
    EXPECT_GT(picture.count(131, 44, 151, 64,
                            [](const Rgba& c) { return near(c, 0, 128, 255, 2); }),
              200);
    // The chart is destroyed here, while inChart, registered in `images`, is destroyed later in
    // TearDown.
    pn_destroy_chart(chart);
}

}  // namespace
