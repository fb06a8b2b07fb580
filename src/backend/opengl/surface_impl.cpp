#include <backend/opengl/surface_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>

#include <algorithm>
#include <vector>

namespace plenx {
namespace opengl {

namespace {

const char* const CTOR_TEXT =
    "plenx::opengl::surface_impl::surface_impl(unsigned int, unsigned int, "
    "plenx::dtype, plenx::MarkerType)";

// Indices uploaded at a time while the strips are built: the host never
// holds the whole list of a large grid.
constexpr size_t INDEX_CHUNK = size_t(1) << 20;

// The mesh: the plain program colours by height without reading the colour
// and alpha buffers; the per-vertex one reads them once they are asked for.
ProgramPair makeMeshPrograms() {
    return ProgramPair({glsl::plain_plot3_vs, glsl::plain_plot3_fs, ""},
                       {glsl::plot3_vs, glsl::plot3_fs, ""});
}

// Markers: both variants have the marker shape built in, the plain one the
// surface's colour too. Neither writes clip distances: markers are not cut
// at the chart's box.
ProgramPair makeMarkerPrograms(const int markerType) {
    return ProgramPair({glsl::plainPointVertexShader(3, true),
                        glsl::plainMarkerShader(markerType), ""},
                       {glsl::marker3d_vs, glsl::markerShader(markerType), ""},
                       true);
}

// A static buffer holding the `count` strip indices of the grid.
GLBuffer makeIndexBuffer(const unsigned rows, const unsigned rowLength,
                         const size_t count) {
    GLBuffer buffer = createBuffer(GL_ARRAY_BUFFER, count * sizeof(GLuint),
                                   GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
    std::vector<GLuint> chunk;
    chunk.reserve(std::min(count, INDEX_CHUNK));
    size_t uploaded = 0;
    auto upload = [&] {
        glBufferSubData(GL_ARRAY_BUFFER,
                        static_cast<GLintptr>(uploaded * sizeof(GLuint)),
                        static_cast<GLsizeiptr>(chunk.size() * sizeof(GLuint)),
                        chunk.data());
        uploaded += chunk.size();
        chunk.clear();
    };
    generateGridIndices(rows, rowLength, [&](const GLuint index) {
        chunk.push_back(index);
        if (chunk.size() == INDEX_CHUNK) upload();
    });
    if (!chunk.empty()) upload();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

}  // namespace

size_t gridIndexCount(const unsigned rows, const unsigned rowLength) {
    if (rows < 2 || rowLength == 0) return 0;
    const size_t strips = saturatedProduct(2 * size_t(rowLength), rows - 1u);
    const size_t joins = 2 * (size_t(rows) - 2);
    return strips > SIZE_MAX - joins ? SIZE_MAX : strips + joins;
}

// Buffers ---------------------------------------------------------------------

surface_impl::surface_impl(const unsigned int xPoints,
                           const unsigned int yPoints,
                           const int dataType, const int markerType)
    : surface_impl(xPoints, yPoints, dataType, markerType, true) {}

surface_impl::surface_impl(const unsigned int xPoints,
                           const unsigned int yPoints,
                           const int dataType, const int markerType,
                           const bool withMesh)
    : xPoints(xPoints),
      yPoints(yPoints),
      pointCount(saturatedProduct(xPoints, yPoints)),
      glType(dtype2gl(dataType)),
      markerType(markerType),
      meshPrograms(makeMeshPrograms()),
      markerPrograms(makeMarkerPrograms(markerType)) {
    CheckGL("Begin surface_impl::surface_impl");
    requireContext();
    setColor(0.9f, 0.5f, 0.6f, 1.f);
    checkElementType(PN_SITE(CTOR_TEXT), 1, dataType);

    // Every size in full width: a grid of more than 2^32 points needs more
    // than 4 GiB of colours, and is refused with it.
    const size_t n = pointCount;
    const size_t vertexBytes =
        saturatedProduct(n, 3 * bytesPerComponent(glType));
    const size_t colorBytes = saturatedProduct(n, 3 * sizeof(float));
    const size_t alphaBytes = saturatedProduct(n, sizeof(float));
    // Only the mesh reads the strips; the scatter draws the points as they
    // are.
    const size_t strips = withMesh ? gridIndexCount(xPoints, yPoints) : 0;
    const size_t indexBytes = saturatedProduct(strips, sizeof(GLuint));
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, vertexBytes);
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, colorBytes);
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, indexBytes);

