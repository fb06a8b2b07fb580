#pragma once

// Small shared pieces of the OpenGL backend: type mappings, shader programs,
// number formatting, the trackball and the per-window screen quad.

#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <plenx.h>
#include <plenx.hpp>

#include <cstdint>
#include <string>

namespace plenx {
namespace opengl {

/// The 4x4 identity, view and orientation of the interfaces' render calls.
extern const glm::mat4 IDENTITY;

// Enumerations that come from C are taken as integers: C callers may pass
// any value, which must not be loaded as the C++ enumeration type.

/// OpenGL type of an element type (GL_FLOAT for unknown values).
GLenum dtype2gl(const int val);

/// Pixel format of uploads and internal texture format of a channel format
/// (GL_RGBA for unknown values).
GLenum ctype2gl(const int val);
GLenum ictype2gl(const int val);

/// Bytes per component of an OpenGL type: 1, 2 or 4.
size_t bytesPerComponent(GLenum glType);

/// Whether a byte count can be reported by the 32-bit size getters.
inline bool fitsIn32Bits(size_t bytes) { return bytes <= UINT32_MAX; }

/// Components of a colour clamped to [0, 1]; NaN comes back unchanged.
float clampTo01(const float a);

/// Fixed-point text with `precision` decimals, as tick labels use: the
/// decimal point of the global C++ locale, no exponent, a minus also for
/// negative values that round to zero. Floats are taken exactly.
std::string toString(const double value, const int precision);

/// Exponent text with `precision` decimals in the mantissa, for tick
/// labels of small values: "1.5e-6", "-2.25e30", the exponent without a
/// plus or leading zeros; "0" for zero. The mantissa is written as
/// toString writes numbers, with the decimal point of the global C++ locale.
std::string toExponentString(const double value, const int precision);

/// Ids of the three shaders of a program; geometry 0 when there is none.
struct Shaders {
    GLuint vertex;
    GLuint fragment;
    GLuint geometry;
};

/// Compiles the shaders. A failure writes "<Stage> shader not compiled." and
/// the info log to standard error, deletes what was made and throws 2001.
Shaders loadShaders(const char* vertexSource, const char* fragmentSource,
                    const char* geometrySource);

/// Attaches and links; a failure writes "Program did not link." and the log
/// to standard error and throws 2001.
void attachAndLinkProgram(GLuint program, Shaders shaders);

/// One linked program with its shaders, deleted in its own share group.
class ShaderProgram {
  public:
    ShaderProgram(const char* vertexSource, const char* fragmentSource,
                  const char* geometrySource = nullptr);
    ~ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint getProgramId() const { return program.get(); }
    GLint getUniformLocation(const char* name) const;
    GLuint getUniformBlockIndex(const char* name) const;
    GLint getAttributeLocation(const char* name) const;
    void bind() const;
    void unbind() const;

  private:
    GLShader vertex;
    GLShader fragment;
    GLShader geometry;
    GLProgram program;
};

/// Turns an OpenGL capability on or off for a scope and puts back what it
/// found, also when the scope is left by an exception.
class CapabilityScope {
  public:
    CapabilityScope(GLenum capability, bool on)
        : capability(capability),
          wasOn(glIsEnabled(capability) == GL_TRUE),
          isOn(on) {
        if (isOn != wasOn) set(isOn);
    }
    ~CapabilityScope() {
        if (isOn != wasOn) set(wasOn);
    }
    CapabilityScope(const CapabilityScope&) = delete;
    CapabilityScope& operator=(const CapabilityScope&) = delete;

  private:
    void set(bool on) const {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    GLenum capability;
    bool wasOn;
    bool isOn;
};

/// Cuts draws to a rectangle of the framebuffer for a scope: turns the
/// scissor test on with that box, and puts back the test and the box it
/// found when the scope ends, also by an exception.
class ScissorScope {
  public:
    ScissorScope(GLint x, GLint y, GLsizei width, GLsizei height)
        : wasOn(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        glGetIntegerv(GL_SCISSOR_BOX, box);
        if (!wasOn) glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
    }
    ~ScissorScope() {
        glScissor(box[0], box[1], box[2], box[3]);
        if (!wasOn) glDisable(GL_SCISSOR_TEST);
    }
    ScissorScope(const ScissorScope&) = delete;
    ScissorScope& operator=(const ScissorScope&) = delete;

