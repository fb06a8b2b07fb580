// The glyph atlas: where the skyline packer puts rectangles, what it
// refuses, and how blocks of pixels reach memory and the texture.

#include <support/gl_context.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/font_atlas_impl.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace plenx::opengl;

namespace {

// Refusal value: getRegion returns x and y of -1 with zero size when it places nothing, and each
// refused step compares against it exactly.
const glm::vec4 kNone(-1.f, -1.f, 0.f, 0.f);

// One getRegion call: the size asked for, the region expected back as x, y, width, height, and the
// skyline expected after it. Each node reads as x, y and width: in a 1024-wide atlas, {1, 13, 10}
// and {11, 1, 1012} cover columns 1 to 1022 and leave one border pixel on each side.
struct Step {
    size_t w, h;
    glm::vec4 region;
    std::vector<glm::vec3> nodes;  // the skyline afterwards
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// The texels of a one-byte-deep atlas's texture, read back row by row as
// they lie, without gaps.
std::vector<unsigned char> textureTexels(const FontAtlas& atlas) {
    glBindTexture(GL_TEXTURE_2D, atlas.atlasTextureId());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The buffer is filled with 0xee rather than zeros, so a texel the readback leaves unwritten
    // does not pass as a match against the atlas's zeroed bytes.
    std::vector<unsigned char> texels(atlas.data().size(), 0xee);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

}  // namespace

// Worked case for "lowest top wins": after 10 x 12 sits at (1, 1), a 5 x 5 rectangle would top out
// at 13 + 5 = 18 on node 0 but at 1 + 5 = 6 on node 1. It goes to x 11, and node 1 splits into
// {11, 6, 5} and {16, 1, 1012 - 5 = 1007}. The wide case spans both nodes, takes the higher y of
// 21, and trims the second node to {1016, 1, 7}.
TEST(FontAtlas, SkylinePacksRectanglesBottomLeft) {
    plenx::test::GLContext context;
    const std::vector<Sequence> sequences = {
        {"two side by side, then merged",
         {{10, 12, {1, 1, 10, 12}, {{1, 13, 10}, {11, 1, 1012}}},
          {10, 12, {11, 1, 10, 12}, {{1, 13, 20}, {21, 1, 1002}}}}},
        {"full width: 1023 refused, 1022 fits",
         {{1023, 5, kNone, {{1, 1, 1022}}},
          {1022, 5, {1, 1, 1022, 5}, {{1, 6, 1022}}}}},
        {"full height: 1023 refused, 1022 fits",
         {{5, 1023, kNone, {{1, 1, 1022}}},
          {5, 1022, {1, 1, 5, 1022}, {{1, 1023, 5}, {6, 1, 1017}}}}},
        {"lowest top wins over the leftmost node",
         {{10, 12, {1, 1, 10, 12}, {{1, 13, 10}, {11, 1, 1012}}},
          {5, 5, {11, 1, 5, 5}, {{1, 13, 10}, {11, 6, 5}, {16, 1, 1007}}}}},
        {"a wide rectangle swallows the node it covers",
         {{1012, 20, {1, 1, 1012, 20}, {{1, 21, 1012}, {1013, 1, 10}}},
          {1015, 5, {1, 21, 1015, 5}, {{1, 26, 1015}, {1016, 1, 7}}}}},
        {"a full atlas refuses even a pixel",
         {{1022, 1022, {1, 1, 1022, 1022}, {{1, 1023, 1022}}},
          {1, 1, kNone, {{1, 1023, 1022}}}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Each sequence gets a fresh 1024 x 1024 atlas, so a step's expectations depend only on
        // the earlier steps in the same sequence.
        FontAtlas atlas(1024, 1024, 1);
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(testing::Message() << step.w << " x " << step.h);
            const glm::vec4 region = atlas.getRegion(step.w, step.h);
            EXPECT_EQ(region, step.region);
            // The skyline is checked after refused steps as well, which shows that a refusal
            // leaves the nodes unchanged.
            EXPECT_EQ(atlas.nodes(), step.nodes);
        }
    }
}

TEST(FontAtlas, ClearFreesEverything) {
    plenx::test::GLContext context;
    FontAtlas atlas(1024, 1024, 1);
    const unsigned char ink[4] = {9, 9, 9, 9};
    atlas.getRegion(10, 12);
    atlas.getRegion(300, 40);
    ASSERT_TRUE(atlas.setRegion(1, 1, 2, 2, ink, 2));

    atlas.clear();
    // After clear() the skyline is again the single node spanning the 1022 inner columns, and the
    // next region starts back at (1, 1).
    EXPECT_EQ(atlas.nodes(), std::vector<glm::vec3>({{1, 1, 1022}}));
    EXPECT_EQ(atlas.getRegion(10, 12), glm::vec4(1, 1, 10, 12));
    for (unsigned char byte : atlas.data()) ASSERT_EQ(byte, 0);
}

// Accepted blocks stay within columns 1 to W - 2 and rows 1 to H - 2. A start on the last column
// or row is refused even with zero width or height, while zero rows started inside are accepted
// and write nothing.
TEST(FontAtlas, SetRegionCopiesInsideTheBorderOnly) {
    plenx::test::GLContext context;
    const size_t W = 8, H = 6;
    const struct {
        size_t x, y, w, h;
        bool copies;
    } blocks[] = {
        {0, 1, 2, 2, false},  // column 0 is border
        {1, 0, 2, 2, false},  // row 0 is border
        {7, 1, 0, 1, false},  // the last column
        {1, 5, 1, 0, false},  // the last row
        {6, 1, 2, 2, false},  // reaches the last column
        {1, 4, 2, 2, false},  // reaches the last row
        {1, 1, 6, 4, true},   // the whole inside
        {3, 2, 2, 0, true},   // no rows: nothing to write
    };
    std::vector<unsigned char> source(7 * 4, 0);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i + 1);
    for (const auto& b : blocks) {
        SCOPED_TRACE(testing::Message() << b.x << "," << b.y << " " << b.w << "x" << b.h);
        FontAtlas atlas(W, H, 1);
        EXPECT_EQ(atlas.setRegion(b.x, b.y, b.w, b.h, source.data(), 7), b.copies);
        size_t written = 0;
        for (unsigned char byte : atlas.data()) written += byte != 0;
        // The count w * h holds because this atlas is one byte deep.
        EXPECT_EQ(written, b.copies ? b.w * b.h : 0);
    }

    // Rows are read stride bytes apart and land row by row at (x, y).
    FontAtlas atlas(W, H, 3);
    // Each 8-byte row holds two 3-byte pixels followed by 2 padding bytes, which a stride of 8
    // skips.
    const unsigned char block[] = {1, 2, 3, 4, 5, 6, 0, 0,   //
                                   7, 8, 9, 10, 11, 12, 0, 0};
    ASSERT_TRUE(atlas.setRegion(2, 3, 2, 2, block, 8));
    const std::vector<unsigned char>& data = atlas.data();
    // Pixel (2, 3) starts at byte (3 * 8 + 2) * 3 = 78, and pixel (2, 4) starts at byte (4 * 8 +
    // 2) * 3 = 102.
    const size_t row3 = (3 * W + 2) * 3, row4 = (4 * W + 2) * 3;
    EXPECT_EQ(std::vector<unsigned char>(data.begin() + row3, data.begin() + row3 + 6),
              std::vector<unsigned char>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::vector<unsigned char>(data.begin() + row4, data.begin() + row4 + 6),
              std::vector<unsigned char>({7, 8, 9, 10, 11, 12}));
}

TEST(FontAtlas, DepthMustBeOneThreeOrFour) {
    plenx::test::GLContext context;
    for (size_t depth : {0u, 2u, 5u}) {
        SCOPED_TRACE(depth);
        try {
            FontAtlas atlas(16, 16, depth);
            ADD_FAILURE() << "accepted";
        } catch (const PnError& e) {
            EXPECT_EQ(e.getError(), PN_ERR_INTERNAL);
            EXPECT_STREQ(e.what(), "Font Atlas: Invalid depth argument");
            EXPECT_EQ(e.getFunctionName(),
                      "plenx::opengl::FontAtlas::FontAtlas(const size_t, const "
                      "size_t, const size_t)");
        }
    }
    for (size_t depth : {1u, 3u, 4u}) {
        FontAtlas atlas(16, 8, depth);
        // The buffer holds width * height * depth bytes, for example 16 * 8 * 3 = 384.
        EXPECT_EQ(atlas.data().size(), 16 * 8 * depth);
        EXPECT_NE(atlas.atlasTextureId(), 0u);
    }
}

TEST(FontAtlas, UploadHandsOddRowsToTheTexture) {
    plenx::test::GLContext context;
    // Rows of 7 bytes: only an unpack alignment of 1 reads them as they are.
    FontAtlas atlas(7, 5, 1);
    const unsigned char block[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    ASSERT_TRUE(atlas.setRegion(1, 1, 5, 2, block, 5));
    atlas.upload();

    // upload() must leave the unpack alignment at 4 and unbind the texture, so GL state around it
    // is unchanged.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    EXPECT_EQ(textureTexels(atlas), atlas.data());
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Rows written after the first upload reach the texture by themselves; the
// rows asked for past the last are left out.
TEST(FontAtlas, UploadRowsHandsLaterRowsToTheTexture) {
    plenx::test::GLContext context;
    FontAtlas atlas(7, 6, 1);
    // The first upload fills the texture from the zeroed buffer. Later writes reach it only
    // through uploadRows.
    atlas.upload();
    const unsigned char block[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(atlas.setRegion(1, 3, 5, 2, block, 5));
    // The block fills rows 3 and 4. Asking for 100 rows from row 3 is cut down to rows 3 to 5 of
    // the 6.
    atlas.uploadRows(3, 100);

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    EXPECT_EQ(textureTexels(atlas), atlas.data());
    // Row 6 equals the height, so nothing is sent, and no GL error may result.
    atlas.uploadRows(6, 1);  // no row there
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}
