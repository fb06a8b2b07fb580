/*
 * Maps the integer enumerations that C callers pass to OpenGL enums, formats tick-label numbers,
 * builds shader programs, computes trackball rotations and keeps one screen quad per window id. A
 * program is built in a fixed order: loadShaders compiles each stage through compileStage,
 * ShaderProgram hands the ids to owning holders, and only then is the program linked, so a failure
 * at any step frees what was made. Screen quads live in a map that is never destroyed, guarded by
 * one mutex. screenQuadVAO first calls screenQuadVBO, and releaseScreenQuad deletes the vertex
 * array after the lock is released.
 */
#include <backend/opengl/common.hpp>

#include <backend/err_common.hpp>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace plenx {
namespace opengl {

const glm::mat4 IDENTITY(1.0f);

GLenum dtype2gl(const int val) {
    switch (val) {
        case PN_CHAR: return GL_BYTE;
        case PN_UNSIGNED_CHAR: return GL_UNSIGNED_BYTE;
        case PN_INT: return GL_INT;
        case PN_UNSIGNED_INT: return GL_UNSIGNED_INT;
        case PN_FLOAT: return GL_FLOAT;
        case PN_SHORT: return GL_SHORT;
        case PN_UNSIGNED_SHORT: return GL_UNSIGNED_SHORT;
        default: return GL_FLOAT;
    }
}

GLenum ctype2gl(const int val) {
    switch (val) {
        case PN_RED: return GL_RED;
        case PN_RG: return GL_RG;
        case PN_RGB: return GL_RGB;
        case PN_BGR: return GL_BGR;
        case PN_RGBA: return GL_RGBA;
        case PN_BGRA: return GL_BGRA;
        default: return GL_RGBA;
    }
}

// PN_BGR shares GL_RGB, and PN_BGRA falls to the default GL_RGBA: the channel order is carried by
// the upload format from ctype2gl, not by the internal format.
GLenum ictype2gl(const int val) {
    switch (val) {
        case PN_RED: return GL_RED;
        case PN_RG: return GL_RG;
        case PN_RGB:
        case PN_BGR: return GL_RGB;
        default: return GL_RGBA;
    }
}

// Every other type counts 4 bytes, including GL_INT, GL_UNSIGNED_INT, GL_FLOAT and unknown values.
size_t bytesPerComponent(GLenum glType) {
    if (glType == GL_BYTE || glType == GL_UNSIGNED_BYTE) return 1;
    if (glType == GL_SHORT || glType == GL_UNSIGNED_SHORT) return 2;
    return 4;
}

float clampTo01(const float a) {
    if (a < 0.0f) return 0.0f;
    if (a > 1.0f) return 1.0f;
    return a;
}

std::string toString(const double value, const int precision) {
    std::ostringstream ss;
    ss << std::fixed << std::setprecision(precision) << value;
    return ss.str();
}

std::string toExponentString(const double value, const int precision) {
    // Zero returns early, so it never comes out as a mantissa with an "e+00" exponent.
    if (value == 0.0) return "0";
    std::ostringstream ss;
    ss << std::scientific << std::setprecision(precision) << value;
    const std::string text = ss.str();
    // The stream writes the exponent with a sign and two digits at least:
    // "1.5e-06", "2.25e+30".
    const size_t e = text.find_first_of("eE");
    if (e == std::string::npos) return text;  // not finite
    size_t digits = e + 1;
    const bool negative = digits < text.size() && text[digits] == '-';
    if (digits < text.size() && (text[digits] == '-' || text[digits] == '+'))
        ++digits;
    // Worked example: "1.5e-06" has 'e' at 3 and '-' at 4, so scanning starts at 5 and stops at
    // '6', giving "1.5e-6". An all-zero exponent such as "1.0e+00" finds no digit, and the "0"
    // fallback gives "1.0e0".
    const size_t first = text.find_first_not_of('0', digits);
    const std::string exponent =
        first == std::string::npos ? "0" : text.substr(first);
    return text.substr(0, e) + (negative ? "e-" : "e") + exponent;
}

namespace {

// Writes the info log of a shader or program to standard error.
void printInfoLog(GLuint id, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // A length of 0 or 1 holds at most the terminator, so there is nothing to print.
    if (length < 2) return;
    // One extra zeroed char keeps the text terminated even if the driver writes none.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(id, length, nullptr, log.data());
    else
        glGetShaderInfoLog(id, length, nullptr, log.data());
    std::cerr << "InfoLog:" << std::endl << log.data() << std::endl;
}

// Zero ids are skipped, so a partly filled Shaders can be passed.
void deleteShaders(const Shaders& shaders) {
    if (shaders.vertex) glDeleteShader(shaders.vertex);
    if (shaders.fragment) glDeleteShader(shaders.fragment);
    if (shaders.geometry) glDeleteShader(shaders.geometry);
}

// Compiles one stage; on failure reports it, deletes every shader made so far
// and throws.
void compileStage(GLuint shader, const char* source, const char* stageName,
                  const Shaders& made) {
    // `made` is the caller's live Shaders, so it already holds this stage's id and every earlier
    // one. A failed fragment stage therefore also deletes the vertex shader.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status) return;
    std::cerr << stageName << " shader not compiled." << std::endl;
    printInfoLog(shader, false);
    deleteShaders(made);
    PN_THROW("Shaders loadShaders(const char *, const char *, const char *)",
             "OpenGL Shader Compilation Failed", PN_ERR_OPENGL);
}

}  // namespace

Shaders loadShaders(const char* vertexSource, const char* fragmentSource,
                    const char* geometrySource) {
    requireContext();
    // Starting from zeros lets deleteShaders skip stages not created yet.
    Shaders shaders{0, 0, 0};
    shaders.vertex = glCreateShader(GL_VERTEX_SHADER);
    shaders.fragment = glCreateShader(GL_FRAGMENT_SHADER);
    compileStage(shaders.vertex, vertexSource, "Vertex", shaders);
    compileStage(shaders.fragment, fragmentSource, "Fragment", shaders);
    if (geometrySource) {
        // The id is stored before compiling, so a failed geometry stage deletes it as well.
        shaders.geometry = glCreateShader(GL_GEOMETRY_SHADER);
        compileStage(shaders.geometry, geometrySource, "Geometry", shaders);
    }
    return shaders;
}

// On failure nothing is deleted here; in ShaderProgram the holders already own the program and the
// shaders.
void attachAndLinkProgram(GLuint program, Shaders shaders) {
    requireContext();
    glAttachShader(program, shaders.vertex);
    glAttachShader(program, shaders.fragment);
    if (shaders.geometry) glAttachShader(program, shaders.geometry);
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status) return;
    std::cerr << "Program did not link." << std::endl;
    printInfoLog(program, true);
    PN_THROW("void attachAndLinkProgram(GLuint, Shaders)",
             "OpenGL Program Compilation Failed", PN_ERR_OPENGL);
}

