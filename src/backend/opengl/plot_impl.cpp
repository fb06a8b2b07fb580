#include <backend/opengl/plot_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/shared_shaders.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace glsl {

const std::string marker2d_vs =
    "#version 330\n"
    "layout(location = 0) in vec2 point;\n"
    "layout(location = 1) in vec3 color;\n"
    "layout(location = 2) in float alpha;\n"
    "layout(location = 3) in float pointsize;\n"
    "uniform mat4 transform;\n"
    "uniform bool isPVROn;\n"
    "uniform float psize;\n"
    "out vec4 pervcol;\n"
    "void main(void) {\n"
    "    pervcol = vec4(color, alpha);\n"
    "    gl_Position = transform * vec4(point.xy, 0, 1);\n"
    "    gl_PointSize = isPVROn ? pointsize : psize;\n"
    "}\n";

const std::string plot3_vs =
    "#version 330\n"
    "layout(location = 0) in vec3 point;\n"
    "layout(location = 1) in vec3 color;\n"
    "layout(location = 2) in float alpha;\n"
    "layout(location = 3) in float pointsize;\n"
    "uniform mat4 transform;\n"
    "uniform bool isPVROn;\n"
    "uniform float psize;\n"
    "out vec4 hpoint;\n"
    "out vec4 pervcol;\n"
    "void main(void) {\n"
    "    hpoint = vec4(point.xyz, 1);\n"
    "    pervcol = vec4(color, alpha);\n"
    "    gl_Position = transform * vec4(point.xyz, 1);\n"
    "    gl_PointSize = isPVROn ? pointsize : psize;\n"
    "}\n";

const std::string histogram_fs =
    "#version 330\n"
    "uniform bool isPVCOn;\n"
    "uniform bool isPVAOn;\n"
    "uniform vec4 barColor;\n"
    "in vec4 pervcol;\n"
    "out vec4 outputColor;\n"
    "void main(void) {\n"
    "    vec3 rgb = isPVCOn ? pervcol.rgb : barColor.rgb;\n"
    "    float a = isPVAOn ? pervcol.a : 1.0;\n"
    "    outputColor = vec4(rgb, a);\n"
    "}\n";

// Height runs from 0 at zmax to 1 at zmin and picks a hue on the colour
// circle: red at both ends.
const std::string plot3_fs =
    "#version 330\n"
    "uniform vec2 minmaxs[3];\n"
    "uniform bool isPVCOn;\n"
    "uniform bool isPVAOn;\n"
    "in vec4 hpoint;\n"
    "in vec4 pervcol;\n"
    "out vec4 outputColor;\n"
    "vec3 hueToRgb(float h) {\n"
    "    vec3 k = vec3(1.0, 2.0 / 3.0, 1.0 / 3.0);\n"
    "    return clamp(abs(fract(vec3(h) + k) * 6.0 - 3.0) - 1.0, 0.0, 1.0);\n"
    "}\n"
    "void main(void) {\n"
    "    bool outX = hpoint.x < minmaxs[0].x || hpoint.x > minmaxs[0].y;\n"
    "    bool outY = hpoint.y < minmaxs[1].x || hpoint.y > minmaxs[1].y;\n"
    "    bool outZ = hpoint.z < minmaxs[2].x || hpoint.z > minmaxs[2].y;\n"
    "    if (outX || outY || outZ) discard;\n"
    "    float height = (minmaxs[2].y - hpoint.z) /\n"
    "                   (minmaxs[2].y - minmaxs[2].x);\n"
    "    float a = isPVAOn ? pervcol.a : 1.0;\n"
    "    vec3 rgb = isPVCOn ? pervcol.rgb : hueToRgb(height);\n"
    "    outputColor = vec4(rgb, a);\n"
    "}\n";

