// Text drawn with a loaded font into a small offscreen canvas: where the ink
// lands, what is skipped, and how loading again behaves.

#include <support/gl_context.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/font_impl.hpp>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace plenx::opengl;

namespace {

const float kBlack[4] = {0.f, 0.f, 0.f, 1.f};

// A 200 x 100 colour target, white, with the viewport over all of it; with
// `samples`, multisampled like a window's, and read through a resolve.
class Canvas {
  public:
    static constexpr int W = 200;
    static constexpr int H = 100;

    explicit Canvas(int samples = 0) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8,
                                         W, H);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                  GL_RENDERBUFFER, colour);
        if (samples > 0) {
            glGenFramebuffers(1, &resolveFbo);
            glGenRenderbuffers(1, &resolved);
            glBindRenderbuffer(GL_RENDERBUFFER, resolved);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                      GL_RENDERBUFFER, resolved);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        }
        glViewport(0, 0, W, H);
        clear();
    }
    ~Canvas() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colour);
        if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
        if (resolved) glDeleteRenderbuffers(1, &resolved);
    }

    void clear() {
        glClearColor(1.f, 1.f, 1.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    /// Red channel of every pixel, row 0 at the bottom.
    std::vector<unsigned char> read() const {
        if (resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        }
        std::vector<unsigned char> rgba(W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        std::vector<unsigned char> red(W * H);
        for (size_t i = 0; i < red.size(); ++i) red[i] = rgba[i * 4];
        return red;
    }

  private:
    GLuint fbo = 0;
    GLuint colour = 0;
    GLuint resolveFbo = 0;
    GLuint resolved = 0;
};

// Bounding box of the pixels clearly darker than the white background.
struct Ink {
    int count = 0;
    int left = Canvas::W, right = -1, bottom = Canvas::H, top = -1;
};

Ink inkOf(const std::vector<unsigned char>& red) {
    Ink ink;
    for (int y = 0; y < Canvas::H; ++y) {
        for (int x = 0; x < Canvas::W; ++x) {
            if (red[static_cast<size_t>(y * Canvas::W + x)] > 128) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::min(ink.bottom, y);
            ink.top = std::max(ink.top, y);
        }
    }
    return ink;
}

// The file fontconfig gives for a name, as a caller would find it.
std::string fontFileFor(const char* name) {
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
}

class Font : public testing::Test {
  protected:
    plenx::test::GLContext context;
    Canvas canvas;
    font_impl font;

    std::vector<unsigned char> draw(const char* text, float x, float y,
                                    size_t size = 24, bool vertical = false) {
        canvas.clear();
        font.setOthro2D(Canvas::W, Canvas::H);
        const float pos[2] = {x, y};
        font.render(context.windowId(), pos, kBlack, text, size, vertical);
        return canvas.read();
    }

    GLuint atlasTexture() {
        GLint texture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        return static_cast<GLuint>(texture);
    }

    void expectLoadFails(const char* path) {
        try {
            font.loadFont(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const PnError& e) {
            EXPECT_EQ(e.getError(), PN_ERR_FREETYPE);
            EXPECT_STREQ(e.what(), "Freetype face initilization");
        }
    }
};

}  // namespace

TEST_F(Font, HorizontalTextRunsRightOfThePen) {
    font.loadSystemFont("Vera");
    ASSERT_TRUE(font.isLoaded());
    // "Hello" has no descenders: its ink sits on the baseline at y 40.
    const Ink ink = inkOf(draw("Hello", 20, 40));
    EXPECT_GT(ink.count, 100);
    EXPECT_GE(ink.left, 19);
    EXPECT_LE(ink.left, 24);
    EXPECT_GT(ink.right, 70);
    EXPECT_LT(ink.right, 100);
    EXPECT_GE(ink.bottom, 39);
    EXPECT_LE(ink.bottom, 41);
    EXPECT_GT(ink.top, 52);
    EXPECT_LT(ink.top, 40 + 24);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Glyphs hang from the baseline by their depth below it: descenders reach
// under the line, and a hyphen-minus floats at the middle of the digits.
TEST_F(Font, GlyphsSitOnTheBaselineByTheirDepth) {
    font.loadSystemFont("Vera");
    // At size 24 the descenders go about 5 pixels under the baseline at
    // y 40; each letter's bowl or arms still stand above it.
    for (const char* letter : {"g", "y", "p", "q"}) {
        SCOPED_TRACE(letter);
        const Ink ink = inkOf(draw(letter, 20, 40));
        EXPECT_LE(ink.bottom, 40 - 3);
        EXPECT_GE(ink.bottom, 40 - 8);
        EXPECT_GT(ink.top, 40 + 8);
        EXPECT_LT(ink.top, 40 + 24);
    }
    // Letters without descenders stop at the baseline.
    const Ink flat = inkOf(draw("xa", 20, 40));
    EXPECT_GE(flat.bottom, 39);
    EXPECT_LE(flat.bottom, 41);

    // The minus of a negative number lies in the middle half of its digits'
    // height, well clear of the baseline.
    const Ink digit = inkOf(draw("8", 20, 40));
    const Ink minus = inkOf(draw("-", 20, 40));
    ASSERT_GT(minus.count, 0);
    const int quarter = (digit.top - digit.bottom) / 4;
    EXPECT_GE(digit.bottom, 39);
    EXPECT_GE(minus.bottom, digit.bottom + quarter);
    EXPECT_LE(minus.top, digit.top - quarter);
    // Written together, the minus is the left part of "-8" at that height.
    const Ink both = inkOf(draw("-8", 20, 40));
    EXPECT_EQ(both.bottom, digit.bottom);
    EXPECT_EQ(both.top, digit.top);
}

TEST_F(Font, VerticalTextReadsUpward) {
    font.loadSystemFont("Vera");
    // Turned a quarter left: the baseline runs up the column x 100 and the
    // letters stand to its left.
    const Ink ink = inkOf(draw("Hello", 100, 20, 24, true));
    EXPECT_GT(ink.count, 100);
    EXPECT_LE(ink.right, 101);
    EXPECT_GE(ink.right, 99);
    EXPECT_GT(ink.left, 100 - 24);
    EXPECT_LT(ink.left, 88);
    EXPECT_GE(ink.bottom, 19);
    EXPECT_LE(ink.bottom, 24);
    EXPECT_GT(ink.top, 70);
    EXPECT_LT(ink.top, 100);
}

TEST_F(Font, SizesOutsideTheRangeUseTheNearest) {
    font.loadSystemFont("Vera");
    const struct {
        size_t asked, used;
    } sizes[] = {{4, 8}, {0, 8}, {100, 36}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.asked);
        EXPECT_EQ(draw("Ag", 10, 30, s.asked), draw("Ag", 10, 30, s.used));
    }
    EXPECT_NE(draw("Ag", 10, 30, 8), draw("Ag", 10, 30, 9));
}

// A size is rasterised when it is first used, into the atlas the sizes
// used before are drawn from. Whatever the order, each size draws the same
// pixels: here sizes first used in one order, and in another by a font of
// the same file under another path, which gets a face and atlas of its
// own. One size is first measured, before a draw of another size brings the
// atlas up to date.
TEST_F(Font, SizesDrawAlikeInWhateverOrderTheyAreFirstUsed) {
    const size_t sizes[] = {24, 9, 36, 13};
    const char* const text = "Ag8";
    const std::string path = fontFileFor("Vera");
    const size_t slash = path.rfind('/');
    ASSERT_NE(slash, std::string::npos);
    font.loadFont(path.c_str());
    EXPECT_GT(font.textWidth(text, 36), font.textWidth(text, 24));
    std::vector<std::vector<unsigned char>> first;
    for (const size_t size : sizes) first.push_back(draw(text, 10, 30, size));

    font_impl other;
    other.loadFont((path.substr(0, slash) + "/." + path.substr(slash)).c_str());
    ASSERT_NE(other.loadedFace(), font.loadedFace());
    other.setOthro2D(Canvas::W, Canvas::H);
    for (size_t i = std::size(sizes); i-- > 0;) {
        SCOPED_TRACE(sizes[i]);
        canvas.clear();
        const float pos[2] = {10, 30};
        other.render(context.windowId(), pos, kBlack, text, sizes[i]);
        const std::vector<unsigned char> drawn = canvas.read();
        const Ink ink = inkOf(drawn);
        EXPECT_GT(ink.top - ink.bottom, static_cast<int>(sizes[i]) / 2);
        EXPECT_EQ(drawn, first[i]);
    }
    EXPECT_EQ(draw(text, 10, 30, 9), first[1]);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Font, ControlAndHighBytesAreSkipped) {
    font.loadSystemFont("Vera");
    const std::vector<unsigned char> ab = draw("AB", 10, 30);
    EXPECT_EQ(draw("A\tB", 10, 30), ab);
    EXPECT_EQ(draw("A\x7f\x80\xc3\xa9\xff" "B", 10, 30), ab);
    EXPECT_NE(draw("A B", 10, 30), ab);  // a space moves the pen
}

TEST_F(Font, NothingIsDrawnOrChangedBeforeALoad) {
    glEnable(GL_BLEND);
    glDepthFunc(GL_GREATER);
    const Ink ink = inkOf(draw("Hello", 20, 40));
    EXPECT_EQ(ink.count, 0);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(static_cast<GLenum>(depthFunc), GL_GREATER);
    EXPECT_TRUE(glIsEnabled(GL_BLEND) == GL_TRUE);
}

TEST_F(Font, DrawingRestoresFixedState) {
    font.loadSystemFont("Vera");
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_GREATER);
    draw("", 20, 40);  // an empty text still sets and restores
    GLint depthFunc = 0, program = -1, vao = -1;
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(static_cast<GLenum>(depthFunc), GL_LESS);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vao, 0);
    EXPECT_TRUE(depthMask == GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND) == GL_TRUE);
}