ShaderProgram::ShaderProgram(const char* vertexSource,
                             const char* fragmentSource,
                             const char* geometrySource) {
    const Shaders made = loadShaders(vertexSource, fragmentSource,
                                     geometrySource);
    // From here on the holders delete what was made, also when linking
    // fails.
    vertex = GLShader::adopt(made.vertex);
    fragment = GLShader::adopt(made.fragment);
    if (made.geometry) geometry = GLShader::adopt(made.geometry);
    program = GLProgram::adopt(glCreateProgram());
    attachAndLinkProgram(program.get(), made);
}

GLint ShaderProgram::getUniformLocation(const char* name) const {
    return glGetUniformLocation(program.get(), name);
}

GLuint ShaderProgram::getUniformBlockIndex(const char* name) const {
    return glGetUniformBlockIndex(program.get(), name);
}

GLint ShaderProgram::getAttributeLocation(const char* name) const {
    return glGetAttribLocation(program.get(), name);
}

void ShaderProgram::bind() const { glUseProgram(program.get()); }

void ShaderProgram::unbind() const { glUseProgram(0); }

// Worked example: pixels map to [-1, 1] and y is negated. The centre of an 800x600 window gives
// (0, 0, 1). Pixel (0, 0) gives q = 2, so it is pulled to the rim at about (-0.707, 0.707, 0).
glm::vec3 trackballPoint(const float x, const float y, const float width,
                         const float height) {
    const float px = static_cast<float>(2.0 * x / width - 1.0);
    const float py = static_cast<float>(2.0 * y / height - 1.0);
    const float q = px * px + py * py;
    if (q <= 1.0f) return glm::vec3(px, -py, std::sqrt(1.0f - q));
    const float n = 1.0f / std::sqrt(q);
    return glm::vec3(px * n, -py * n, 0.0f);
}

