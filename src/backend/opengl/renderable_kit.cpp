/*
 * Shared pieces for the OpenGL renderables. These are argument checks that throw with their call
 * site, a saturating size product, a shader program with its uniform locations looked up by name,
 * and a pair of plain and per-vertex programs each built on first use. There is also
 * vertex-attribute setup and the mapping of data limits onto [-1, 1]. ProgramPair owns its
 * RenderPrograms and can compile the plain one with a colour written into its source, up to
 * COLOURS_BUILT_IN colours, after which it switches to a program that reads the colour uniform.
 */
#include <backend/opengl/renderable_kit.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace plenx {
namespace opengl {

void checkElementType(const ThrowSite& site, const int index,
                      const int type) {
    // Unknown values are drawn as floats, like dtype2gl maps them.
    if (dtype2gl(type) == GL_BYTE) {
        // Only char data, which dtype2gl maps to GL_BYTE, is refused. The error reports the type
        // as plenx::s8, with index naming the argument that carried it.
        throw TypeError(site.function, site.file, site.line, index,
                        plenx::s8);
    }
}

void checkBufferSize(const ThrowSite& site, const int index,
                     const size_t bytes) {
    if (!fitsIn32Bits(bytes)) {
        throw DimensionError(site.function, site.file, site.line, index,
                             "buffer size < 4 GiB");
    }
}

size_t saturatedProduct(const size_t a, const size_t b) {
    // Example: a = 2^33 and b = 2^32 on 64-bit: b exceeds SIZE_MAX / a, which is just under 2^31,
    // so the result is SIZE_MAX. A zero a gives 0 without dividing.
    if (a != 0 && b > SIZE_MAX / a) return SIZE_MAX;
    return a * b;
}

RenderProgram::RenderProgram(const ProgramSource& source, const bool perVertex)
    : program(source.vertex.c_str(), source.fragment.c_str(),
              source.geometry.empty() ? nullptr : source.geometry.c_str()),
      perVertex(perVertex) {
    // A name that the shader doesn't declare gives -1, and uniform calls at -1 do nothing, so one
    // struct serves line, marker and bar shaders alike.
    transform = program.getUniformLocation("transform");
    origin = program.getUniformLocation("dataOrigin");
    model = program.getUniformLocation("modelMat");
    perVertexColors = program.getUniformLocation("isPVCOn");
    perVertexAlphas = program.getUniformLocation("isPVAOn");
    perVertexSizes = program.getUniformLocation("isPVROn");
    color = program.getUniformLocation("barColor");
    // Bar shaders name their colour barColor and marker shaders name it marker_color; whichever
    // exists is used.
    if (color < 0) color = program.getUniformLocation("marker_color");
    pointSize = program.getUniformLocation("psize");
    range = program.getUniformLocation("minmaxs");
    yMax = program.getUniformLocation("ymax");
    binCount = program.getUniformLocation("nbins");
}

namespace {

// `source` with `define` on the line after its version line.
std::string withDefine(const std::string& source, const std::string& define) {
    // An empty source stays empty, so an absent geometry shader is still passed on as none.
    if (source.empty()) return source;
    // GLSL needs #version first, so the define goes right after that line. A source of a single
    // line gets a newline before the define.
    const size_t line = source.find('\n');
    if (line == std::string::npos) return source + "\n" + define;
    return source.substr(0, line + 1) + define + source.substr(line + 1);
}

// A float as GLSL reads it back to the same value: the shortest text that
// does, with a decimal point whatever the locale (printf's family writes
// the locale's, "0,5" in a German one, which GLSL cannot read). A number
// that is not finite has no GLSL literal and is written as 0.
std::string glslFloat(const float value) {
    char text[32];
    const float finite = std::isfinite(value) ? value : 0.f;
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, finite);
    std::string literal(text, written.ptr);
    // Whole numbers come out without a dot: 1.0f is written as 1 and becomes 1.0 here so GLSL
    // reads a float. A value such as 1e+20 already has an exponent and stays as it is.
    if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
    return literal;
}

}  // namespace

ProgramPair::ProgramPair(ProgramSource plain, ProgramSource perVertex,
                         const bool bakesColour)
    : sources{std::move(plain), std::move(perVertex)}, bakesColour(bakesColour) {}

const RenderProgram& ProgramPair::get(const bool perVertex,
                                      const float* const colour) {
    // Only a pair that bakes colours, asked for its plain program with a colour, goes through
    // plainIn. Every other request builds its slot once and reuses it.
    if (!perVertex && bakesColour && colour) return plainIn(colour);
    std::unique_ptr<RenderProgram>& program = programs[perVertex ? 1 : 0];
    if (!program) {
        program = std::make_unique<RenderProgram>(sources[perVertex ? 1 : 0],
                                                  perVertex);
    }
    return *program;
}