TEST_F(Font, QueuedTextsDrawLikeSeparateRenders) {
    font.loadSystemFont("Vera");
    const float left[2] = {10, 60};
    const float right[2] = {120, 20};
    const float up[2] = {100, 10};
    canvas.clear();
    font.setOthro2D(Canvas::W, Canvas::H);
    font.render(context.windowId(), left, kBlack, "Hello", 24);
    font.render(context.windowId(), right, kBlack, "AB", 16);
    font.render(context.windowId(), up, kBlack, "Up", 24, true);
    const std::vector<unsigned char> separate = canvas.read();

    canvas.clear();
    font.queue(left, "Hello", 24);
    font.queue(right, "AB", 16);
    font.queue(up, "Up", 24, true);
    font.renderQueued(context.windowId(), kBlack);
    EXPECT_EQ(canvas.read(), separate);

    // The queue is empty after its draw.
    canvas.clear();
    font.renderQueued(context.windowId(), kBlack);
    EXPECT_EQ(inkOf(canvas.read()).count, 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// A block draws what its texts drawn one by one draw, into a multisampled
// target as well: texts that all start on whole pixels of the viewport
// (drawn without multisampling, their glyphs covering whole pixels) and
// texts that do not. Multisampling is on again after the block.
TEST_F(Font, BlocksDrawWhatSeparateRendersDraw) {
    font.loadSystemFont("Vera");
    Canvas multisampled(4);
    struct Text {
        float x, y;
        const char* text;
        size_t size;
        bool vertical;
    };
    const struct {
        const char* name;
        bool whole;
        std::vector<Text> texts;
    } cases[] = {
        {"whole pixels", true,
         {{10, 60, "Hello", 24, false},
          {120, 20, "AB", 16, false},
          {100, 10, "Up", 24, true}}},
        {"between pixels", false,
         {{10.5f, 60.25f, "Hello", 24, false},
          {120, 20, "AB", 16, false},
          {100.75f, 10.5f, "Up", 24, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        multisampled.clear();
        font.setOthro2D(Canvas::W, Canvas::H);
        for (const Text& t : c.texts) {
            const float pos[2] = {t.x, t.y};
            font.render(context.windowId(), pos, kBlack, t.text, t.size,
                        t.vertical);
        }
        const std::vector<unsigned char> separate = multisampled.read();
        ASSERT_GT(inkOf(separate).count, 100);

        multisampled.clear();
        TextBlock block;
        block.clear(Canvas::W, Canvas::H);
        for (const Text& t : c.texts) {
            const float pos[2] = {t.x, t.y};
            block.add(font, pos, t.text, t.size, t.vertical);
        }
        block.endRun();
        EXPECT_EQ(block.onWholePixels(), c.whole);
        font.draw(context.windowId(), block, Canvas::W, Canvas::H);
        EXPECT_EQ(multisampled.read(), separate);
        EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE) == GL_TRUE);
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Font, LoadingTheSamePathAgainDoesNothing) {
    const std::string path = fontFileFor("Vera");
    ASSERT_FALSE(path.empty());
    font.loadFont(path.c_str());
    const std::vector<unsigned char> before = draw("Hello", 20, 40);
    const GLuint texture = atlasTexture();

    font.loadFont(path.c_str());
    EXPECT_EQ(draw("Hello", 20, 40), before);
    EXPECT_EQ(atlasTexture(), texture);  // no new atlas was made
}

TEST_F(Font, FailedLoadKeepsTheLoadedFont) {
    // Nothing loaded yet: the font stays empty.
    expectLoadFails("/nonexistent/font.ttf");
    EXPECT_FALSE(font.isLoaded());
    EXPECT_EQ(inkOf(draw("Hello", 20, 40)).count, 0);

    font.loadSystemFont("Vera");
    const std::vector<unsigned char> before = draw("Hello", 20, 40);

    const std::string junk =
        std::string(PLENX_TEST_BINARY_DIR) + "/font_test_not_a_font.ttf";
    std::ofstream(junk) << "not a font";
    const char* const paths[] = {"/nonexistent/font.ttf", "", junk.c_str()};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        expectLoadFails(path);
        EXPECT_TRUE(font.isLoaded());
        EXPECT_EQ(draw("Hello", 20, 40), before);
    }
    std::remove(junk.c_str());
}

TEST_F(Font, SystemFontWithoutAnyMatchFails) {
    // A configuration that knows no font directory finds nothing.
    const std::string conf =
        std::string(PLENX_TEST_BINARY_DIR) + "/font_test_empty_fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const char* previous = std::getenv("FONTCONFIG_FILE");
    const std::string saved = previous ? previous : "";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    try {
        font.loadSystemFont("Vera");
        ADD_FAILURE() << "loaded";
    } catch (const PnError& e) {
        EXPECT_EQ(e.getError(), PN_ERR_FREETYPE);
        EXPECT_STREQ(e.what(), "Freetype face initilization");
    }
    if (previous)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    std::remove(conf.c_str());
    EXPECT_FALSE(font.isLoaded());
}

TEST_F(Font, ASecondFontReplacesTheFirstWithRoomToSpare) {
    font.loadSystemFont("Vera");
    const std::vector<unsigned char> sans = draw("Hello", 20, 40);
    const GLuint firstAtlas = atlasTexture();

    const std::string serif = fontFileFor("DejaVu Serif:bold");
    ASSERT_FALSE(serif.empty());
    testing::internal::CaptureStderr();
    font.loadFont(serif.c_str());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("Texture atlas is full"), std::string::npos) << errors;

    const std::vector<unsigned char> bold = draw("Hello", 20, 40);
    EXPECT_GT(inkOf(bold).count, inkOf(sans).count);
    EXPECT_NE(atlasTexture(), firstAtlas);
    EXPECT_FALSE(glIsTexture(firstAtlas) == GL_TRUE);  // the old atlas is gone
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Fonts of one share group that load the same file share its face: the
// second load rasterises nothing and draws the same pixels from the same
// atlas. The atlas goes with the last font that holds it.
TEST_F(Font, FontsOfOneFileShareOneFace) {
    font.loadSystemFont("Vera");
    const std::vector<unsigned char> hello = draw("Hello", 20, 40);
    const GLuint texture = atlasTexture();
    {
        font_impl second;
        second.loadSystemFont("Vera");
        EXPECT_EQ(second.loadedFace(), font.loadedFace());
        canvas.clear();
        const float pos[2] = {20, 40};
        second.setOthro2D(Canvas::W, Canvas::H);
        second.render(context.windowId(), pos, kBlack, "Hello", 24);
        EXPECT_EQ(canvas.read(), hello);
        EXPECT_EQ(atlasTexture(), texture);
    }
    EXPECT_TRUE(glIsTexture(texture) == GL_TRUE);  // the first font holds it

    // A failed load leaves nothing behind for others to share.
    expectLoadFails("/nonexistent/font.ttf");
    EXPECT_EQ(context.shareGroup()->fontFaces.count("/nonexistent/font.ttf"),
              0u);

    const std::string serif = fontFileFor("DejaVu Serif:bold");
    ASSERT_FALSE(serif.empty());
    font.loadFont(serif.c_str());
    EXPECT_FALSE(glIsTexture(texture) == GL_TRUE);  // no font holds it now
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}
