#include <backend/opengl/histogram_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/shared_shaders.hpp>

#include <string>

namespace plenx {
namespace opengl {

namespace {

// Attribute locations of the vertex shader below: the shared point, colour
// and alpha, and the bin value in the slot plots give to marker sizes.
using glsl::POINT_LOC;
using glsl::COLOR_LOC;
using glsl::ALPHA_LOC;
constexpr GLuint FREQ_LOC = 3;

// Instance i is bin i: a quad from the corners of the screen quad, moved
// into column i and raised to the bin's value over the chart's y maximum.
// With PER_BAR each bar also passes its colour and alpha on; without it the
// shader reads neither buffer (all bars take the histogram's colour).
const char* const histogram_vs_body = R"(
layout(location = 0) in vec2 point;
layout(location = 3) in float freq;
#ifdef PER_BAR
layout(location = 1) in vec3 color;
layout(location = 2) in float alpha;
out vec4 pervcol;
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
#endif
    gl_Position = transform * vec4(x, y, 0.0, 1.0);
}
)";

const std::string histogram_vs =
    std::string("#version 330\n#define PER_BAR\n") + histogram_vs_body;
const std::string plain_histogram_vs =
    std::string("#version 330\n") + histogram_vs_body;

// histogram_fs with its switches off.
const char* const plain_histogram_fs = R"(#version 330
uniform vec4 barColor;
out vec4 outputColor;
void main() {
    outputColor = vec4(barColor.rgb, 1.0);
}
)";

const char* const CTOR_TEXT =
    "plenx::opengl::histogram_impl::histogram_impl(const uint, const "
    "plenx::dtype)";

bool isBinType(const GLenum glType) {
    return glType == GL_UNSIGNED_BYTE || glType == GL_SHORT ||
           glType == GL_UNSIGNED_SHORT || glType == GL_INT ||
           glType == GL_UNSIGNED_INT || glType == GL_FLOAT;
}

}  // namespace

histogram_impl::histogram_impl(const unsigned int numBins,
                               const plenx::dtype dataType)
    : dataType(dataType)
    , glType(dtype2gl(dataType))
    , numBins(numBins) {
    requireContext();
    setColor(0.8f, 0.6f, 0.0f, 1.0f);

    if (!isBinType(glType)) PN_THROW_TYPE(CTOR_TEXT, 1, dataType);
    currentProgram();  // the plain one; the per-bar one waits for its buffers

    const size_t bins = numBins;
    const size_t colorBytes = 3 * bins * sizeof(float);
    if (!fitsIn32Bits(colorBytes)) {
        PN_THROW_DIM(CTOR_TEXT, 0, "numBins * 12 <= 4294967295");
    }

    vboSize = bins * bytesPerComponent(glType);
    cboSize = colorBytes;
    aboSize = bins * sizeof(float);
    vbo = createBuffer(GL_ARRAY_BUFFER, vboSize, GL_DYNAMIC_DRAW);
    cbo = createBuffer(GL_ARRAY_BUFFER, cboSize, GL_DYNAMIC_DRAW);
    abo = createBuffer(GL_ARRAY_BUFFER, aboSize, GL_DYNAMIC_DRAW);
}

histogram_impl::~histogram_impl() = default;

histogram_impl::Program& histogram_impl::currentProgram() {
    const bool plain = !perVertexColors && !perVertexAlphas;
    Program& chosen = plain ? plainProgram : perBarProgram;
    if (!chosen.program) {
        auto program = std::make_unique<ShaderProgram>(
            plain ? plain_histogram_vs.c_str() : histogram_vs.c_str(),
            plain ? plain_histogram_fs : glsl::histogram_fs.c_str());
        chosen.yMax = program->getUniformLocation("ymax");
        chosen.nBins = program->getUniformLocation("nbins");
        chosen.transform = program->getUniformLocation("transform");
        chosen.pvcOn = program->getUniformLocation("isPVCOn");
        chosen.pvaOn = program->getUniformLocation("isPVAOn");
        chosen.color = program->getUniformLocation("barColor");
        chosen.program = std::move(program);
    }
    return chosen;
}

void histogram_impl::bindResources(const int windowId) {
    vaoMap.bind(windowId, [&] {
        glBindBuffer(GL_ARRAY_BUFFER, screenQuadVBO(windowId));
        glEnableVertexAttribArray(POINT_LOC);
        glVertexAttribPointer(POINT_LOC, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

        glBindBuffer(GL_ARRAY_BUFFER, vbo.get());
        glEnableVertexAttribArray(FREQ_LOC);
        glVertexAttribPointer(FREQ_LOC, 1, glType, GL_FALSE, 0, nullptr);
        glVertexAttribDivisor(FREQ_LOC, 1);

        glBindBuffer(GL_ARRAY_BUFFER, cbo.get());
        glEnableVertexAttribArray(COLOR_LOC);
        glVertexAttribPointer(COLOR_LOC, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glVertexAttribDivisor(COLOR_LOC, 1);

        glBindBuffer(GL_ARRAY_BUFFER, abo.get());
        glEnableVertexAttribArray(ALPHA_LOC);
        glVertexAttribPointer(ALPHA_LOC, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
        glVertexAttribDivisor(ALPHA_LOC, 1);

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
    if (perVertexAlphas)
        beginBlending();
    else
        glDepthMask(GL_FALSE);

    const Program& bars = currentProgram();
    bars.program->bind();
    glUniform1f(bars.yMax, limits[3]);
    glUniform1f(bars.nBins, static_cast<float>(numBins));
    glUniformMatrix4fv(bars.transform, 1, GL_FALSE, glm::value_ptr(view));
    if (&bars == &perBarProgram) {
        glUniform1i(bars.pvcOn, perVertexColors);
        glUniform1i(bars.pvaOn, perVertexAlphas);
    }
    glUniform4fv(bars.color, 1, color);

    bindResources(windowId);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4,
                          static_cast<GLsizei>(numBins));

    glBindVertexArray(0);
    bars.program->unbind();

    if (perVertexAlphas)
        endBlending();
    else
        glDepthMask(GL_TRUE);
}

}  // namespace opengl
}  // namespace plenx