const RenderProgram& ProgramPair::plainIn(const float* const colour) {
    std::unique_ptr<RenderProgram>& program = programs[0];
    // Built for this colour, or past building colours in: reads its own.
    if (program && (!plainHasColour ||
                    std::equal(plainColour, plainColour + 3, colour))) {
        return *program;
    }
    // Past the limit, the plain program is built to read the colour uniform, and plainHasColour
    // set to false keeps it from then on.
    if (coloursBuilt == COLOURS_BUILT_IN) {
        program = std::make_unique<RenderProgram>(sources[0], false);
        plainHasColour = false;
        return *program;
    }
    // Alpha is fixed at 1.0 and only rgb is compared above, so a change of alpha alone reuses the
    // program. Example: (0, 1, 0) gives vec4(0.0, 1.0, 0.0, 1.0).
    const std::string define =
        "#define COLOUR_CONSTANT vec4(" + glslFloat(colour[0]) + ", " +
        glslFloat(colour[1]) + ", " + glslFloat(colour[2]) + ", 1.0)\n";
    const ProgramSource& plain = sources[0];
    // Replacing the unique_ptr deletes the program of the previous colour. Only the latest colour
    // is kept, so switching back to an earlier one compiles again and counts again.
    program = std::make_unique<RenderProgram>(
        ProgramSource{withDefine(plain.vertex, define),
                      withDefine(plain.fragment, define),
                      withDefine(plain.geometry, define)},
        false);
    ++coloursBuilt;
    plainHasColour = true;
    std::copy(colour, colour + 3, plainColour);
    return *program;
}

void pointAttribute(const GLuint location, const GLBuffer& buffer,
                    const GLint components, const GLenum type,
                    const GLuint divisor) {
    if (!buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
    glEnableVertexAttribArray(location);
    // Stride 0 means tightly packed. Integer types convert to float without normalising, so values
    // keep their magnitude.
    glVertexAttribPointer(location, components, type, GL_FALSE, 0, nullptr);
    // A nonzero divisor advances the attribute once per that many instances instead of once per
    // vertex.
    if (divisor) glVertexAttribDivisor(location, divisor);
}

DataMapping dataMapping(const float* limits, const int axes) {
    DataMapping mapping;
    for (int axis = 0; axis < axes; ++axis) {
        // limits holds the min and then the max of each axis in turn.
        const float lo = limits[2 * axis];
        const float hi = limits[2 * axis + 1];
        float scale = 1.f;
        if (std::isfinite(lo) && std::isfinite(hi)) {
            // Example: limits 10 and 20 give origin 10 and scale 2 / 10 = 0.2. After the shader
            // subtracts 10, a point at 10 maps to 0 * 0.2 - 1 = -1 and one at 20 maps to 10 * 0.2
            // - 1 = 1.
            mapping.origin[axis] = lo;
            // In double: the range of the largest floats overflows a float,
            // and 2 over the range of neighbouring denormals does.
            const double range =
                static_cast<double>(hi) - static_cast<double>(lo);
            // A zero range keeps the scale at 1, so every point lands on -1. Reversed limits give
            // a negative scale, which flips the axis.
            if (range != 0.0) {
                const double most = std::numeric_limits<float>::max();
                scale = static_cast<float>(
                    std::max(-most, std::min(most, 2.0 / range)));
            }
        } else if (std::isfinite(lo) || std::isfinite(hi)) {
            // With one limit not finite, the finite one is the origin and the scale stays 1. With
            // neither finite, the origin is not set here.
            mapping.origin[axis] = std::isfinite(lo) ? lo : hi;
        }
        mapping.scaling[axis][axis] = scale;
        // Column 3 of glm's column-major matrix holds the translation, which shifts the scaled [0,
        // 2] to [-1, 1].
        mapping.scaling[3][axis] = -1.f;
    }
    return mapping;
}

// Rotates data (x, y, z) to (y, z, x), up to rounding, so the data's z points up the screen's y
// and its x runs along z.
const glm::mat4 MODEL =
    glm::rotate(glm::rotate(glm::mat4(1.f), glm::radians(-90.f),
                            glm::vec3(0, 1, 0)),
                glm::radians(-90.f), glm::vec3(1, 0, 0));

}  // namespace opengl
}  // namespace plenx
