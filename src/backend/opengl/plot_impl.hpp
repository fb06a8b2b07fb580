#pragma once

// A sequence of points drawn as a line strip through them, as point-sprite
// markers at them, or both: plot_impl in three dimensions, plot2d_impl in
// two. Points, colours, alphas and marker sizes live in buffers the caller
// fills.

#include <backend/opengl/abstract_renderable.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>
#include <backend/opengl/renderable_kit.hpp>

#include <plenx.h>
#include <plenx.hpp>

#include <memory>
#include <string>

namespace plenx {
namespace opengl {

class plot_impl : public AbstractRenderable {
  public:
    /// Needs a current context. Refuses char points with TypeError (1002)
    /// and buffers above 4 GiB - 1 bytes with DimensionError (1001), before
    /// any buffer is made.
    /// Any plot type draws the line only for PN_PLOT_LINE; any marker type
    /// but PN_MARKER_NONE draws markers (unknown ones fill the sprite).
    /// The element type is a pn_dtype value or any other int (drawn as
    /// float).
    plot_impl(const unsigned int numPoints, const int dataType,
              const int plotType, const int markerType,
              const int dimension = 3);

    /// Size in pixels of every marker while per-point sizes are off.
    void setMarkerSize(const float size) { markerSize = size; }

    /// Asking for the marker-size buffer switches per-point sizes on for good.
    /// The buffer is made on the first request, like the colour buffer (and
    /// refused like it outside the plot's share group).
    GLuint markers() {
        const GLuint id =
            onDemand(mbo, mboSize, "GLuint plenx::opengl::plot_impl::markers()");
        perVertexRadii = true;
        return id;
    }
    size_t markersSizes() const { return mboSize; }

    void render(const int windowId, const int x, const int y,
                const int vPW, const int vPH, const glm::mat4& view,
                const glm::mat4& orient) override;

    int dimensionCount() const { return dimensions; }
    unsigned int pointCount() const { return numPoints; }
    float getMarkerSize() const { return markerSize; }
    bool usesPerVertexRadii() const { return perVertexRadii; }

    /// The transform of the plot's data, less its origin: its limits map
    /// onto [-1, 1].
    virtual glm::mat4 computeTransformMat(const glm::mat4 view,
                                          const glm::mat4 orient);
    /// What the shaders subtract from every point before the transform:
    /// the min of each of the plot's axes.
    glm::vec3 dataOrigin() const;

  protected:
    /// The line program of this frame: the plain one while every vertex
    /// takes the plot's colour (2D only), else the per-vertex one.
    const RenderProgram& lineProgram();
    /// The marker program of this frame, chosen the same way; per-point
    /// sizes also need the per-vertex one.
    const RenderProgram& markerProgram();

    /// Binds the vertex array object of the window, making it first.
    void bindResources(const int windowId);

    int dimensions;
    float markerSize = 12.f;
    unsigned int numPoints;
    int dataType;
    GLenum glType;
    int markerType;  // pn_marker_type, or any other value a caller passed
    int plotType;    // pn_plot_type, likewise
    bool perVertexRadii = false;

    ProgramPair linePrograms;
    ProgramPair markerPrograms;

    GLBuffer mbo;
    size_t mboSize = 0;
};

class plot2d_impl : public plot_impl {
  public:
    plot2d_impl(const unsigned int numPoints, const int dataType,
                const int plotType, const int markerType)
        : plot_impl(numPoints, dataType, plotType, markerType, 2) {}

    /// x and y limits map onto [-1, 1]; the cell's rotation is not applied.
    glm::mat4 computeTransformMat(const glm::mat4 view,
                                  const glm::mat4 orient) override;
};

}  // namespace opengl
}  // namespace plenx
