#pragma once

// An arrow at each point, pointing along that point's direction:
// vector_field_impl in three dimensions, vector_field2d_impl in two.
// Positions, directions, colours and alphas live in buffers the caller
// fills; each point is drawn as one vertex that a geometry shader turns
// into its arrow.

#include <backend/opengl/abstract_renderable.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>
#include <backend/opengl/renderable_kit.hpp>

#include <plenx.hpp>

namespace plenx {
namespace opengl {

class vector_field_impl : public AbstractRenderable {
  public:
    /// Needs a current context. Refuses char positions with TypeError
    /// (1002) and buffers of 4 GiB or more with DimensionError (1001),
    /// before any buffer is made.
    /// The element type is a pn_dtype value or any other int (drawn as
    /// float).
    vector_field_impl(const unsigned int numPoints, const int dataType,
                      const int dimensions = 3);

    /// The direction buffer: `dimensions` floats per point, always read.
    GLuint directions() const { return dbo.get(); }
    size_t directionsSize() const { return dboSize; }

    void render(const int windowId, const int x, const int y, const int width,
                const int height, const glm::mat4& view,
                const glm::mat4& orient) override;

    int dimensionCount() const { return dimensions; }
    unsigned int pointCount() const { return numPoints; }

    /// Where the points go, less their origin: the chart's limits onto the
    /// [-1, 1] cube, in 3D turned so that data z is the chart's vertical,
    /// as 3D plots are. Directions go through the same matrix, then are
    /// normalised.
    virtual glm::mat4 computeModelMatrix() const;
    /// What the shader subtracts from every point before the model matrix:
    /// the min of each mapped axis.
    glm::vec3 dataOrigin() const;
    /// What the arrows, built in the cube, are drawn with: the caller's
    /// view and, in 3D, the cell's rotation.
    virtual glm::mat4 computeViewMatrix(const glm::mat4& view,
                                        const glm::mat4& orient) const;

  protected:
    /// The program of this frame: the plain one while every arrow takes
    /// the field's colour, the per-vertex one once a per-vertex buffer was
    /// asked for.
    const RenderProgram& arrowProgram();

    /// Binds the vertex array object of the window, making it first.
    void bindResources(const int windowId);

    int dimensions;
    unsigned int numPoints;
    int dataType;
    GLenum glType;

    ProgramPair arrowPrograms;

    GLBuffer dbo;
    size_t dboSize = 0;
};

class vector_field2d_impl : public vector_field_impl {
  public:
    vector_field2d_impl(const unsigned int numPoints,
                        const int dataType)
        : vector_field_impl(numPoints, dataType, 2) {}

    /// x and y limits onto [-1, 1]; z is left as it is (0).
    glm::mat4 computeModelMatrix() const override;
    /// The caller's view alone: the cell's rotation does not turn 2D fields.
    glm::mat4 computeViewMatrix(const glm::mat4& view,
                                const glm::mat4& orient) const override;
};

}  // namespace opengl
}  // namespace plenx
