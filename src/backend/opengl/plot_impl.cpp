#include <backend/opengl/plot_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>

namespace plenx {
namespace opengl {

namespace {

const char* const PLOT_CTOR =
    "plenx::opengl::plot_impl::plot_impl(const uint, const plenx::dtype, "
    "const plenx::PlotType, const plenx::MarkerType, const int)";

// Lines: the plain program colours every fragment with the plot's colour;
// the per-vertex one reads the colour and alpha buffers (in 3D it colours by
// height instead).
ProgramPair makeLinePrograms(const int dimensions) {
    return ProgramPair(
        {glsl::plainPointVertexShader(dimensions, false),
         glsl::single_color_fs, ""},
        {dimensions == 2 ? glsl::marker2d_vs : glsl::plot3_vs,
         dimensions == 2 ? glsl::histogram_fs : glsl::plot3_fs, ""});
}

// Markers: both variants have the plot's marker shape built in; the
// per-vertex one also reads per-point sizes.
ProgramPair makeMarkerPrograms(const int dimensions, const int markerType) {
    return ProgramPair(
        {glsl::plainPointVertexShader(dimensions, true),
         glsl::plainMarkerShader(markerType), ""},
        {dimensions == 2 ? glsl::marker2d_vs : glsl::plot3_vs,
         glsl::markerShader(markerType), ""});
}

}  // namespace

// Buffers ---------------------------------------------------------------------

plot_impl::plot_impl(const unsigned int pNumPoints,
                     const plenx::dtype pDataType, const int pPlotType,
                     const int pMarkerType, const int pDimension)
    : dimensions(pDimension),
      numPoints(pNumPoints),
      dataType(pDataType),
      glType(dtype2gl(pDataType)),
      markerType(pMarkerType),
      plotType(pPlotType),
      linePrograms(makeLinePrograms(pDimension)),
      markerPrograms(makeMarkerPrograms(pDimension, pMarkerType)) {
    CheckGL("Begin plot_impl::plot_impl");
    requireContext();
    setColor(0.f, 1.f, 0.f, 1.f);
    checkElementType(PN_SITE(PLOT_CTOR), 1, pDataType);

    const size_t n = pNumPoints;
    const size_t vertexBytes =
        static_cast<size_t>(dimensions) * n * bytesPerComponent(glType);
    const size_t colorBytes = 3 * n * sizeof(float);
    const size_t alphaBytes = n * sizeof(float);
    const size_t markerBytes = n * sizeof(float);
    checkBufferSize(PN_SITE(PLOT_CTOR), 0, vertexBytes);
    checkBufferSize(PN_SITE(PLOT_CTOR), 0, colorBytes);

    // The programs a new plot draws with; the per-vertex ones of 2D plots
    // wait until a per-vertex buffer is asked for.
    if (plotType == PN_PLOT_LINE) lineProgram();
    if (markerType != PN_MARKER_NONE) markerProgram();

    vbo = createBuffer(GL_ARRAY_BUFFER, vertexBytes, GL_DYNAMIC_DRAW);
    cbo = createBuffer(GL_ARRAY_BUFFER, colorBytes, GL_DYNAMIC_DRAW);
    abo = createBuffer(GL_ARRAY_BUFFER, alphaBytes, GL_DYNAMIC_DRAW);
    mbo = createBuffer(GL_ARRAY_BUFFER, markerBytes, GL_DYNAMIC_DRAW);
    vboSize = vertexBytes;
    cboSize = colorBytes;
    aboSize = alphaBytes;
    mboSize = markerBytes;
    CheckGL("End plot_impl::plot_impl");
}

plot_impl::~plot_impl() {
    CheckGL("Begin plot_impl::~plot_impl");
    vaoMap.clear();
    CheckGL("End plot_impl::~plot_impl");
}

// Vertex arrays ---------------------------------------------------------------

void plot_impl::bindResources(const int pWindowId) {
    vaoMap.bind(pWindowId, [this] {
        glBindBuffer(GL_ARRAY_BUFFER, vbo.get());
        glEnableVertexAttribArray(glsl::POINT_LOC);
        glVertexAttribPointer(glsl::POINT_LOC, dimensions, glType, GL_FALSE, 0,
                              nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, cbo.get());
        glEnableVertexAttribArray(glsl::COLOR_LOC);
        glVertexAttribPointer(glsl::COLOR_LOC, 3, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, abo.get());
        glEnableVertexAttribArray(glsl::ALPHA_LOC);
        glVertexAttribPointer(glsl::ALPHA_LOC, 1, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, mbo.get());
        glEnableVertexAttribArray(glsl::VALUE_LOC);
        glVertexAttribPointer(glsl::VALUE_LOC, 1, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    });
}

// Render steps ----------------------------------------------------------------

const RenderProgram& plot_impl::lineProgram() {
    // 3D lines are coloured by height, which only the per-vertex program
    // does.
    return linePrograms.get(dimensions != 2 || perVertexColors || perVertexAlphas);
}

const RenderProgram& plot_impl::markerProgram() {
    return markerPrograms.get(perVertexColors || perVertexAlphas || perVertexRadii);
}

glm::mat4 plot_impl::computeTransformMat(const glm::mat4 pView,
                                         const glm::mat4 pOrient) {
    return pView * pOrient * MODEL * dataMapping(limits, 3);
}

void plot_impl::render(const int pWindowId, const int pX, const int pY,
                       const int pVPW, const int pVPH, const glm::mat4& pView,
                       const glm::mat4& pOrient) {
    (void)pX;
    (void)pY;
    (void)pVPW;
    (void)pVPH;
    CheckGL("Begin plot_impl::render");
    requireContext();
    const GLsizei count = static_cast<GLsizei>(numPoints);
    if (perVertexAlphas) beginBlending();

    const glm::mat4 transform = computeTransformMat(pView, pOrient);

    if (plotType == PN_PLOT_LINE) {
        const RenderProgram& line = lineProgram();
        line.program.bind();
        glUniformMatrix4fv(line.transform, 1, GL_FALSE,
                           glm::value_ptr(transform));
        glUniform4fv(line.color, 1, color);
        if (line.perVertex) {
            glUniform2fv(line.range, 3, limits);
            glUniform1i(line.perVertexColors, perVertexColors);
            glUniform1i(line.perVertexAlphas, perVertexAlphas);
        }
        bindResources(pWindowId);
        glDrawArrays(GL_LINE_STRIP, 0, count);
        glBindVertexArray(0);
        line.program.unbind();
    }

    if (markerType != PN_MARKER_NONE) {
        const RenderProgram& marker = markerProgram();
        glEnable(GL_PROGRAM_POINT_SIZE);
        marker.program.bind();
        glUniformMatrix4fv(marker.transform, 1, GL_FALSE,
                           glm::value_ptr(transform));
        if (marker.perVertex) {
            glUniform1i(marker.perVertexColors, perVertexColors);
            glUniform1i(marker.perVertexAlphas, perVertexAlphas);
            glUniform1i(marker.perVertexSizes, perVertexRadii);
        }
        glUniform4fv(marker.color, 1, color);
        glUniform1f(marker.pointSize, markerSize);
        bindResources(pWindowId);
        glDrawArrays(GL_POINTS, 0, count);
        glBindVertexArray(0);
        marker.program.unbind();
        glDisable(GL_PROGRAM_POINT_SIZE);
    }

    if (perVertexAlphas) endBlending();
    CheckGL("End plot_impl::render");
}

glm::mat4 plot2d_impl::computeTransformMat(const glm::mat4 pView,
                                           const glm::mat4 pOrient) {
    (void)pOrient;
    return pView * dataMapping(limits, 2);
}

}  // namespace opengl
}  // namespace plenx
