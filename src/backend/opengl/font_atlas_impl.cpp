#include <backend/opengl/font_atlas_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>

#include <algorithm>
#include <cstring>

namespace plenx {
namespace opengl {

FontAtlas::FontAtlas(const size_t pWidth, const size_t pHeight,
                     const size_t pDepth)
    : mWidth(pWidth), mHeight(pHeight), mDepth(pDepth) {
    CheckGL("Begin FontAtlas::FontAtlas");
    if (pDepth != 1 && pDepth != 3 && pDepth != 4) {
        PN_THROW(
            "plenx::opengl::FontAtlas::FontAtlas(const size_t, const size_t, "
            "const size_t)",
            "Font Atlas: Invalid depth argument", PN_ERR_INTERNAL);
    }
    requireContext();

    GLuint texture = 0;
    glGenTextures(1, &texture);
    mTexture = GLTexture::adopt(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                    static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    static_cast<GLint>(GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(GL_LINEAR));
    glBindTexture(GL_TEXTURE_2D, 0);

    atlasNodes.emplace_back(1.0f, 1.0f, static_cast<float>(mWidth - 2));
    mData.assign(mWidth * mHeight * mDepth, 0);
    CheckGL("End FontAtlas::FontAtlas");
}

FontAtlas::~FontAtlas() = default;

int FontAtlas::fit(const size_t pIndex, const size_t pWidth,
                   const size_t pHeight) const {
    const glm::vec3& node = atlasNodes[pIndex];
    const int x = static_cast<int>(node.x);
    if (static_cast<size_t>(x) + pWidth > mWidth - 1) return -1;

    int y = static_cast<int>(node.y);
    int widthLeft = static_cast<int>(pWidth);
    size_t i = pIndex;
    do {
        const glm::vec3& n = atlasNodes[i];
        if (n.y > static_cast<float>(y)) y = static_cast<int>(n.y);
        if (static_cast<size_t>(y) + pHeight > mHeight - 1) return -1;
        widthLeft -= static_cast<int>(n.z);
        ++i;
    } while (widthLeft > 0 && i < atlasNodes.size());
    return y;
}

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

glm::vec4 FontAtlas::getRegion(const size_t pWidth, const size_t pHeight) {
    const glm::vec4 none(-1.0f, -1.0f, 0.0f, 0.0f);
    if (atlasNodes.empty()) return none;

    long bestIndex = -1;
    size_t bestTop = 2147483647;
    size_t bestWidth = 2147483647;
    glm::vec2 place(-1.0f, -1.0f);

    for (size_t i = 0; i < atlasNodes.size(); ++i) {
        const int y = fit(i, pWidth, pHeight);
        if (y < 0) continue;
        const glm::vec3& node = atlasNodes[i];
        const size_t top = static_cast<size_t>(y) + pHeight;
        const size_t nodeWidth = static_cast<size_t>(node.z);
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
                      glm::vec3(place.x, place.y + static_cast<float>(pHeight),
                                static_cast<float>(pWidth)));
    size_t i = static_cast<size_t>(bestIndex) + 1;
    while (i < atlasNodes.size()) {
        const glm::vec3& prev = atlasNodes[i - 1];
        glm::vec3& node = atlasNodes[i];
        const float prevEnd = prev.x + prev.z;
        if (!(node.x < prevEnd)) break;
        const float shrink = static_cast<float>(static_cast<int>(prevEnd - node.x));
        node.x += shrink;
        node.z -= shrink;
        if (node.z > 0.0f) break;
        atlasNodes.erase(atlasNodes.begin() + static_cast<long>(i));
    }
    merge();

    return glm::vec4(place.x, place.y, static_cast<float>(pWidth),
                     static_cast<float>(pHeight));
}

bool FontAtlas::setRegion(const size_t pX, const size_t pY,
                          const size_t pWidth, const size_t pHeight,
                          const unsigned char* pData, const size_t pStride) {
    if (pX == 0 || pY == 0 || pX >= mWidth - 1 || pX + pWidth > mWidth - 1 ||
        pY >= mHeight - 1 || pY + pHeight > mHeight - 1) {
        return false;
    }
    const size_t rowBytes = pWidth * mDepth;
    if (rowBytes == 0) return true;
    for (size_t r = 0; r < pHeight; ++r) {
        std::memcpy(mData.data() + ((pY + r) * mWidth + pX) * mDepth,
                    pData + r * pStride, rowBytes);
    }
    return true;
}

void FontAtlas::upload() {
    requireContext();
    const GLenum format =
        mDepth == 4 ? GL_RGBA : (mDepth == 3 ? GL_RGB : GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, mTexture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format),
                 static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight),
                 0, format, GL_UNSIGNED_BYTE, mData.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void FontAtlas::clear() {
    atlasNodes.clear();
    atlasNodes.emplace_back(1.0f, 1.0f, static_cast<float>(mWidth - 2));
    std::fill(mData.begin(), mData.end(), 0);
}

}  // namespace opengl
}  // namespace plenx
