#pragma once

// A font ready to draw: printable ASCII at pixel sizes 8 to 36, rasterised
// with FreeType into one atlas, one textured quad per glyph.

#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <memory>
#include <string>
#include <vector>

namespace plenx {
namespace opengl {

class FontAtlas;

struct Glyph {
    size_t mWidth = 0;
    size_t mHeight = 0;
    int mBearingX = 0;
    int mBearingY = 0;
    float mAdvanceX = 0.f;
    float mDescent = 0.f;
    float mS0 = 0.f, mT1 = 0.f, mS1 = 0.f, mT0 = 0.f;
    size_t mOffset = 0;
};

class font_impl {
  public:
    /// An empty font; needs a current context.
    font_impl();
    ~font_impl();
    font_impl(const font_impl&) = delete;
    font_impl& operator=(const font_impl&) = delete;

    /// Loads a font file; PnError 3001 on failure, leaving the font as it was.
    void loadFont(const char* const pFile);
    /// Finds a font by name through fontconfig, then loads it; PnError 6001
    /// when fontconfig fails, 3001 when no file loads.
    void loadSystemFont(const char* const pName);

    /// Text positions of later render calls are pixels of a width x height
    /// area stretched over the current viewport.
    void setOthro2D(int pWidth, int pHeight);

    /// Draws NUL-terminated text with its pen starting at pPos, in pColor,
    /// with the glyphs of the nearest size in 8 to 36, horizontal or turned
    /// to read upward. Draws nothing before a font is loaded.
    void render(int pWindowId, const float pPos[2], const float pColor[4],
                const char* pText, size_t pFontSize, bool pIsVertical = false);

    bool isLoaded() const;
};

}  // namespace opengl
}  // namespace plenx
