#include <backend/opengl/image_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/colormap_impl.hpp>
#include <backend/opengl/renderable_kit.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace plenx {
namespace opengl {

namespace {

// Entries of the colour-map block as the shader declares it: the length of
// the longest built-in map. Shorter maps are drawn from a padded copy, so
// the block is never larger than the buffer bound to it.
constexpr GLuint CMAP_ENTRIES = 256;
constexpr size_t CMAP_BYTES = CMAP_ENTRIES * 4 * sizeof(float);

// The last entry of the colour map and the overall alpha are passed on
// from the corners: the fragments, a whole picture of them, read them more
// cheaply from there than from uniforms.
const char* const image_vs = R"(#version 330
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 tex;

uniform mat4 matrix;
uniform float cmaplen;
uniform float alpha;

out vec2 texcoord;
flat out float lastEntry;
flat out float overallAlpha;

void main() {
    texcoord = tex;
    lastEntry = cmaplen - 1.0;
    overallAlpha = alpha;
    gl_Position = matrix * vec4(pos, 0.0, 1.0);
}
)";

// Each channel is looked up in the colour map. The component count is built
// in (one program per image), so the branches fold away; one component
// reads its single entry as a whole instead of channel by channel.
std::string imageFragmentShader(const size_t components) {
    return R"(#version 330
layout(std140) uniform ColorMap {
    vec4 ch[256];
};

uniform sampler2D tex;
const int numcomps = )" + std::to_string(components) + R"(;

in vec2 texcoord;
flat in float lastEntry;
flat in float overallAlpha;
out vec4 outputColor;

void main() {
    vec4 t = texture(tex, texcoord);
    vec4 c;
    if (numcomps == 1)
        c = vec4(t.r, t.r, t.r, overallAlpha);
    else if (numcomps == 2)
        c = vec4(t.r, t.g, 1.0, overallAlpha);
    else if (numcomps == 3)
        c = vec4(t.r, t.g, t.b, overallAlpha);
    else
        c = t;
    if (numcomps == 1) {
        vec4 entry = ch[int(lastEntry * c.r)];
        outputColor = vec4(entry.rgb, c.a);
        return;
    }
    int ir = int(lastEntry * c.r);
    int ig = int(lastEntry * c.g);
    int ib = int(lastEntry * c.b);
    outputColor = vec4(ch[ir].r, ch[ig].g, ch[ib].b, c.a);
}
)";
}

const char* const CTOR_TEXT =
    "plenx::opengl::image_impl::image_impl(const uint, const uint, const "
    "plenx::ChannelFormat, const plenx::dtype)";

}  // namespace

size_t image_impl::componentsOf(const int format) {
    switch (format) {
        case PN_RED: return 1;
        case PN_RG: return 2;
        case PN_RGB:
        case PN_BGR: return 3;
        case PN_RGBA:
        case PN_BGRA: return 4;
        default: return 4;  // uploaded as RGBA, so sized as RGBA
    }
}

size_t image_impl::bufferBytes(const unsigned int width,
                               const unsigned int height,
                               const int format, const int type) {
    // The pixel count always fits in size_t; its bytes may not, and then
    // saturate (such a buffer is refused anyway).
    const size_t pixels = static_cast<size_t>(width) * height;
    const size_t perPixel = bytesPerComponent(dtype2gl(type)) *
                            componentsOf(format);
    return saturatedProduct(pixels, perPixel);
}

image_impl::image_impl(const unsigned int width, const unsigned int height,
                       const int format, const int type)
    : imageWidth(width)
    , imageHeight(height)
    , channelFormat(format)
    , glFormat(ctype2gl(format))
    , glInternalFormat(ictype2gl(format))
    , dataType(type)
    , glType(dtype2gl(type))
    , numComponents(componentsOf(format))
    , program(image_vs, imageFragmentShader(numComponents).c_str()) {
    matIndex = program.getUniformLocation("matrix");
    cmapLenIndex = program.getUniformLocation("cmaplen");
    alphaIndex = program.getUniformLocation("alpha");
    // The texture unit and the colour map's binding point never change.
    program.bind();
    glUniform1i(program.getUniformLocation("tex"), 0);
    glUniformBlockBinding(program.getProgramId(),
                          program.getUniformBlockIndex("ColorMap"), 0);
    program.unbind();

    pboSize = bufferBytes(width, height, format, type);
    // Rows follow each other without padding. Rows of whole 4-byte words
    // read the same at the default alignment, which drivers copy faster.
    const size_t rowBytes = static_cast<size_t>(width) *
                            bytesPerComponent(glType) * numComponents;
    unpackAlignment = rowBytes % 4 == 0 ? 4 : 1;
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, pboSize);
    // A texture wider or higher than OpenGL holds would never be drawn.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > static_cast<unsigned>(largest)) {
        PN_THROW_DIM(CTOR_TEXT, 0, "width <= GL_MAX_TEXTURE_SIZE");
    }
    if (height > static_cast<unsigned>(largest)) {
        PN_THROW_DIM(CTOR_TEXT, 1, "height <= GL_MAX_TEXTURE_SIZE");
    }

    GLuint made = 0;
    glGenTextures(1, &made);
    texture = GLTexture::adopt(made);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glInternalFormat),
                 static_cast<GLsizei>(imageWidth),
                 static_cast<GLsizei>(imageHeight), 0, glFormat, glType,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (takeOutOfMemory()) {
        PN_THROW_DIM(CTOR_TEXT, 0, "a texture that OpenGL can allocate");
    }

    unpackBuffer = createBuffer(GL_PIXEL_UNPACK_BUFFER, pboSize,
                                GL_STREAM_COPY);
}

