/*
 * Builds and draws a sequence of points as a line strip, as markers, or as both. The constructor
 * checks the element type and the buffer sizes, then makes only the vertex buffer; it records the
 * sizes of the colour, alpha and marker-size buffers, which are made when a caller asks for them.
 * Each frame, render picks the plain or the per-vertex program from two ProgramPairs, depending on
 * which per-vertex data is on. It builds the transform from the plot's limits and draws through a
 * vertex array kept for each window. plot2d_impl changes only the transform, dropping the
 * rotations.
 */
#include <backend/opengl/plot_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>

namespace plenx {
namespace opengl {

namespace {

// The function name that each check reports, so that errors thrown from the constructor name it.
const char* const CTOR_TEXT =
    "plenx::opengl::plot_impl::plot_impl(const uint, const plenx::dtype, "
    "const plenx::PlotType, const plenx::MarkerType, const int)";

// Lines: the plain program colours every fragment with the plot's colour;
// the per-vertex one reads the colour and alpha buffers (in 3D it colours by
// height instead).
ProgramPair makeLinePrograms(const int dimensions) {
    // The first source is the plain slot and the second the per-vertex slot, in the order
    // ProgramPair::get picks them by index. Neither has a geometry shader.
    return ProgramPair(
        {glsl::plainPointVertexShader(dimensions, false),
         glsl::single_color_fs, ""},
        {dimensions == 2 ? glsl::marker2d_vs : glsl::plot3_vs,
         dimensions == 2 ? glsl::histogram_fs : glsl::plot3_fs, ""});
}

// Markers: both variants have the plot's marker shape built in, the plain
// one its colour too; the per-vertex one also reads per-point sizes. Markers
// are not cut at the chart's box: neither variant writes clip distances.
ProgramPair makeMarkerPrograms(const int dimensions, const int markerType) {
    // The trailing true lets the plain marker program have the plot's colour compiled into its
    // source through ProgramPair::plainIn, so a colour change can rebuild it.
    return ProgramPair(
        {glsl::plainPointVertexShader(dimensions, true),
         glsl::plainMarkerShader(markerType), ""},
        {dimensions == 2 ? glsl::marker2d_vs : glsl::marker3d_vs,
         glsl::markerShader(markerType), ""},
        true);
}

}  // namespace

// Buffers ---------------------------------------------------------------------

plot_impl::plot_impl(const unsigned int numPoints, const int dataType,
                     const int plotType,
                     const int markerType, const int dimension)
    : dimensions(dimension),
      numPoints(numPoints),
      dataType(dataType),
      glType(dtype2gl(dataType)),
      markerType(markerType),
      plotType(plotType),
      linePrograms(makeLinePrograms(dimension)),
      markerPrograms(makeMarkerPrograms(dimension, markerType)) {
    CheckGL("Begin plot_impl::plot_impl");
    requireContext();
    // Green until the caller sets a colour. It is set before the programs are chosen below, so a
    // plain marker program built here has this colour compiled in.
    setColor(0.f, 1.f, 0.f, 1.f);
    // Index 1 names dataType in the TypeError. This check and the size checks throw before any GL
    // buffer exists.
    checkElementType(PN_SITE(CTOR_TEXT), 1, dataType);

    // Example: 1000 float points in 3D need 3 * 1000 * 4 = 12000 vertex bytes and 12000 colour
    // bytes, and 4000 bytes each for alphas and marker sizes.
    const size_t n = numPoints;
    const size_t vertexBytes =
        static_cast<size_t>(dimensions) * n * bytesPerComponent(glType);
    const size_t colorBytes = 3 * n * sizeof(float);
    const size_t alphaBytes = n * sizeof(float);
    const size_t markerBytes = n * sizeof(float);
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, vertexBytes);
    // The alpha and marker-size buffers are a third of the colour buffer's size, so passing this
    // check covers them too.
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, colorBytes);

    // The programs a new plot draws with; the per-vertex ones of 2D plots
    // wait until a per-vertex buffer is asked for.
    if (plotType == PN_PLOT_LINE) lineProgram();
    // Asking for the programs here compiles them now, not in the first render.
    if (markerType != PN_MARKER_NONE) markerProgram();

    // The per-vertex buffers are made when their ids are asked for.
    vbo = createBuffer(GL_ARRAY_BUFFER, vertexBytes, GL_DYNAMIC_DRAW);
    // For the other buffers only the sizes are kept. markers(), for example, hands mboSize to
    // onDemand on its first call.
    vboSize = vertexBytes;
    cboSize = colorBytes;
    aboSize = alphaBytes;
    mboSize = markerBytes;
    CheckGL("End plot_impl::plot_impl");
}

// Vertex arrays ---------------------------------------------------------------

