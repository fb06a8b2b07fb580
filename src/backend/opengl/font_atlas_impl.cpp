/*
 * Packs glyph rectangles into one texture with a skyline of nodes, each (x, y, width) a run of
 * columns free from row y up. getRegion tries every node through fit, inserts a node over the
 * chosen rectangle, trims the nodes it covers and merges equal heights. setRegion writes into the
 * pixel copy in memory, which upload or uploadRows then send to the texture. The border stays free
 * because the first node starts at (1, 1) with width atlasWidth - 2 and the bounds checks stop at
 * atlasWidth - 1 and atlasHeight - 1.
 */
#include <backend/opengl/font_atlas_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>

#include <algorithm>
#include <cstring>

namespace plenx {
namespace opengl {

FontAtlas::FontAtlas(const size_t width, const size_t height,
                     const size_t depth)
    : atlasWidth(width), atlasHeight(height), atlasDepth(depth) {
    CheckGL("Begin FontAtlas::FontAtlas");
    // Checked before the texture is made, so a refused depth leaves no OpenGL name behind.
    if (depth != 1 && depth != 3 && depth != 4) {
        PN_THROW(
            "plenx::opengl::FontAtlas::FontAtlas(const size_t, const size_t, "
            "const size_t)",
            "Font Atlas: Invalid depth argument", PN_ERR_INTERNAL);
    }
    requireContext();

    GLuint made = 0;
    glGenTextures(1, &made);
    // Adopted at once, so the name is released in its share group when the atlas goes.
    texture = GLTexture::adopt(made);
    glBindTexture(GL_TEXTURE_2D, made);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                    static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    static_cast<GLint>(GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(GL_LINEAR));
    glBindTexture(GL_TEXTURE_2D, 0);

    // E.g. a 1024-wide atlas starts with node (1, 1, 1022): columns 1 to 1022 are free from row 1.
    atlasNodes.emplace_back(1.0f, 1.0f, static_cast<float>(atlasWidth - 2));
    pixels.assign(atlasWidth * atlasHeight * atlasDepth, 0);
    CheckGL("End FontAtlas::FontAtlas");
}

FontAtlas::~FontAtlas() = default;

// Walks right from node index until the nodes passed cover width, raising y to the highest node
// met. E.g. nodes (1,1,10),(11,5,20) and width 15 give y 5.
int FontAtlas::fit(const size_t index, const size_t width,
                   const size_t height) const {
    const glm::vec3& node = atlasNodes[index];
    const int x = static_cast<int>(node.x);
    if (static_cast<size_t>(x) + width > atlasWidth - 1) return -1;

    int y = static_cast<int>(node.y);
    int widthLeft = static_cast<int>(width);
    size_t i = index;
    do {
        const glm::vec3& n = atlasNodes[i];
        if (n.y > static_cast<float>(y)) y = static_cast<int>(n.y);
        if (static_cast<size_t>(y) + height > atlasHeight - 1) return -1;
        widthLeft -= static_cast<int>(n.z);
        ++i;
    } while (widthLeft > 0 && i < atlasNodes.size());
    return y;
}

// Node i only advances when heights differ, so three neighbours at one height become one node.
void FontAtlas::merge() {
    size_t i = 0;
    while (i + 1 < atlasNodes.size()) {
        if (atlasNodes[i].y == atlasNodes[i + 1].y) {
            atlasNodes[i].z += atlasNodes[i + 1].z;
            atlasNodes.erase(atlasNodes.begin() + static_cast<long>(i) + 1);
        } else {
            ++i;
        }
    }
}

glm::vec4 FontAtlas::getRegion(const size_t width, const size_t height) {
    const glm::vec4 none(-1.0f, -1.0f, 0.0f, 0.0f);
    if (atlasNodes.empty()) return none;

    long bestIndex = -1;
    // Start above any real top, so the first node that fits always wins.
    size_t bestTop = 2147483647;
    size_t bestWidth = 2147483647;
    glm::vec2 place(-1.0f, -1.0f);

    for (size_t i = 0; i < atlasNodes.size(); ++i) {
        const int y = fit(i, width, height);
        if (y < 0) continue;
        const glm::vec3& node = atlasNodes[i];
        const size_t top = static_cast<size_t>(y) + height;
        const size_t nodeWidth = static_cast<size_t>(node.z);
        // Lowest top wins; on equal tops the narrower node does.
        if (top < bestTop || (top == bestTop && nodeWidth < bestWidth)) {
            bestIndex = static_cast<long>(i);
            bestTop = top;
            bestWidth = nodeWidth;
            place = glm::vec2(node.x, static_cast<float>(y));
        }
    }
    if (bestIndex < 0) return none;

    // The new node covers the rectangle's top; the nodes it overlaps lose
    // their covered part or go.
    atlasNodes.insert(atlasNodes.begin() + bestIndex,
                      glm::vec3(place.x, place.y + static_cast<float>(height),
                                static_cast<float>(width)));
    // Each following node that starts before the new node ends is cut to start there. E.g. new
    // (1,9,15) before (1,1,10),(11,5,20): the first is left with width -5 and erased, the second
    // becomes (16,5,15) and stops the walk.
    size_t i = static_cast<size_t>(bestIndex) + 1;
    while (i < atlasNodes.size()) {
        const glm::vec3& prev = atlasNodes[i - 1];
        glm::vec3& node = atlasNodes[i];
        const float prevEnd = prev.x + prev.z;
        if (!(node.x < prevEnd)) break;
        // The cut is a whole number of pixels.
        const float shrink = static_cast<float>(static_cast<int>(prevEnd - node.x));
        node.x += shrink;
        node.z -= shrink;
        if (node.z > 0.0f) break;
        atlasNodes.erase(atlasNodes.begin() + static_cast<long>(i));
    }
    merge();

    return glm::vec4(place.x, place.y, static_cast<float>(width),
                     static_cast<float>(height));
}

bool FontAtlas::setRegion(const size_t x, const size_t y,
                          const size_t width, const size_t height,
                          const unsigned char* data, const size_t stride) {
    // E.g. in a 1024 atlas x 1000 with width 30 is refused, since 1030 passes 1023.
    if (x == 0 || y == 0 || x >= atlasWidth - 1 || x + width > atlasWidth - 1 ||
        y >= atlasHeight - 1 || y + height > atlasHeight - 1) {
        return false;
    }
    const size_t rowBytes = width * atlasDepth;
    // A zero-width block copies nothing and still counts as written.
    if (rowBytes == 0) return true;
    for (size_t r = 0; r < height; ++r) {
        // Source rows are stride bytes apart, so they may be longer than width * depth.
        std::memcpy(pixels.data() + ((y + r) * atlasWidth + x) * atlasDepth,
                    data + r * stride, rowBytes);
    }
    return true;
}

void FontAtlas::upload() {
    requireContext();
    const GLenum format =
        atlasDepth == 4 ? GL_RGBA : (atlasDepth == 3 ? GL_RGB : GL_RED);
    // Rows of width * depth bytes need not be multiples of 4; alignment 1 reads them packed, and
    // 4, OpenGL's default, is set back after.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format),
                 static_cast<GLsizei>(atlasWidth), static_cast<GLsizei>(atlasHeight),
                 0, format, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void FontAtlas::uploadRows(const size_t first, size_t count) {
    if (first >= atlasHeight) return;
    // E.g. first 1000 and count 50 in 1024 rows send rows 1000 to 1023.
    count = std::min(count, atlasHeight - first);
    if (count == 0) return;
    requireContext();
    const GLenum format =
        atlasDepth == 4 ? GL_RGBA : (atlasDepth == 3 ? GL_RGB : GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(first),
                    static_cast<GLsizei>(atlasWidth), static_cast<GLsizei>(count),
                    format, GL_UNSIGNED_BYTE,
                    pixels.data() + first * atlasWidth * atlasDepth);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void FontAtlas::clear() {
    atlasNodes.clear();
    // Same start node as the constructor, so the atlas packs as if new.
    atlasNodes.emplace_back(1.0f, 1.0f, static_cast<float>(atlasWidth - 2));
    std::fill(pixels.begin(), pixels.end(), 0);
}

}  // namespace opengl
}  // namespace plenx