glm::mat4 trackballRotation(const glm::vec3& p1, const glm::vec3& p2,
                            const glm::mat4& view) {
    // Rounding can push the dot product of unit vectors just past ±1, where acos would return NaN.
    const float cosine = glm::clamp(glm::dot(p1, p2), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    // The cross product is in view coordinates. The inverse of the view's upper 3x3 carries it
    // into the space the view matrix maps from.
    const glm::vec3 axis =
        glm::inverse(glm::mat3(view)) * glm::cross(p1, p2);
    const float length = glm::length(axis);
    // Parallel points give a near-zero axis. Writing the test as !(length > 1e-6f) also catches a
    // NaN length.
    if (!(length > 1e-6f) || !std::isfinite(length) || angle == 0.0f) {
        return glm::mat4(1.0f);
    }
    return glm::rotate(glm::mat4(1.0f), angle, axis / length);
}

namespace {

// Corners run counter-clockwise from bottom left. The texture v is flipped, so corner (-1, -1)
// samples (0, 1). The indices form triangles 0-1-2 and 0-2-3.
const float quadVertices[] = {-1.f, -1.f, 1.f, -1.f, 1.f, 1.f, -1.f, 1.f};
const float quadTexCoords[] = {0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f};
const unsigned quadIndices[] = {0, 1, 2, 0, 2, 3};

// The screen quad of one window: its buffers belong to the window's share
// group, its vertex array object to the window's own context.
struct ScreenQuad {
    GLBuffer positions;
    GLBuffer texCoords;
    GLBuffer indices;
    // Zero means the vertex array object has not been made for this window yet.
    GLuint vao = 0;
};

struct ScreenQuads {
    std::mutex mutex;
    std::map<int, ScreenQuad> byWindow;
};

// Never destroyed: a window released after main returns still finds it.
ScreenQuads& screenQuads() {
    static ScreenQuads& quads = *new ScreenQuads();
    return quads;
}

}  // namespace

GLuint screenQuadVBO(const int windowId) {
    ScreenQuads& quads = screenQuads();
    std::lock_guard<std::mutex> lock(quads.mutex);
    // operator[] inserts an empty entry on the first request for a window id.
    ScreenQuad& quad = quads.byWindow[windowId];
    if (!quad.positions) {
        requireContext();
        quad.positions = createBuffer(GL_ARRAY_BUFFER, sizeof(quadVertices),
                                      GL_STATIC_DRAW, quadVertices);
    }
    return quad.positions.get();
}

GLuint screenQuadVAO(const int windowId) {
    // Called before this function takes the lock, because screenQuadVBO locks the same
    // non-recursive mutex itself.
    const GLuint positions = screenQuadVBO(windowId);
    ScreenQuads& quads = screenQuads();
    std::lock_guard<std::mutex> lock(quads.mutex);
    ScreenQuad& quad = quads.byWindow[windowId];
    // The vertex array, the texture coordinates and the indices are made together, once per
    // window.
    if (quad.vao) return quad.vao;
    quad.texCoords = createBuffer(GL_ARRAY_BUFFER, sizeof(quadTexCoords),
                                  GL_STATIC_DRAW, quadTexCoords);
    quad.indices = createBuffer(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices),
                                GL_STATIC_DRAW, quadIndices);
    glGenVertexArrays(1, &quad.vao);
    glBindVertexArray(quad.vao);
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, quad.texCoords.get());
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The element buffer binding is recorded in the bound vertex array. The array is unbound
    // first, so unbinding the element buffer afterwards leaves the recorded binding in place.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.indices.get());
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return quad.vao;
}

void releaseScreenQuad(const int windowId) {
    // The entry is moved out under the lock. Its buffers and vertex array are released after the
    // lock is dropped, when this local goes out of scope.
    ScreenQuad quad;
    {
        ScreenQuads& quads = screenQuads();
        std::lock_guard<std::mutex> lock(quads.mutex);
        auto it = quads.byWindow.find(windowId);
        if (it == quads.byWindow.end()) return;
        quad = std::move(it->second);
        quads.byWindow.erase(it);
    }
    // The id is still 0 when only screenQuadVBO was ever called for this window.
    if (quad.vao) releaseVertexArray(windowId, quad.vao);
}

}  // namespace opengl
}  // namespace plenx