namespace {

// Whether the marker shape `type` covers the sprite point p. gl_PointCoord
// has its origin at the sprite's upper-left corner, y down.
const std::string markerShape =
    "bool markerCovers(int type, vec2 p) {\n"
    "    float x = p.x;\n"
    "    float y = p.y;\n"
    "    float dx = x - 0.5;\n"
    "    float dy = y - 0.5;\n"
    "    float dist = sqrt(dx * dx + dy * dy);\n"
    "    bool keep = true;\n"
    "    switch (type) {\n"
    "        case 1: keep = dist < 0.1; break;\n"
    "        case 2: keep = dist < 0.5; break;\n"
    "        case 3: keep = true; break;\n"
    "        case 4:\n"
    "            keep = 2.0 * (x - 0.25) - (y + 0.5) < 0.0 &&\n"
    "                   2.0 * (x - 0.25) + (y + 0.5) > 1.0;\n"
    "            break;\n"
    "        case 5: keep = abs(dx + dy) < 0.13 || abs(dx - dy) < 0.13; break;\n"
    "        case 6: keep = abs(dx) < 0.07 || abs(dy) < 0.07; break;\n"
    "        case 7:\n"
    "            keep = abs(dx + dy) < 0.07 || abs(dx - dy) < 0.07 ||\n"
    "                   abs(dx) < 0.07 || abs(dy) < 0.07;\n"
    "            break;\n"
    "        default: keep = true; break;\n"
    "    }\n"
    "    return keep;\n"
    "}\n";

const std::string markerHead =
    "#version 330\n"
    "uniform bool isPVCOn;\n"
    "uniform bool isPVAOn;\n"
    "uniform vec4 marker_color;\n"
    "in vec4 pervcol;\n"
    "out vec4 outputColor;\n";

// The marker's fragment: `type` is the shape, a uniform or a constant.
std::string markerMain(const std::string& type) {
    return "void main(void) {\n"
           "    if (!markerCovers(" + type + ", gl_PointCoord)) discard;\n"
           "    vec3 rgb = isPVCOn ? pervcol.rgb : marker_color.rgb;\n"
           "    float a = isPVAOn ? pervcol.a : 1.0;\n"
           "    outputColor = vec4(rgb, a);\n"
           "}\n";
}

}  // namespace

const std::string marker_fs = markerHead + "uniform int marker_type;\n" +
                              markerShape + markerMain("marker_type");

}  // namespace glsl

