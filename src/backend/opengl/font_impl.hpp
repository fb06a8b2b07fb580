#pragma once

// A font ready to draw: printable ASCII at pixel sizes 8 to 36, rasterised
// with FreeType into one atlas as each size is first used. Text is drawn with one draw call: the
// textured quads of all its glyphs, or of several texts of one colour, are
// laid out on the host and streamed into a small vertex buffer of the font.
// Texts that stay the same from frame to frame are laid out once into a
// TextBlock, which keeps their quads in a buffer of its own.

#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plenx {
namespace opengl {

class FontAtlas;

struct Glyph {
    size_t width = 0;
    size_t height = 0;
    int bearingX = 0;
    int bearingY = 0;
    float advanceX = 0.f;
    float descent = 0.f;
    float s0 = 0.f, t1 = 0.f, s1 = 0.f, t0 = 0.f;
};

/// One entry per character 32 to 126; empty where the atlas had no room.
using GlyphList = std::vector<std::unique_ptr<Glyph>>;

/// A font file opened with FreeType, its glyphs at every pixel size from
/// 8 to 36, and the atlas texture that holds their bitmaps. A size is
/// rasterised when it is first asked for; size 16, the one the library
/// draws its own texts with, when the face is made. What a size holds never
/// changes once rasterised, so the fonts of a share group that load the
/// same file share one face, from any thread.
class FontFace {
  public:
    /// Opens file and rasterises size 16 into a new atlas; PnError 3001
    /// when FreeType fails. Needs a current context.
    explicit FontFace(const std::string& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// The glyphs of pixel size 8 + index, index below 29.
    const GlyphList& glyphs(size_t index) const;
    /// Baseline to baseline at pixel size 8 + index.
    float lineHeight(size_t index) const;
    /// Copies the glyphs rasterised since the last call into the atlas
    /// texture. Needs a current context of the face's share group.
    void updateTexture() const;

    const std::string file;
    const std::unique_ptr<FontAtlas> atlas;

  private:
    struct FreeType;

    /// Rasterises one size into the atlas, with the mutex held.
    void rasterise(size_t index) const;

    const std::unique_ptr<FreeType> freeType;
    mutable std::mutex mutex;
    mutable std::vector<GlyphList> glyphLists;  // list i: pixel size i + 8
    mutable std::vector<float> lineHeights;     // baseline to baseline
    mutable std::vector<bool> rasterised;       // per size
    /// Atlas rows written since the texture was last brought up to date:
    /// from dirtyFrom up to, not including, dirtyTo.
    mutable size_t dirtyFrom = 0;
    mutable size_t dirtyTo = 0;
};

class font_impl;

/// Texts laid out once and drawn frame after frame, such as a chart's
/// labels, titles and legend: their glyph quads go into a buffer of the
/// block on the first draw after they were laid out, not on every draw. The
/// texts form runs, each drawn in a colour of its own, all placed in pixels
/// of one width x height area stretched over the viewport.
class TextBlock {
  public:
    TextBlock();
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    /// Forgets every text; the next ones are placed in a width x height
    /// area.
    void clear(int width, int height);
    /// Lays out text with font as font_impl::queue does, into the current
    /// run.
    void add(const font_impl& font, const float pos[2],
             const std::string& text, size_t fontSize,
             bool isVertical = false);
    /// Closes the current run (empty or not) and starts the next; black
    /// until setColor says otherwise.
    void endRun();
    /// The colour of a closed run, read when the block is drawn.
    void setColor(size_t run, const float color[4]);
    size_t runCount() const { return runs.size(); }
    /// Whether every text since the last clear starts on a whole pixel.
    bool onWholePixels() const { return wholePixels; }
    /// How often the quads went to the buffer.
    size_t uploadCount() const { return uploads; }

  private:
    friend class font_impl;

    struct Run {
        GLint first = 0;
        GLsizei count = 0;
        float color[4] = {0.f, 0.f, 0.f, 1.f};
    };

    /// Copies the quads into the buffer unless they are there already.
    void upload();
    void bindResources(int windowId);

    std::vector<float> vertices;  // (x, y, s, t) per vertex
    std::vector<Run> runs;
    GLint runStart = 0;
    int width = 1;
    int height = 1;
    bool wholePixels = true;
    bool uploaded = false;
    size_t uploads = 0;
    GLBuffer buffer;
    size_t bufferBytes = 0;
    VaoMap vaoMap;
};

class font_impl {
  public:
    /// An empty font; needs a current context.
    font_impl();
    ~font_impl();
    font_impl(const font_impl&) = delete;
    font_impl& operator=(const font_impl&) = delete;

    /// Loads a font file; PnError 3001 on failure, leaving the font as it
    /// was. The path loaded already is not loaded again, and a file that a
    /// font of the current share group holds already is taken from it
    /// instead of being rasterised again.
    void loadFont(const char* const file);
    /// Finds a font by name through fontconfig, then loads it; PnError 6001
    /// when fontconfig fails, 3001 when no file loads.
    void loadSystemFont(const char* const name);