  private:
    bool wasOn;
    GLint box[4] = {0, 0, 0, 0};
};

/// Sets whether draws write depth for a scope and puts back what it found,
/// also when the scope is left by an exception. One made with `applies`
/// false changes nothing.
class DepthMaskScope {
  public:
    explicit DepthMaskScope(bool write, bool applies = true) {
        if (!applies) return;
        GLint was = 1;
        glGetIntegerv(GL_DEPTH_WRITEMASK, &was);
        wasOn = was != 0;
        changed = wasOn != write;
        if (changed) glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
    ~DepthMaskScope() {
        if (changed) glDepthMask(wasOn ? GL_TRUE : GL_FALSE);
    }
    DepthMaskScope(const DepthMaskScope&) = delete;
    DepthMaskScope& operator=(const DepthMaskScope&) = delete;

  private:
    bool wasOn = true;
    bool changed = false;
};

/// Sets the depth comparison for a scope and puts back the one it found.
class DepthFuncScope {
  public:
    explicit DepthFuncScope(GLenum func) {
        GLint was = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &was);
        previous = static_cast<GLenum>(was);
        changed = previous != func;
        if (changed) glDepthFunc(func);
    }
    ~DepthFuncScope() {
        if (changed) glDepthFunc(previous);
    }
    DepthFuncScope(const DepthFuncScope&) = delete;
    DepthFuncScope& operator=(const DepthFuncScope&) = delete;

  private:
    GLenum previous = GL_LESS;
    bool changed = false;
};

/// When `on`, cuts what is drawn in its lifetime at the chart's box: turns
/// on the six clip distances that the 3D height programs write from
/// "minmaxs" (see shared_shaders.hpp), and off again after. They are off
/// everywhere else.
class BoxClipScope {
  public:
    explicit BoxClipScope(bool on) : cuts(on) {
        if (cuts) set(true);
    }
    ~BoxClipScope() {
        if (cuts) set(false);
    }
    BoxClipScope(const BoxClipScope&) = delete;
    BoxClipScope& operator=(const BoxClipScope&) = delete;

  private:
    const bool cuts;

    static void set(bool enable) {
        static const GLenum planes[] = {GL_CLIP_DISTANCE0, GL_CLIP_DISTANCE1,
                                        GL_CLIP_DISTANCE2, GL_CLIP_DISTANCE3,
                                        GL_CLIP_DISTANCE4, GL_CLIP_DISTANCE5};
        for (const GLenum plane : planes) {
            if (enable)
                glEnable(plane);
            else
                glDisable(plane);
        }
    }
};

/// The blend function of everything the library blends (text, translucent
/// renderables): the colour is drawn over what is there by its alpha, while
/// the alpha already in the framebuffer stays (1 after every clear), so that
/// frames read back are as opaque as the window shows them.
inline void blendOverOpaque() {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

/// Blending of a translucent draw while `on`: depth writes off and the
/// colour blended over what is there (blendOverOpaque); both put back when
/// the scope ends, also by an exception. Off, it changes nothing.
class BlendScope {
  public:
    explicit BlendScope(bool on) : depthWrites(false, on), applies(on) {
        if (!applies) return;
        wasOn = glIsEnabled(GL_BLEND) == GL_TRUE;
        if (!wasOn) glEnable(GL_BLEND);
        blendOverOpaque();
    }
    ~BlendScope() {
        if (applies && !wasOn) glDisable(GL_BLEND);
    }
    BlendScope(const BlendScope&) = delete;
    BlendScope& operator=(const BlendScope&) = delete;

  private:
    DepthMaskScope depthWrites;
    bool applies;
    bool wasOn = false;
};

/// Point on the unit trackball hemisphere under (x, y) of a window of the
/// given size; points outside the ball are pulled onto its rim.
glm::vec3 trackballPoint(const float x, const float y, const float width,
                         const float height);

/// Rotation of the trackball drag from p1 to p2 (points of trackballPoint)
/// about the axis in view space; identity when the drag turns nothing.
glm::mat4 trackballRotation(const glm::vec3& p1, const glm::vec3& p2,
                            const glm::mat4& view);

/// Per-window screen quad: corners (-1,-1), (1,-1), (1,1), (-1,1) and the
/// vertex array object that draws them as two indexed triangles with
/// texture coordinates at attribute 1. Made on first request per window id,
/// in the context current then.
GLuint screenQuadVBO(const int windowId);
GLuint screenQuadVAO(const int windowId);
/// Releases the screen quad of a window that is going away; called with
/// that window's context current.
void releaseScreenQuad(const int windowId);

}  // namespace opengl
}  // namespace plenx