    // The programs a new grid draws with.
    if (withMesh) meshProgram();
    if (markerType != PN_MARKER_NONE) markerProgram();

    // The per-vertex buffers are made when their ids are asked for.
    vbo = createBuffer(GL_ARRAY_BUFFER, vertexBytes, GL_DYNAMIC_DRAW);
    vboSize = vertexBytes;
    cboSize = colorBytes;
    aboSize = alphaBytes;
    if (strips > 0) {
        indexBuffer = makeIndexBuffer(xPoints, yPoints, strips);
        indexCount = strips;
    }
    CheckGL("End surface_impl::surface_impl");
}

// Vertex arrays ---------------------------------------------------------------

void surface_impl::bindResources(const int windowId) {
    vaoMap.bind(windowId, [this] {
        pointAttribute(glsl::POINT_LOC, vbo, 3, glType);
        pointAttribute(glsl::COLOR_LOC, cbo, 3, GL_FLOAT);
        pointAttribute(glsl::ALPHA_LOC, abo, 1, GL_FLOAT);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Recorded by the vertex array; the markers draw without it.
        if (indexBuffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.get());
    });
}

// Render steps ----------------------------------------------------------------

const RenderProgram& surface_impl::meshProgram() {
    return meshPrograms.get(perVertexColors || perVertexAlphas);
}

const RenderProgram& surface_impl::markerProgram() {
    return markerPrograms.get(perVertexColors || perVertexAlphas, color);
}

glm::mat4 surface_impl::computeTransformMat(const glm::mat4& view,
                                            const glm::mat4& orient) const {
    return view * orient * MODEL * dataMapping(limits, 3).scaling;
}

glm::vec3 surface_impl::dataOrigin() const {
    return dataMapping(limits, 3).origin;
}

void surface_impl::render(const int windowId, const int x, const int y,
                          const int width, const int height,
                          const glm::mat4& view, const glm::mat4& orient) {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    CheckGL("Begin surface_impl::render");
    requireContext();
    const BlendScope blending(perVertexAlphas);
    renderGraph(windowId, computeTransformMat(view, orient));
    CheckGL("End surface_impl::render");
}

void surface_impl::renderGraph(const int windowId,
                               const glm::mat4& transform) {
    drawMesh(windowId, transform);
    drawMarkers(windowId, transform);
}

void surface_impl::drawMesh(const int windowId, const glm::mat4& transform) {
    if (indexCount == 0) return;
    const RenderProgram& mesh = meshProgram();
    mesh.program.bind();
    glUniformMatrix4fv(mesh.transform, 1, GL_FALSE, glm::value_ptr(transform));
    glUniform3fv(mesh.origin, 1, glm::value_ptr(dataOrigin()));
    glUniform2fv(mesh.range, 3, limits);
    if (mesh.perVertex) {
        glUniform1i(mesh.perVertexColors, perVertexColors);
        glUniform1i(mesh.perVertexAlphas, perVertexAlphas);
    }
    bindResources(windowId);
    {
        const BoxClipScope clip(true);
        glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(indexCount),
                       GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    mesh.program.unbind();
}

// One marker per grid point, however often the strips pass through it.
void surface_impl::drawMarkers(const int windowId,
                               const glm::mat4& transform) {
    if (markerType == PN_MARKER_NONE || pointCount == 0) return;
    const RenderProgram& marker = markerProgram();
    const CapabilityScope pointSize(GL_PROGRAM_POINT_SIZE, true);
    marker.program.bind();
    glUniformMatrix4fv(marker.transform, 1, GL_FALSE,
                       glm::value_ptr(transform));
    glUniform3fv(marker.origin, 1, glm::value_ptr(dataOrigin()));
    glUniform4fv(marker.color, 1, color);
    glUniform1f(marker.pointSize, MARKER_SIZE);
    if (marker.perVertex) {
        glUniform1i(marker.perVertexColors, perVertexColors);
        glUniform1i(marker.perVertexAlphas, perVertexAlphas);
        glUniform1i(marker.perVertexSizes, 0);
    }
    bindResources(windowId);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(pointCount));
    glBindVertexArray(0);
    marker.program.unbind();
}

void scatter3_impl::renderGraph(const int windowId,
                                const glm::mat4& transform) {
    drawMarkers(windowId, transform);
}

}  // namespace opengl
}  // namespace plenx
