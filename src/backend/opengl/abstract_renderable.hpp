#pragma once

// Base of everything the library draws: renderables and charts.

#include <backend/err_common.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace plenx {
namespace opengl {

class AbstractRenderable {
  public:
    AbstractRenderable() = default;
    virtual ~AbstractRenderable() = default;
    AbstractRenderable(const AbstractRenderable&) = delete;
    AbstractRenderable& operator=(const AbstractRenderable&) = delete;

    /// Receives the window's current colour map; only images use it.
    virtual void setColorMapUBOParams(const GLuint buffer, const GLuint length) {
        (void)buffer;
        (void)length;
    }

    /// Whether the renderable relies on the depth test. One that neither
    /// writes depth nor sits in depth (an image) is drawn by a window with
    /// the test off: over a freshly cleared buffer it would always pass.
    virtual bool usesDepthTest() const { return true; }

    /// Draws into the viewport the caller has set. (x, y) and width, height
    /// describe it in window pixels; `view` is the caller's transform and
    /// `orient` the cell's trackball rotation.
    virtual void render(const int windowId, const int x, const int y,
                        const int width, const int height,
                        const glm::mat4& view, const glm::mat4& orient) = 0;

    GLuint vertices() const { return vbo.get(); }
    /// Asking for the colour buffer switches per-vertex colours on for good.
    /// The buffer is made on the first request: a renderable drawn in one
    /// colour never holds it. That request needs a current context of the
    /// renderable's share group (ArgumentError, 1003, otherwise, and
    /// nothing changes).
    GLuint colors() {
        const GLuint id = onDemand(
            cbo, cboSize, "GLuint plenx::opengl::AbstractRenderable::colors()");
        perVertexColors = true;
        return id;
    }
    /// Asking for the alpha buffer switches per-vertex alphas on for good;
    /// it is made on the first request like the colour buffer.
    GLuint alphas() {
        const GLuint id = onDemand(
            abo, aboSize, "GLuint plenx::opengl::AbstractRenderable::alphas()");
        perVertexAlphas = true;
        return id;
    }
    size_t verticesSize() const { return vboSize; }
    size_t colorsSize() const { return cboSize; }
    size_t alphasSize() const { return aboSize; }

    /// Each component clamped to [0, 1]; a NaN one is taken as 0, so that
    /// every colour stored is one that shaders can be given (and written
    /// into their sources).
    void setColor(const float r, const float g, const float b, const float a) {
        color[0] = colourComponent(r);
        color[1] = colourComponent(g);
        color[2] = colourComponent(b);
        color[3] = colourComponent(a);
    }
    void setLegend(const char* text) { legend = text ? text : ""; }
    void setLimits(const float xmin, const float xmax, const float ymin,
                   const float ymax, const float zmin, const float zmax) {
        limits[0] = xmin;
        limits[1] = xmax;
        limits[2] = ymin;
        limits[3] = ymax;
        limits[4] = zmin;
        limits[5] = zmax;
    }

    const float* getColor() const { return color; }
    const float* getLimits() const { return limits; }
    const std::string& getLegend() const { return legend; }
    bool usesPerVertexColors() const { return perVertexColors; }
    bool usesPerVertexAlphas() const { return perVertexAlphas; }

    /// Whether the renderable can be drawn in a context of `group`: its
    /// buffers, textures and programs belong to the share group current
    /// when it was made, and exist in that group's contexts only (a chart
    /// also asks its renderables).
    virtual bool drawableIn(const ShareGroup* group) const {
        return group != nullptr && madeIn.lock().get() == group;
    }

  protected:
    /// A colour component as stored.
    static float colourComponent(const float value) {
        return std::isnan(value) ? 0.f : clampTo01(value);
    }

    /// The per-vertex buffer `buffer` of `bytes` bytes, made now if it was
    /// not yet. Vertex arrays made before then are remade on their next
    /// bind, so that they point at it. It is made only in the renderable's
    /// own share group, where its other objects are and where it is drawn:
    /// with a context of another group current, the request of `function`
    /// is refused with ArgumentError (1003), as draws there are.
    GLuint onDemand(GLBuffer& buffer, const size_t bytes,
                    const char* function) {
        if (!buffer) {
            requireContext();
            if (!AbstractRenderable::drawableIn(currentContext().group.get())) {
                PN_THROW_ARG(function, 0,
                             "made in a window that shares objects with the "
                             "current one");
            }
            buffer = createBuffer(GL_ARRAY_BUFFER, bytes, GL_DYNAMIC_DRAW);
            vaoMap.clear();
        }
        return buffer.get();
    }

    GLBuffer vbo;
    GLBuffer cbo;  // made on demand, see colors()
    GLBuffer abo;  // made on demand, see alphas()
    size_t vboSize = 0;
    size_t cboSize = 0;
    size_t aboSize = 0;
    /// One vertex array object per window, made on its first draw there and
    /// released with the renderable, each in its own window's context.
    VaoMap vaoMap;
    float color[4] = {0.f, 0.f, 0.f, 0.f};
    float limits[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    std::string legend;
    bool perVertexColors = false;
    bool perVertexAlphas = false;

  private:
    std::weak_ptr<ShareGroup> madeIn = currentContext().group;
};

}  // namespace opengl
}  // namespace plenx
