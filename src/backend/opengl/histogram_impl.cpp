#include <backend/opengl/histogram_impl.hpp>

#include <backend/err_common.hpp>

#include <string>

namespace plenx {
namespace opengl {

namespace {

// Instance i is bin i: a quad from the corners of the screen quad, moved
// into column i and raised to the bin's value over the chart's y maximum.
// With PER_BAR each bar also passes its colour and alpha on; without it the
// shader reads neither buffer and passes the histogram's colour on, which
// the many fragments of the bars read more cheaply than a uniform. The
// bin value comes in at the shared per-point value location.
const char* const histogram_vs_body = R"(
layout(location = 0) in vec2 point;
layout(location = 3) in float freq;
#ifdef PER_BAR
layout(location = 1) in vec3 color;
layout(location = 2) in float alpha;
out vec4 pervcol;
#else
uniform vec4 barColor;
flat out vec4 flatColor;
#endif

uniform float ymax;
uniform float nbins;
uniform mat4 transform;

void main() {
    float dx = 2.0 / nbins;
    float dy = 2.0 / ymax;
    float x = -1.0 + float(gl_InstanceID) * dx;
    if (point.x == 1.0) x += dx;
    float y = -1.0;
    if (point.y == 1.0) y += dy * freq;
#ifdef PER_BAR
    pervcol = vec4(color, alpha);
#else
    flatColor = vec4(barColor.rgb, 1.0);
#endif
    gl_Position = transform * vec4(x, y, 0.0, 1.0);
}
)";

const char* const CTOR_TEXT =
    "plenx::opengl::histogram_impl::histogram_impl(const uint, const "
    "plenx::dtype)";

ProgramPair makeBarPrograms() {
    return ProgramPair(
        {std::string("#version 330\n") + histogram_vs_body,
         glsl::flat_color_fs, ""},
        {std::string("#version 330\n#define PER_BAR\n") + histogram_vs_body,
         glsl::histogram_fs, ""});
}

}  // namespace

histogram_impl::histogram_impl(const unsigned int numBins,
                               const int dataType)
    : dataType(dataType)
    , glType(dtype2gl(dataType))
    , numBins(numBins)
    , barPrograms(makeBarPrograms()) {
    requireContext();
    setColor(0.8f, 0.6f, 0.0f, 1.0f);

    checkElementType(PN_SITE(CTOR_TEXT), 1, dataType);
    currentProgram();  // the plain one; the per-bar one waits for its buffers

    const size_t bins = numBins;
    const size_t colorBytes = 3 * bins * sizeof(float);
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, colorBytes);

    vboSize = bins * bytesPerComponent(glType);
    cboSize = colorBytes;
    aboSize = bins * sizeof(float);
    // The per-bar buffers are made when their ids are asked for.
    vbo = createBuffer(GL_ARRAY_BUFFER, vboSize, GL_DYNAMIC_DRAW);
}

histogram_impl::~histogram_impl() = default;

const RenderProgram& histogram_impl::currentProgram() {
    return barPrograms.get(perVertexColors || perVertexAlphas);
}

void histogram_impl::bindResources(const int windowId) {
    vaoMap.bind(windowId, [&] {
        // Bar corners per vertex; value, colour and alpha per bar.
        glBindBuffer(GL_ARRAY_BUFFER, screenQuadVBO(windowId));
        glEnableVertexAttribArray(glsl::POINT_LOC);
        glVertexAttribPointer(glsl::POINT_LOC, 2, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        pointAttribute(glsl::VALUE_LOC, vbo, 1, glType, 1);
        pointAttribute(glsl::COLOR_LOC, cbo, 3, GL_FLOAT, 1);
        pointAttribute(glsl::ALPHA_LOC, abo, 1, GL_FLOAT, 1);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    });
}

void histogram_impl::render(const int windowId, const int x, const int y,
                            const int width, const int height,
                            const glm::mat4& view, const glm::mat4& orient) {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    (void)orient;
    requireContext();

    // The bars never write depth. Opaque bars (alpha 1 without per-bar
    // alphas) would blend to their own colour: only per-bar alphas need
    // blending.
    const DepthMaskScope noDepthWrites(false);
    const BlendScope blending(perVertexAlphas);

    const RenderProgram& bars = currentProgram();
    bars.program.bind();
    glUniform1f(bars.yMax, limits[3]);
    glUniform1f(bars.binCount, static_cast<float>(numBins));
    glUniformMatrix4fv(bars.transform, 1, GL_FALSE, glm::value_ptr(view));
    if (bars.perVertex) {
        glUniform1i(bars.perVertexColors, perVertexColors);
        glUniform1i(bars.perVertexAlphas, perVertexAlphas);
    }
    glUniform4fv(bars.color, 1, color);

    bindResources(windowId);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4,
                          static_cast<GLsizei>(numBins));

    glBindVertexArray(0);
    bars.program.unbind();
}

}  // namespace opengl
}  // namespace plenx
