#pragma once

// A picture of width x height pixels that the caller writes into a pixel
// unpack buffer. Every render uploads the buffer into a texture and draws it
// on the window's screen quad, each channel looked up in a colour map.

#include <backend/opengl/abstract_renderable.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <plenx.h>
#include <plenx.hpp>

#include <cstddef>
#include <cstdint>

namespace plenx {
namespace opengl {

class image_impl : public AbstractRenderable {
  public:
    /// Needs a current context. Every element type is accepted; a pixel
    /// buffer above 4 GiB - 1 bytes is refused with DimensionError (1001).
    /// Format and type are pn_channel_format and pn_dtype values, or any
    /// other int a caller passed (uploaded as RGBA, and as float).
    image_impl(const unsigned int width, const unsigned int height,
               const int format, const int type);
    ~image_impl() override;

    /// The colour map of the window about to draw the image.
    bool usesDepthTest() const override { return false; }
    void setColorMapUBOParams(const GLuint buffer,
                              const GLuint length) override;

    void render(const int windowId, const int x, const int y,
                const int width, const int height, const glm::mat4& view,
                const glm::mat4& orient) override;

    /// Overall alpha of pictures of one to three components; not clamped.
    void setAlpha(const float value) { alpha = value; }
    /// Whether the picture keeps its proportions inside the viewport.
    void keepAspectRatio(const bool keep) { keepAspect = keep; }

    unsigned int width() const { return imageWidth; }
    unsigned int height() const { return imageHeight; }
    /// The format and type given at creation, as given.
    int pixelFormat() const { return channelFormat; }
    int channelType() const { return dataType; }
    GLuint pbo() const { return unpackBuffer.get(); }
    uint32_t size() const { return static_cast<uint32_t>(pboSize); }

    /// Components per pixel of a channel format (unknown formats: 4).
    static size_t componentsOf(const int format);
    /// Bytes of the pixel buffer of such an image (not limited to 32 bits).
    static size_t bufferBytes(const unsigned int width,
                              const unsigned int height,
                              const int format, const int type);

  private:
    unsigned int imageWidth;
    unsigned int imageHeight;
    int channelFormat;
    GLenum glFormat;
    GLenum glInternalFormat;
    int dataType;
    GLenum glType;
    float alpha = 1.0f;
    bool keepAspect = true;
    size_t numComponents = 0;
    size_t pboSize = 0;
    GLint unpackAlignment = 1;  // of the uploads from the pixel buffer
    GLBuffer unpackBuffer;
    GLTexture texture;
    ShaderProgram program;  // built for numComponents

    GLint matIndex = -1;
    GLint alphaIndex = -1;
    GLint cmapLenIndex = -1;

    // The map handed over by a window; 0 until then, when the default map
    // of the current share group is drawn with.
    GLuint colorMapBuffer = 0;
    GLuint colorMapLength = 0;

    // Copy of a map shorter than the shader's block, padded to its size.
    GLBuffer paddedMap;
    GLuint paddedSource = 0;
    GLuint paddedEntries = 0;

    /// The buffer to bind for the colour-map block and its entry count;
    /// 0 when the current context has no colour maps at all.
    GLuint boundColorMap(GLuint& entries);
};

}  // namespace opengl
}  // namespace plenx