namespace plenx {
namespace opengl {

namespace {

// Attribute locations fixed by the shared vertex shaders, so that one vertex
// array object serves every program.
using glsl::POINT_LOC;
using glsl::COLOR_LOC;
using glsl::ALPHA_LOC;
constexpr GLuint POINTSIZE_LOC = 3;

const char* const PLOT_CTOR =
    "plenx::opengl::plot_impl::plot_impl(const uint, const plenx::dtype, "
    "const plenx::PlotType, const plenx::MarkerType, const int)";

// Plain programs, for plots whose every vertex takes the plot's colour and
// size. They draw what the per-vertex programs draw with their switches off,
// without reading the colour, alpha and size buffers or passing a colour
// from stage to stage: the rasteriser interpolates less for every line and
// marker, and every marker fragment tests one shape.

// The point as the shared vertex shaders place it, in 2D or 3D.
std::string plainVertexShader(const int dimensions, const bool pointSize) {
    std::string source = "#version 330\n";
    source += dimensions == 2 ? "layout(location = 0) in vec2 point;\n"
                              : "layout(location = 0) in vec3 point;\n";
    source += "uniform mat4 transform;\n";
    if (pointSize) source += "uniform float psize;\n";
    source += "void main(void) {\n";
    source += dimensions == 2
                  ? "    gl_Position = transform * vec4(point.xy, 0, 1);\n"
                  : "    gl_Position = transform * vec4(point.xyz, 1);\n";
    if (pointSize) source += "    gl_PointSize = psize;\n";
    source += "}\n";
    return source;
}

// histogram_fs with its switches off.
const char* const plain_line_fs =
    "#version 330\n"
    "uniform vec4 barColor;\n"
    "out vec4 outputColor;\n"
    "void main(void) {\n"
    "    outputColor = vec4(barColor.rgb, 1.0);\n"
    "}\n";

// marker_fs for one shape, with its switches off.
std::string plainMarkerShader(const int type) {
    return "#version 330\n"
           "uniform vec4 marker_color;\n"
           "out vec4 outputColor;\n" +
           glsl::markerShape +
           "void main(void) {\n"
           "    if (!markerCovers(" + std::to_string(type) +
           ", gl_PointCoord)) discard;\n"
           "    outputColor = vec4(marker_color.rgb, 1.0);\n"
           "}\n";
}

// marker_fs for one shape.
std::string perVertexMarkerShader(const int type) {
    return glsl::markerHead + glsl::markerShape +
           glsl::markerMain(std::to_string(type));
}

// The matrix that maps each of the first `axes` axes from [min, max] of the
// limits onto [-1, 1]; a range narrower than 0.001 is only offset. Further
// axes are left as they are.
glm::mat4 dataMapping(const float* limits, const int axes) {
    glm::mat4 t(1.f);
    for (int axis = 0; axis < axes; ++axis) {
        const float lo = limits[2 * axis];
        const float range = limits[2 * axis + 1] - lo;
        const float scale =
            std::fabs(static_cast<double>(range)) < 0.001 ? 1.f : 2.f / range;
        t[axis][axis] = scale;
        t[3][axis] = -1.f - lo * scale;
    }
    return t;
}

}  // namespace

plot_impl::plot_impl(const unsigned int pNumPoints,
                     const plenx::dtype pDataType,
                     const int pPlotType, const int pMarkerType,
                     const int pDimension)
    : dimensions(pDimension),
      numPoints(pNumPoints),
      dataType(pDataType),
      glType(dtype2gl(pDataType)),
      markerType(pMarkerType),
      plotType(pPlotType) {
    CheckGL("Begin plot_impl::plot_impl");
    requireContext();
    setColor(0.f, 1.f, 0.f, 1.f);

    if (glType != GL_UNSIGNED_BYTE && glType != GL_SHORT &&
        glType != GL_UNSIGNED_SHORT && glType != GL_INT &&
        glType != GL_UNSIGNED_INT && glType != GL_FLOAT) {
        PN_THROW_TYPE(PLOT_CTOR, 1, pDataType);
    }

    // Byte sizes in size_t; every buffer must stay reportable in 32 bits.
    const size_t n = pNumPoints;
    const size_t vertexBytes =
        static_cast<size_t>(dimensions) * n * bytesPerComponent(glType);
    const size_t colorBytes = 3 * n * sizeof(float);
    const size_t alphaBytes = n * sizeof(float);
    const size_t markerBytes = n * sizeof(float);
    if (!fitsIn32Bits(vertexBytes) || !fitsIn32Bits(colorBytes)) {
        PN_THROW_DIM(PLOT_CTOR, 0, "buffer size < 4 GiB");
    }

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

void plot_impl::build(Program& pTarget, const std::string& pVertexSource,
                      const std::string& pFragmentSource) {
    auto program = std::make_unique<ShaderProgram>(pVertexSource.c_str(),
                                                   pFragmentSource.c_str());
    pTarget.transform = program->getUniformLocation("transform");
    pTarget.pvcOn = program->getUniformLocation("isPVCOn");
    pTarget.pvaOn = program->getUniformLocation("isPVAOn");
    pTarget.pvrOn = program->getUniformLocation("isPVROn");
    pTarget.color = program->getUniformLocation("barColor");
    if (pTarget.color < 0)
        pTarget.color = program->getUniformLocation("marker_color");
    pTarget.pointSize = program->getUniformLocation("psize");
    pTarget.range = program->getUniformLocation("minmaxs");
    pTarget.program = std::move(program);
}

plot_impl::Program& plot_impl::lineProgram() {
    // 3D lines are coloured by height and always use the full program.
    const bool plain = dimensions == 2 && !perVertexColors && !perVertexAlphas;
    Program& chosen = plain ? plainLine : perVertexLine;
    if (!chosen.program) {
        if (plain) {
            build(chosen, plainVertexShader(dimensions, false), plain_line_fs);
        } else {
            build(chosen, dimensions == 2 ? glsl::marker2d_vs : glsl::plot3_vs,
                  dimensions == 2 ? glsl::histogram_fs : glsl::plot3_fs);
        }
    }
    return chosen;
}

plot_impl::Program& plot_impl::markerProgram() {
    const bool plain = !perVertexColors && !perVertexAlphas && !perVertexRadii;
    Program& chosen = plain ? plainMarker : perVertexMarker;
    if (!chosen.program) {
        if (plain) {
            build(chosen, plainVertexShader(dimensions, true),
                  plainMarkerShader(markerType));
        } else {
            build(chosen, dimensions == 2 ? glsl::marker2d_vs : glsl::plot3_vs,
                  perVertexMarkerShader(markerType));
        }
    }
    return chosen;
}

void plot_impl::bindResources(const int pWindowId) {
    vaoMap.bind(pWindowId, [this] {
        glBindBuffer(GL_ARRAY_BUFFER, vbo.get());
        glEnableVertexAttribArray(POINT_LOC);
        glVertexAttribPointer(POINT_LOC, dimensions, glType, GL_FALSE, 0,
                              nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, cbo.get());
        glEnableVertexAttribArray(COLOR_LOC);
        glVertexAttribPointer(COLOR_LOC, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, abo.get());
        glEnableVertexAttribArray(ALPHA_LOC);
        glVertexAttribPointer(ALPHA_LOC, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, mbo.get());
        glEnableVertexAttribArray(POINTSIZE_LOC);
        glVertexAttribPointer(POINTSIZE_LOC, 1, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    });
}

glm::mat4 plot_impl::computeTransformMat(const glm::mat4 pView,
                                         const glm::mat4 pOrient) {
    // Data (x, y, z) becomes (y, z, x): the data's z is the chart's vertical.
    static const glm::mat4 MODEL =
        glm::rotate(glm::rotate(glm::mat4(1.f), glm::radians(-90.f),
                                glm::vec3(0, 1, 0)),
                    glm::radians(-90.f), glm::vec3(1, 0, 0));
    return pView * pOrient * MODEL * dataMapping(limits, 3);
}

void plot_impl::bindDimSpecificUniforms() {
    glUniform2fv(perVertexLine.range, 3, limits);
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
        const Program& line = lineProgram();
        line.program->bind();
        glUniformMatrix4fv(line.transform, 1, GL_FALSE,
                           glm::value_ptr(transform));
        if (&line == &perVertexLine) {
            bindDimSpecificUniforms();
            glUniform1i(line.pvcOn, perVertexColors);
            glUniform1i(line.pvaOn, perVertexAlphas);
        } else {
            glUniform4fv(line.color, 1, color);
        }
        bindResources(pWindowId);
        glDrawArrays(GL_LINE_STRIP, 0, count);
        glBindVertexArray(0);
        line.program->unbind();
    }

    if (markerType != PN_MARKER_NONE) {
        const Program& marker = markerProgram();
        glEnable(GL_PROGRAM_POINT_SIZE);
        marker.program->bind();
        glUniformMatrix4fv(marker.transform, 1, GL_FALSE,
                           glm::value_ptr(transform));
        if (&marker == &perVertexMarker) {
            glUniform1i(marker.pvcOn, perVertexColors);
            glUniform1i(marker.pvaOn, perVertexAlphas);
            glUniform1i(marker.pvrOn, perVertexRadii);
        }
        glUniform4fv(marker.color, 1, color);
        glUniform1f(marker.pointSize, markerSize);
        bindResources(pWindowId);
        glDrawArrays(GL_POINTS, 0, count);
        glBindVertexArray(0);
        marker.program->unbind();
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

void plot2d_impl::bindDimSpecificUniforms() {
    glUniform4fv(perVertexLine.color, 1, color);
}

}  // namespace opengl
}  // namespace plenx