image_impl::~image_impl() = default;

void image_impl::setColorMapUBOParams(const GLuint buffer,
                                      const GLuint length) {
    colorMapBuffer = buffer;
    colorMapLength = length;
}

GLuint image_impl::boundColorMap(GLuint& entries) {
    GLuint buffer = colorMapBuffer;
    entries = colorMapLength;
    if (buffer == 0 || entries == 0) {
        // Never handed a map (inside a chart, or through the render call):
        // the default grey map of this share group leaves colours as they
        // are.
        const auto& group = currentContext().group;
        if (!group || !group->colorMaps) return 0;
        buffer = group->colorMaps->cmapUniformBufferId(PN_CMAP_DEFAULT);
        entries = group->colorMaps->cmapLength(PN_CMAP_DEFAULT);
    }
    entries = std::min(entries, CMAP_ENTRIES);
    if (entries == CMAP_ENTRIES) return buffer;

    // A shorter map is copied into a buffer as large as the block. The maps
    // never change, so the copy is redone only when another map comes in.
    if (!paddedMap) {
        paddedMap = createBuffer(GL_UNIFORM_BUFFER, CMAP_BYTES, GL_DYNAMIC_COPY);
        paddedSource = 0;
    }
    if (paddedSource != buffer || paddedEntries != entries) {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, paddedMap.get());
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                            static_cast<GLsizeiptr>(entries) * 16);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        paddedSource = buffer;
        paddedEntries = entries;
    }
    return paddedMap.get();
}

void image_impl::render(const int windowId, const int x, const int y,
                        const int width, const int height,
                        const glm::mat4& view, const glm::mat4& orient) {
    (void)x;
    (void)y;
    (void)orient;
    requireContext();
    if (imageWidth == 0 || imageHeight == 0) return;  // nothing to show

    GLuint cmapEntries = 0;
    const GLuint cmap = boundColorMap(cmapEntries);
    if (cmap == 0) return;  // no colour map in this context at all

    // The wider side of the picture spans the viewport; the other keeps the
    // picture's proportions.
    float sx = 1.0f;
    float sy = 1.0f;
    if (keepAspect) {
        const float iw = static_cast<float>(imageWidth);
        const float ih = static_cast<float>(imageHeight);
        const float vw = static_cast<float>(width);
        const float vh = static_cast<float>(height);
        if (imageWidth > imageHeight)
            sy = (vw * ih / iw) / vh;
        else
            sx = (vh * iw / ih) / vw;
    }
    const glm::mat4 matrix = glm::scale(view, glm::vec3(sx, sy, 1.0f));

    // The picture never writes depth. One to three components take the
    // overall alpha, which the colour buffer clamps to [0, 1]: from 1 up
    // the picture is opaque and would blend to its own colours, so it is
    // not blended. Four components carry their own alpha.
    const bool opaque = numComponents < 4 && alpha >= 1.0f;
    const DepthMaskScope noDepthWrites(false);
    const BlendScope blending(!opaque);

    program.bind();
    glUniform1f(alphaIndex, alpha);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.get());

    // What the caller wrote since the last frame.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(imageWidth),
                    static_cast<GLsizei>(imageHeight), glFormat, glType,
                    nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    glUniformMatrix4fv(matIndex, 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform1f(cmapLenIndex, static_cast<float>(cmapEntries));
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, cmap);

    glBindVertexArray(screenQuadVAO(windowId));
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    program.unbind();
}

}  // namespace opengl
}  // namespace plenx