    /// Text positions of later render calls are pixels of a width x height
    /// area stretched over the current viewport.
    void setOthro2D(int width, int height);

    /// Draws NUL-terminated text with its pen starting at pos, in color,
    /// with the glyphs of the nearest size in 8 to 36, horizontal or turned
    /// to read upward. Draws nothing before a font is loaded. Texts queued
    /// before are drawn with it, ahead of it.
    void render(int windowId, const float pos[2], const float color[4],
                const char* text, size_t fontSize, bool isVertical = false);

    /// Lays out text as render() does and keeps it for the next draw, so
    /// that many texts of one colour (a chart's tick labels) cost one draw
    /// call. Does nothing before a font is loaded.
    void queue(const float pos[2], const char* text, size_t fontSize,
               bool isVertical = false);
    /// Draws the queued texts in color, in the order they were queued, and
    /// empties the queue. Sets and restores state as render() does, even
    /// with nothing queued; does nothing before a font is loaded.
    void renderQueued(int windowId, const float color[4]);
    /// Draws the closed runs of a block in their colours, one draw call
    /// each (empty runs none), setting and restoring state as render()
    /// does, over the current viewport of viewportWidth x viewportHeight
    /// pixels. The block is laid out with this font; the font's own
    /// projection stays as it was. A block whose texts all start on whole
    /// pixels of an area the viewport's size is drawn without multisampling
    /// (the same pixels: its glyphs cover whole pixels).
    void draw(int windowId, TextBlock& block, int viewportWidth,
              int viewportHeight);

    /// True once a font file has been loaded completely.
    bool isLoaded() const;
    /// Width in pixels of a horizontal text drawn at fontSize: how far its
    /// glyphs move the pen. 0 before a load.
    float textWidth(const std::string& text, size_t fontSize) const;
    /// Pixels from one line's baseline to the next at fontSize, as the font
    /// file sets them; 0 before a load.
    float lineHeight(size_t fontSize) const;

    /// The pixels the glyphs of a text cover when it is drawn at fontSize
    /// from a pen at the origin, y up: [left, right) x [bottom, top),
    /// horizontal or turned to read upward. Empty before a load or for a
    /// text without ink.
    struct InkBox {
        float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
        bool empty() const { return right <= left || top <= bottom; }
        /// Where the ink lies with the pen at `pen` instead of the origin.
        InkBox placedAt(const glm::vec2 pen) const {
            return {left + pen.x, right + pen.x, bottom + pen.y, top + pen.y};
        }
    };
    InkBox inkBox(const std::string& text, size_t fontSize,
                  bool isVertical = false) const;

    /// The face loaded (null before a load).
    const std::shared_ptr<const FontFace>& loadedFace() const { return face; }

    /// Whether the font can draw in a context of `group`: its buffer and
    /// program belong to the share group current when it was made.
    bool drawableIn(const ShareGroup* group) const {
        return group != nullptr && madeIn.lock().get() == group;
    }

  private:
    friend class TextBlock;

    /// Appends the quads of text, its pen starting at pos, to vertices at
    /// `used` floats (growing them as needed); returns the floats in use
    /// after it. Appends nothing before a font is loaded.
    size_t layOut(std::vector<float>& vertices, size_t used,
                  const float pos[2], const char* text, size_t fontSize,
                  bool isVertical) const;
    /// Binds what text drawing needs: its program with the given projection
    /// and the atlas. (The draw's blending and depth state are set by the
    /// caller for its scope.)
    void beginText(const glm::mat4& projection) const;
    /// Unbinds what beginText bound.
    void endText() const;
    /// The face of a file: the one the current share group holds, or a new
    /// one, then kept for the group's other fonts.
    static std::shared_ptr<const FontFace> faceOf(const std::string& file);
    /// Copies the queued vertices into textBuffer, growing it first when
    /// they do not fit.
    void uploadText();
    /// Binds the vertex array object of the window, made on first use.
    void bindResources(int windowId);

    VaoMap vaoMap;
    std::shared_ptr<const FontFace> face;  // none until a load succeeds
    /// Queued glyph quads: two triangles of (x, y, s, t) vertices each, in
    /// pixels of the ortho area. The vector keeps its largest size, so a
    /// warm font draws without allocating; queuedVertices of it are in use.
    std::vector<float> textVertices;
    GLsizei queuedVertices = 0;
    GLBuffer textBuffer;
    size_t textBufferBytes = 0;
    std::shared_ptr<const ShaderProgram> program;  // the share group's
    int orthoWidth = 1;
    int orthoHeight = 1;
    glm::mat4 projection{1.0f};
    GLint projectionMatrixLoc = -1;
    GLint texLoc = -1;
    GLint textColorLoc = -1;
    std::weak_ptr<ShareGroup> madeIn = currentContext().group;
};

}  // namespace opengl
}  // namespace plenx
