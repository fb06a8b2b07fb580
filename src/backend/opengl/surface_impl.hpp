#pragma once

// A grid of rows x rowLength points whose positions the caller writes:
// surface_impl draws it as a mesh of triangle strips coloured by height (or
// by per-point colours), with a marker at every point when it has a marker
// type; scatter3_impl draws only the markers, a 3D scatter of the points.
//
// Point (r, c) is entry r x rowLength + c of every buffer: the grid is
// stored row after row. The strip indices are built once, at creation.

#include <backend/opengl/abstract_renderable.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>
#include <backend/opengl/renderable_kit.hpp>

#include <plenx.hpp>

#include <cstddef>
#include <cstdint>

namespace plenx {
namespace opengl {

/// Number of strip indices of a grid of `rows` rows of `rowLength` points:
/// 0 without two rows or with empty rows.
size_t gridIndexCount(unsigned rows, unsigned rowLength);

/// Calls `emit` with each strip index of the grid, in order. Strip r joins
/// row r to row r + 1, point by point; the strips are joined into one
/// triangle strip by repeating the last index of a strip and the first of
/// the next (degenerate triangles). Rows of one point give no area.
/// Indices are below rows x rowLength, which the caller keeps within 32
/// bits.
template <typename Emit>
void generateGridIndices(const unsigned rows, const unsigned rowLength,
                         Emit&& emit) {
    if (rows < 2 || rowLength == 0) return;
    const uint32_t length = rowLength;
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        const uint32_t row = r * length;
        const uint32_t next = row + length;
        if (r > 0) emit(row);
        for (uint32_t c = 0; c < length; ++c) {
            emit(row + c);
            emit(next + c);
        }
        if (r + 2 < rows) emit(next + length - 1);
    }
}

class surface_impl : public AbstractRenderable {
  public:
    /// Needs a current context. Refuses char points with TypeError (1002),
    /// and with DimensionError (1001) a grid whose buffers would need 4 GiB
    /// or more (so point counts beyond 32 bits too), before any buffer is
    /// made. Any marker type but PN_MARKER_NONE draws markers (unknown ones
    /// fill the sprite).
    surface_impl(const unsigned int xPoints, const unsigned int yPoints,
                 const int dataType, const int markerType);

    void render(const int windowId, const int x, const int y,
                const int width, const int height, const glm::mat4& view,
                const glm::mat4& orient) override;

    /// Draws with a finished transform: the mesh, then the markers.
    virtual void renderGraph(const int windowId, const glm::mat4& transform);

    /// The transform of the grid's data, less its origin: each axis maps
    /// its limits onto [-1, 1], and data z stands up in the chart.
    glm::mat4 computeTransformMat(const glm::mat4& view,
                                  const glm::mat4& orient) const;
    /// What the shaders subtract from every point before the transform:
    /// the min of each axis.
    glm::vec3 dataOrigin() const;

    unsigned int rows() const { return xPoints; }
    unsigned int rowLength() const { return yPoints; }
    int marker() const { return markerType; }
    /// The element buffer of the strips (0 when the grid has none) and its
    /// number of indices.
    GLuint indices() const { return indexBuffer.get(); }
    size_t indicesCount() const { return indexCount; }

    /// Size in pixels of every marker.
    static constexpr float MARKER_SIZE = 12.f;

  protected:
    /// For the 3D scatter: `withMesh` false builds no mesh program.
    surface_impl(const unsigned int xPoints, const unsigned int yPoints,
                 const int dataType, const int markerType,
                 const bool withMesh);

    /// Binds the vertex array object of the window, making it first.
    void bindResources(const int windowId);

    // The passes of renderGraph.
    void drawMesh(const int windowId, const glm::mat4& transform);
    void drawMarkers(const int windowId, const glm::mat4& transform);

    /// The mesh program of this frame: the plain one, which colours by
    /// height, until per-point colours or alphas are on.
    const RenderProgram& meshProgram();
    /// The marker program of this frame, chosen the same way.
    const RenderProgram& markerProgram();

    unsigned int xPoints;
    unsigned int yPoints;
    size_t pointCount;
    GLenum glType;
    int markerType;  // pn_marker_type, or any other value a caller passed

    ProgramPair meshPrograms;
    ProgramPair markerPrograms;

    GLBuffer indexBuffer;
    size_t indexCount = 0;
};

class scatter3_impl : public surface_impl {
  public:
    /// As surface_impl; draws the markers only, so nothing without a marker
    /// type.
    scatter3_impl(const unsigned int xPoints, const unsigned int yPoints,
                  const int dataType, const int markerType)
        : surface_impl(xPoints, yPoints, dataType, markerType, false) {}

    void renderGraph(const int windowId, const glm::mat4& transform) override;
};

}  // namespace opengl
}  // namespace plenx
