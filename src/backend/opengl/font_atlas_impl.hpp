#pragma once

// One texture holding the glyph bitmaps of a font. Rectangles are handed out
// by a skyline bottom-left packer over a copy of the pixels kept in memory;
// the copy reaches the texture in one upload, and rows written later in
// another. Column 0, row 0, the last
// column and the last row are never handed out and stay 0.

#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <cstddef>
#include <vector>

namespace plenx {
namespace opengl {

class FontAtlas {
  public:
    /// depth is bytes per pixel, 1, 3 or 4 (PnError 9001 otherwise). Needs
    /// a current context: the texture is made here, without storage.
    FontAtlas(const size_t width, const size_t height, const size_t depth);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    size_t width() const { return atlasWidth; }
    size_t height() const { return atlasHeight; }
    size_t depth() const { return atlasDepth; }
    GLuint atlasTextureId() const { return texture.get(); }

    /// Takes a free rectangle and returns (x, y, width, height), or
    /// (-1, -1, 0, 0) when none is left (nothing is taken then).
    glm::vec4 getRegion(const size_t width, const size_t height);

    /// Copies height rows of width pixels, stride bytes apart in data,
    /// to (x, y). False, copying nothing, when the block would touch the
    /// border.
    bool setRegion(const size_t x, const size_t y, const size_t width,
                   const size_t height, const unsigned char* data,
                   const size_t stride);

    /// Replaces the texture's image by the pixels in memory.
    void upload();

    /// Copies count rows of the pixels in memory, from row first on, to the
    /// texture, whose image upload() has made. Rows past the last are not
    /// copied.
    void uploadRows(size_t first, size_t count);

    /// Frees every rectangle and zeroes the pixels in memory; the texture
    /// keeps its image until the next upload.
    void clear();

    /// The skyline: (x, y, width) per node, ordered by x; columns x to
    /// x + width - 1 are free from row y on.
    const std::vector<glm::vec3>& nodes() const { return atlasNodes; }
    /// The pixels in memory, row after row from row 0.
    const std::vector<unsigned char>& data() const { return pixels; }

  private:
    /// Top row of a rectangle of the given size placed on node index and
    /// the nodes to its right, or -1 when it does not fit there.
    int fit(const size_t index, const size_t width, const size_t height) const;
    /// Joins neighbouring nodes at the same height.
    void merge();

    size_t atlasWidth;
    size_t atlasHeight;
    size_t atlasDepth;
    GLTexture texture;
    std::vector<unsigned char> pixels;
    std::vector<glm::vec3> atlasNodes;
};

}  // namespace opengl
}  // namespace plenx