void plot_impl::bindResources(const int windowId) {
    // The lambda sets up the attributes when the window's vertex array is made. pointAttribute
    // skips any buffer not yet created, so that attribute stays disabled.
    vaoMap.bind(windowId, [this] {
        pointAttribute(glsl::POINT_LOC, vbo, dimensions, glType);
        pointAttribute(glsl::COLOR_LOC, cbo, 3, GL_FLOAT);
        pointAttribute(glsl::ALPHA_LOC, abo, 1, GL_FLOAT);
        pointAttribute(glsl::VALUE_LOC, mbo, 1, GL_FLOAT);
        // The array-buffer binding is not vertex-array state, so unbinding it leaves the recorded
        // attribute pointers intact.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    });
}

// Render steps ----------------------------------------------------------------

const RenderProgram& plot_impl::lineProgram() {
    // 3D lines are coloured by height, which only the per-vertex program
    // does.
    return linePrograms.get(dimensions != 2 || perVertexColors || perVertexAlphas);
}

// Per-point radii also need the per-vertex program. Otherwise the colour is passed in, so the
// plain program can have it compiled in and is rebuilt when its rgb changes.
const RenderProgram& plot_impl::markerProgram() {
    return markerPrograms.get(perVertexColors || perVertexAlphas || perVertexRadii,
                              color);
}

glm::mat4 plot_impl::computeTransformMat(const glm::mat4 view,
                                         const glm::mat4 orient) {
    // Read from right to left: the limits map to [-1, 1] on all three axes, MODEL turns the data's
    // axes, and then orient and view apply. The origin is not part of this matrix; the shaders
    // subtract it first.
    return view * orient * MODEL * dataMapping(limits, 3).scaling;
}

glm::vec3 plot_impl::dataOrigin() const {
    // Uses the same limits as the scaling, so once this origin is subtracted each axis's min lands
    // on -1.
    return dataMapping(limits, dimensions).origin;
}

void plot_impl::render(const int windowId, const int x, const int y,
                       const int vPW, const int vPH, const glm::mat4& view,
                       const glm::mat4& orient) {
    (void)x;
    (void)y;
    (void)vPW;
    (void)vPH;
    CheckGL("Begin plot_impl::render");
    requireContext();
    const GLsizei count = static_cast<GLsizei>(numPoints);
    // Blending is on only while per-point alphas are on, so the alpha of the plot's colour alone
    // does not blend.
    const BlendScope blending(perVertexAlphas);

    const glm::mat4 transform = computeTransformMat(view, orient);
    const glm::vec3 origin = dataOrigin();

    if (plotType == PN_PLOT_LINE) {
        const RenderProgram& line = lineProgram();
        line.program.bind();
        glUniformMatrix4fv(line.transform, 1, GL_FALSE,
                           glm::value_ptr(transform));
        glUniform3fv(line.origin, 1, glm::value_ptr(origin));
        glUniform4fv(line.color, 1, color);
        if (line.perVertex) {
            // Three vec2 values, the min and max of each axis, taken from the six floats of
            // limits.
            glUniform2fv(line.range, 3, limits);
            glUniform1i(line.perVertexColors, perVertexColors);
            glUniform1i(line.perVertexAlphas, perVertexAlphas);
        }
        bindResources(windowId);
        {
            // Only 3D lines are clipped to the chart's box; 2D lines are drawn whole.
            const BoxClipScope clip(dimensions != 2);
            glDrawArrays(GL_LINE_STRIP, 0, count);
        }
        glBindVertexArray(0);
        line.program.unbind();
    }

    if (markerType != PN_MARKER_NONE) {
        const RenderProgram& marker = markerProgram();
        // Lets the vertex shader set each sprite's size while the markers draw.
        const CapabilityScope pointSize(GL_PROGRAM_POINT_SIZE, true);
        marker.program.bind();
        glUniformMatrix4fv(marker.transform, 1, GL_FALSE,
                           glm::value_ptr(transform));
        glUniform3fv(marker.origin, 1, glm::value_ptr(origin));
        if (marker.perVertex) {
            glUniform1i(marker.perVertexColors, perVertexColors);
            glUniform1i(marker.perVertexAlphas, perVertexAlphas);
            glUniform1i(marker.perVertexSizes, perVertexRadii);
        }
        // This is set even when the colour is compiled in. A program without the uniform has
        // location -1, and GL ignores uniform calls at -1.
        glUniform4fv(marker.color, 1, color);
        glUniform1f(marker.pointSize, markerSize);
        bindResources(windowId);
        glDrawArrays(GL_POINTS, 0, count);
        glBindVertexArray(0);
        marker.program.unbind();
    }
    CheckGL("End plot_impl::render");
}

glm::mat4 plot2d_impl::computeTransformMat(const glm::mat4 view,
                                           const glm::mat4 orient) {
    (void)orient;
    // Only x and y get the [-1, 1] mapping, without MODEL or orient, so a 2D plot is never turned
    // with the cell.
    return view * dataMapping(limits, 2).scaling;
}

}  // namespace opengl
}  // namespace plenx
