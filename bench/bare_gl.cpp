/*
 * Draws each benchmark case with bare OpenGL 3.3 core calls, as the reference the library is timed
 * against. Embedded GLSL sources give one program per kind of chart, which compile and link build;
 * small helpers give the fixed 3D views and the index list of a surface grid. Scene's constructor
 * opens a hidden multisampled GLFW window and, switching on the kind, fills Scene::State with the
 * program, uniform locations, buffers and textures. frame() may first overwrite the data buffer,
 * then draws, resolves the back buffer into a pixel-pack buffer and swaps; save() maps that buffer
 * into a PNG. Every GL call acts on the current context, so with several Scenes open,
 * makeCurrent() must come before frame() or save().
 */
#include "bare_gl.hpp"

#include <glbinding/Binding.h>
#include <glbinding/gl33core/gl.h>

#include <GLFW/glfw3.h>

#include <FreeImage.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <stdexcept>

using namespace gl33core;

namespace bare {

namespace glsl {

// Lines and scatters get box = (0.9, 0.9, 0, 0) from frame(), so a data point (1, -1) lands at
// clip (0.9, -0.9); the point size matters only when the points are drawn as GL_POINTS.
const char* const point_vs = R"(#version 330 core
layout(location = 0) in vec2 point;
uniform vec4 box; // scale xy, offset xy
void main() {
    gl_Position = vec4(point * box.xy + box.zw, 0.0, 1.0);
    gl_PointSize = 12.0;
})";

const char* const line_fs = R"(#version 330 core
out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0); })";

// gl_PointCoord runs from 0 to 1 across each 12-pixel point sprite; fragments 0.5 or more from its
// centre are discarded, leaving a round marker.
const char* const marker_fs = R"(#version 330 core
out vec4 color;
void main() {
    if (length(gl_PointCoord - vec2(0.5)) >= 0.5) discard;
    color = vec4(0.0, 1.0, 0.0, 1.0);
})";

// Same 12-pixel markers as in 2D; transform holds cubeView(), which the constructor sets once.
const char* const point3_vs = R"(#version 330 core
layout(location = 0) in vec3 point;
uniform mat4 transform;
void main() {
    gl_Position = transform * vec4(point, 1.0);
    gl_PointSize = 12.0;
})";

// Height from 0 at the top to 1 at the bottom, as a hue: red at both ends.
const char* const height_vs = R"(#version 330 core
layout(location = 0) in vec3 point;
uniform mat4 transform;
out float height;
void main() {
    height = (1.0 - point.z) * 0.5;
    gl_Position = transform * vec4(point, 1.0);
})";

// Hue to RGB at full saturation and value: height 0 gives fract(k) * 6 - 3 = (3, 1, -1), abs less
// 1 = (2, 0, 0), clamped to red (1, 0, 0); height 0.5 gives (0, -2, 2), then (-1, 1, 1), clamped
// to cyan (0, 1, 1).
const char* const height_fs = R"(#version 330 core
in float height;
out vec4 color;
void main() {
    vec3 k = vec3(1.0, 2.0 / 3.0, 1.0 / 3.0);
    color = vec4(clamp(abs(fract(vec3(height) + k) * 6.0 - 3.0) - 1.0, 0.0, 1.0), 1.0);
})";

// One instance per bin over the shared quad: with nbins = 4, dx = 0.5 and instance 1 spans x from
// -0.5 to 0; a bin value of 0.5 with ymax = 1 puts its top corners at y = 0, while the bottom
// corners stay at -1.
const char* const bar_vs = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in float freq;
uniform float nbins;
uniform float ymax;
void main() {
    float dx = 2.0 / nbins;
    float x = -1.0 + gl_InstanceID * dx + (corner.x == 1.0 ? dx : 0.0);
    float y = -1.0 + (corner.y == 1.0 ? 2.0 * freq / ymax : 0.0);
    gl_Position = vec4(x, y, 0.0, 1.0);
})";

const char* const bar_fs = R"(#version 330 core
out vec4 color;
void main() { color = vec4(0.8, 0.6, 0.0, 1.0); })";

// Maps the window-filling quad to texture coordinates with v flipped: corner (-1, 1), the window's
// top left, samples uv (0, 0), so the first row of the uploaded pixels shows at the top.
const char* const image_vs = R"(#version 330 core
layout(location = 0) in vec2 corner;
out vec2 uv;
void main() {
    uv = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
    gl_Position = vec4(corner, 0.0, 1.0);
})";

// The image's red value picks a texel along the one-row colour map; with the constructor's grey
// ramp the output is a grey level close to that value.
const char* const image_fs = R"(#version 330 core
in vec2 uv;
uniform sampler2D tex;
uniform sampler2D cmap;
out vec4 color;
void main() {
    float v = texture(tex, uv).r;
    color = texture(cmap, vec2(v, 0.5));
})";

// Vector fields: each point becomes an arrow of one size along its
// direction, built by a geometry shader from a shaft and a head, as the
// library draws them.
const char* const field_vs = R"(#version 330 core
layout(location = 0) in vec2 point;
layout(location = 1) in vec2 direction;
uniform vec4 box; // scale xy, offset xy
out vec2 dir;
void main() {
    gl_Position = vec4(point * box.xy + box.zw, 0.0, 1.0);
    dir = direction;
})";

const char* const field2d_gs = R"(#version 330 core
layout(points) in;
layout(triangle_strip, max_vertices = 7) out;
uniform vec4 box;
in vec2 dir[];
// The arrow is built where the data spans [-1, 1], then scaled with it.
void corner(vec2 along, float x, float y) {
    vec2 across = vec2(along.y, -along.x);
    vec2 offset = 0.05 * (x * across + y * along) * box.xy;
    gl_Position = gl_in[0].gl_Position + vec4(offset, 0.0, 0.0);
    EmitVertex();
}
void main() {
    if (length(dir[0]) == 0.0) return;
    vec2 along = normalize(dir[0]);
    corner(along, -0.167, -1.0);
    corner(along, 0.167, -1.0);
    corner(along, -0.167, -0.333);
    corner(along, 0.167, -0.333);
    EndPrimitive();
    corner(along, -0.333, -0.333);
    corner(along, 0.333, -0.333);
    corner(along, 0.0, 0.333);
    EndPrimitive();
})";

// In 3D the points are in the cube already; the arrow is built there along
// the direction by the turn that takes +y onto it, then seen through a
// fixed view.
const char* const field3d_vs = R"(#version 330 core
layout(location = 0) in vec3 point;
layout(location = 1) in vec3 direction;
out vec3 dir;
void main() {
    // Into the chart's frame first, as the library does, so that each
    // arrow is built about the same axes and covers the same pixels.
    gl_Position = vec4(point.yzx, 1.0);
    dir = direction.yzx;
})";

// across and depth are the images of +x and +z under the rotation taking +y onto along, written as
// c·I + [v]× + v vᵀ/(1 + c) with c = along.y and v = +y × along = (along.z, 0, -along.x). Near c =
// -1 that division blows up, so there the half turn about x (+x kept, +z to -z) is used. The arrow
// is five faces of a shaft box, the head's base square and four pyramid faces up to t: 6 × 4 + 5 +
// 3 = 32 vertices, exactly max_vertices.
const char* const field3d_gs = R"(#version 330 core
layout(points) in;
layout(triangle_strip, max_vertices = 32) out;
uniform mat4 transform;
in vec3 dir[];
vec3 base, along, across, depth;
void corner(vec3 v) {
    gl_Position = transform * vec4(base + 0.05 * (v.x * across + v.y * along + v.z * depth), 1.0);
    EmitVertex();
}
void strip(vec3 p, vec3 q, vec3 r, vec3 s) {
    corner(p); corner(q); corner(r); corner(s);
    EndPrimitive();
}
void main() {
    if (length(dir[0]) == 0.0) return;
    base = gl_in[0].gl_Position.xyz;
    along = normalize(dir[0]);
    float c = along.y;
    if (c > -0.9999) {
        vec3 v = vec3(along.z, 0.0, -along.x);
        float k = 1.0 / (1.0 + c);
        across = vec3(c, 0.0, 0.0) + cross(v, vec3(1.0, 0.0, 0.0)) + v * (v.x * k);
        depth = vec3(0.0, 0.0, c) + cross(v, vec3(0.0, 0.0, 1.0)) + v * (v.z * k);
    } else {
        across = vec3(1.0, 0.0, 0.0);
        depth = vec3(0.0, 0.0, -1.0);
    }
    vec3 t = vec3(0.0, 0.3, 0.0);
    vec3 a = vec3(-0.167, -1.0, -0.167), b = vec3(0.167, -1.0, -0.167);
    vec3 c0 = vec3(-0.167, -1.0, 0.167), d = vec3(0.167, -1.0, 0.167);
    vec3 i0 = vec3(-0.167, -0.333, -0.167), i1 = vec3(0.167, -0.333, -0.167);
    vec3 i2 = vec3(-0.167, -0.333, 0.167), i3 = vec3(0.167, -0.333, 0.167);
    vec3 e = vec3(-0.333, -0.333, -0.333), f = vec3(0.333, -0.333, -0.333);
    vec3 g = vec3(-0.333, -0.333, 0.333), h = vec3(0.333, -0.333, 0.333);
    strip(a, b, c0, d);
    strip(a, i0, b, i1);
    strip(b, i1, d, i3);
    strip(c0, d, i2, i3);
    strip(a, c0, i0, i2);
    strip(e, f, g, h);
    corner(g); corner(h); corner(t); corner(f); corner(e);
    EndPrimitive();
    corner(t); corner(e); corner(g);
    EndPrimitive();
})";

const char* const field_fs = R"(#version 330 core
out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0); })";

}  // namespace glsl

namespace {

// The null length array means the source string runs to its terminator; a failed compile status
// throws.
GLuint compile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) throw std::runtime_error("bare shader did not compile");
    return shader;
}

// The geometry stage is optional: with gs null, g stays 0 and is neither attached nor deleted.
GLuint link(const char* vs, const char* fs, const char* gs = nullptr) {
    GLuint program = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    GLuint g = gs ? compile(GL_GEOMETRY_SHADER, gs) : 0;
    glAttachShader(program, v);
    glAttachShader(program, f);
    if (g) glAttachShader(program, g);
    glLinkProgram(program);
    // Deleting after linking only flags the shaders; GL frees them with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    if (g) glDeleteShader(g);
    return program;
}

// The library's 3D chart view of its frame: the [-1, 1] cube seen from
// above a front corner.
glm::mat4 frameView() {
    // A 3.5 × 3.5 orthographic box around the eye line holds the [-1, 1] cube from any side, since
    // its longest diagonal is 2√3 ≈ 3.46; depth runs from -0.001 to 1000.
    return glm::ortho(-1.75f, 1.75f, -1.75f, 1.75f, -0.001f, 1000.f) *
           glm::lookAt(glm::vec3(-1.f, 0.5f, 1.f), glm::vec3(1.f, -1.f, -1.f),
                       glm::vec3(0.f, 1.f, 0.f));
}

// The same view of the data: data (x, y, z) lie along the frame's (y, z,
// x), so data z is up.
glm::mat4 cubeView() {
    // glm::mat4 takes columns, so this sends data (x, y, z) to frame (y, z, x): column 0 puts x
    // third, column 1 puts y first, column 2 puts z second, the same as field3d_vs's .yzx swizzle.
    return frameView() * glm::mat4(glm::vec4(0, 0, 1, 0), glm::vec4(1, 0, 0, 0),
                                   glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 0, 1));
}

// Triangle strips through a grid of side x side points, joined by repeated
// indices.
std::vector<GLuint> stripIndices(const GLuint side) {
    // With side = 3 the indices are 0 3 1 4 2 5, 5, 3, 3 6 4 7 5 8: 14 in all, two per grid point
    // of each row pair plus two per join. A side below 2 gives no indices.
    std::vector<GLuint> indices;
    for (GLuint r = 0; r + 1 < side; ++r) {
        // Repeats the new row pair's first vertex, so the joining triangles have zero area.
        if (r > 0) indices.push_back(r * side);
        for (GLuint c = 0; c < side; ++c) {
            indices.push_back(r * side + c);
            indices.push_back((r + 1) * side + c);
        }
        // Repeats the last vertex of row r + 1; skipped after the final pair, where nothing
        // follows.
        if (r + 2 < side) indices.push_back((r + 2) * side - 1);
    }
    return indices;
}

}  // namespace

// Every GL object and uniform location one Scene uses; names left at 0 were not created for this
// kind.
struct Scene::State {
    Kind kind;
    GLFWwindow* window = nullptr;
    // width and height are the framebuffer's size in pixels, not the size asked for; side is read
    // only for images, as the texture's dimensions.
    int width = 0, height = 0, side = 0;
    GLuint program = 0, vao = 0, vbo = 0, quad = 0, unpack = 0, tex = 0,
           cmap = 0, pack = 0, ibo = 0, resolve = 0, resolved = 0;
    // What the draw counts: points for lines, scatters and fields, indices for surfaces, bins
    // (instances) for histograms.
    GLsizei count = 0;
    // Locations stay -1 where the kind's program lacks the uniform; GL ignores glUniform calls at
    // location -1.
    GLint box = -1, nbins = -1, ymax = -1, texUnit = -1, cmapUnit = -1,
          transform = -1;
};

// data must hold whole units for the kind: 2 floats a point for lines and scatters, 3 for surfaces
// and 3D scatters, 4 or 6 an arrow for fields, 1 a bin, side × side floats for an image.
Scene::Scene(Kind kind, int width, int height, const std::vector<float>& data,
             int side)
    : s(new State) {
    s->kind = kind;
    s->side = side;
    // A Scene per case calls this again; GLFW returns success at once when already initialised.
    if (!glfwInit()) throw std::runtime_error("glfwInit failed");
    glfwDefaultWindowHints();
    // OpenGL 3.3 core, the version every shader declares; the window is hidden and has 4 samples a
    // pixel, so the default framebuffer is multisampled.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    s->window = glfwCreateWindow(width, height, "bench", nullptr, nullptr);
    if (!s->window) throw std::runtime_error("glfwCreateWindow failed");
    glfwMakeContextCurrent(s->window);
    // glbinding must be set up and pointed at the current context before any gl call; makeCurrent
    // and the destructor repeat useCurrentContext when they switch windows.
    glbinding::Binding::initialize(false);
    glbinding::Binding::useCurrentContext();
    // On scaled displays the framebuffer can exceed the window's nominal size, so viewport,
    // resolve and read-back sizes all come from here.
    glfwGetFramebufferSize(s->window, &s->width, &s->height);
    // Without GL_PROGRAM_POINT_SIZE the vertex shaders' gl_PointSize is ignored and markers lose
    // their 12-pixel size.
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_PROGRAM_POINT_SIZE);

    // Where each presented frame is read back to, as the library does.
    glGenBuffers(1, &s->pack);
    // Four bytes a pixel, matching the BGRA unsigned-byte read in frame(): 3,686,400 bytes for a
    // 1280 × 720 framebuffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, s->pack);
    glBufferData(GL_PIXEL_PACK_BUFFER,
                 static_cast<GLsizeiptr>(s->width) * s->height * 4, nullptr,
                 GL_DYNAMIC_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // The single-sample framebuffer the multisampled back buffer is
    // resolved into before it is read (the window keeps its size here).
    glGenRenderbuffers(1, &s->resolved);
    // Same size as the default framebuffer, as a multisample resolve by glBlitFramebuffer
    // requires.
    glBindRenderbuffer(GL_RENDERBUFFER, s->resolved);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s->width, s->height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &s->resolve);
    glBindFramebuffer(GL_FRAMEBUFFER, s->resolve);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                              GL_RENDERBUFFER, s->resolved);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // A quad's corners in fan order, counter-clockwise from bottom left; histograms draw it once
    // per bin, images once over the window.
    const float corners[] = {-1.f, -1.f, 1.f, -1.f, 1.f, 1.f, -1.f, 1.f};
    // The VAO stays bound through the switch, so each attribute pointer, divisor and element
    // buffer set below is recorded in it and restored by the single bind in frame().
    glGenVertexArrays(1, &s->vao);
    glBindVertexArray(s->vao);
    glGenBuffers(1, &s->vbo);
    switch (kind) {
        case Kind::Line:
        case Kind::Scatter:
            s->program = link(glsl::point_vs, kind == Kind::Line
                                                  ? glsl::line_fs
                                                  : glsl::marker_fs);
            s->box = glGetUniformLocation(s->program, "box");
            glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
            // Dynamic because streaming cases overwrite it with glBufferSubData each frame; its
            // size caps what a refill may write.
            glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float),
                         data.data(), GL_DYNAMIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            s->count = static_cast<GLsizei>(data.size() / 2);
            break;
        case Kind::Surface:
        case Kind::Scatter3: {
            const bool mesh = kind == Kind::Surface;
            s->program = mesh ? link(glsl::height_vs, glsl::height_fs)
                              : link(glsl::point3_vs, glsl::marker_fs);
            s->transform = glGetUniformLocation(s->program, "transform");
            // glUniform acts on the program in use, so it is bound just long enough to store the
            // fixed view; frame() never sets transform.
            glUseProgram(s->program);
            glUniformMatrix4fv(s->transform, 1, GL_FALSE,
                               glm::value_ptr(cubeView()));
            glUseProgram(0);
            glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
            glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float),
                         data.data(), GL_DYNAMIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            s->count = static_cast<GLsizei>(data.size() / 3);
            if (mesh) {
                const std::vector<GLuint> indices =
                    stripIndices(static_cast<GLuint>(side));
                glGenBuffers(1, &s->ibo);
                // The element buffer binding is VAO state, so it is left bound here.
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ibo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             indices.size() * sizeof(GLuint), indices.data(),
                             GL_STATIC_DRAW);
                // For side = 1000 the draw counts 999 × 2000 + 2 × 998 = 1,999,996 indices.
                s->count = static_cast<GLsizei>(indices.size());
            }
            glEnable(GL_DEPTH_TEST);
            break;
        }
        case Kind::Histogram:
            s->program = link(glsl::bar_vs, glsl::bar_fs);
            s->nbins = glGetUniformLocation(s->program, "nbins");
            s->ymax = glGetUniformLocation(s->program, "ymax");
            glGenBuffers(1, &s->quad);
            glBindBuffer(GL_ARRAY_BUFFER, s->quad);
            glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
            glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float),
                         data.data(), GL_DYNAMIC_DRAW);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
            // Divisor 1 advances the bin value once per instance, while attribute 0 walks the
            // quad's four corners within each.
            glVertexAttribDivisor(1, 1);
            s->count = static_cast<GLsizei>(data.size());
            break;
        case Kind::Field2D: {
            // Points, then directions, in one buffer.
            s->program = link(glsl::field_vs, glsl::field_fs, glsl::field2d_gs);
            s->box = glGetUniformLocation(s->program, "box");
            glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
            glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float),
                         data.data(), GL_STATIC_DRAW);
            // Four floats an arrow: 400 floats make 100 arrows.
            s->count = static_cast<GLsizei>(data.size() / 4);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(1);
            // Directions start halfway into the buffer: for 400 floats, at float 200, byte 800.
            glVertexAttribPointer(
                1, 2, GL_FLOAT, GL_FALSE, 0,
                reinterpret_cast<const void*>(data.size() / 2 * sizeof(float)));
            break;
        }
        case Kind::Field3D: {
            // Points, then directions, in one buffer; drawn with the depth
            // test and back faces culled.
            s->program = link(glsl::field3d_vs, glsl::field_fs, glsl::field3d_gs);
            s->transform = glGetUniformLocation(s->program, "transform");
            glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
            glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float),
                         data.data(), GL_STATIC_DRAW);
            s->count = static_cast<GLsizei>(data.size() / 6);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(
                1, 3, GL_FLOAT, GL_FALSE, 0,
                reinterpret_cast<const void*>(data.size() / 2 * sizeof(float)));
            // field3d_vs already swizzles into the frame, so the plain frame view is used rather
            // than cubeView().
            glUseProgram(s->program);
            glUniformMatrix4fv(s->transform, 1, GL_FALSE,
                               glm::value_ptr(frameView()));
            glUseProgram(0);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            break;
        }
        case Kind::Image: {
            s->program = link(glsl::image_vs, glsl::image_fs);
            s->texUnit = glGetUniformLocation(s->program, "tex");
            s->cmapUnit = glGetUniformLocation(s->program, "cmap");
            glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
            glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glGenBuffers(1, &s->unpack);
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, s->unpack);
            // Holds the side × side float pixels that frame() copies into the texture; refills
            // overwrite it in place.
            glBufferData(GL_PIXEL_UNPACK_BUFFER, data.size() * sizeof(float),
                         data.data(), GL_STREAM_COPY);
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            glGenTextures(1, &s->tex);
            glBindTexture(GL_TEXTURE_2D, s->tex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // Storage only: the first frame() fills it from the unpack buffer.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, side, side, 0, GL_RED,
                         GL_FLOAT, nullptr);
            // Entry i holds i / 255 in all four channels: entry 0 black, 255 white.
            std::vector<float> ramp(256 * 4);
            for (int i = 0; i < 256; ++i)
                for (int c = 0; c < 4; ++c) ramp[i * 4 + c] = i / 255.f;
            glGenTextures(1, &s->cmap);
            glBindTexture(GL_TEXTURE_2D, s->cmap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 256, 1, 0, GL_RGBA,
                         GL_FLOAT, ramp.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            glUseProgram(s->program);
            // tex reads texture unit 0 and cmap unit 1, the units frame() binds them to.
            glUniform1i(s->texUnit, 0);
            glUniform1i(s->cmapUnit, 1);
            glUseProgram(0);
            break;
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// GL deletes act on the current context, which may belong to another Scene, so this window's is
// made current first and released before the window is destroyed.
Scene::~Scene() {
    glfwMakeContextCurrent(s->window);
    glbinding::Binding::useCurrentContext();
    glDeleteVertexArrays(1, &s->vao);
    glDeleteBuffers(1, &s->vbo);
    glDeleteBuffers(1, &s->pack);
    glDeleteFramebuffers(1, &s->resolve);
    glDeleteRenderbuffers(1, &s->resolved);
    if (s->quad) glDeleteBuffers(1, &s->quad);
    if (s->ibo) glDeleteBuffers(1, &s->ibo);
    if (s->unpack) glDeleteBuffers(1, &s->unpack);
    if (s->tex) glDeleteTextures(1, &s->tex);
    if (s->cmap) glDeleteTextures(1, &s->cmap);
    glDeleteProgram(s->program);
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(s->window);
    delete s;
}

// refill must hold no more floats than the data the Scene was built with; it is written at offset
// 0 of vbo, or of the unpack buffer for an image.
void Scene::frame(const std::vector<float>* refill) {
    glViewport(0, 0, s->width, s->height);
    glClearColor(1.f, 1.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (refill) {
        const GLenum target =
            s->kind == Kind::Image ? GL_PIXEL_UNPACK_BUFFER : GL_ARRAY_BUFFER;
        glBindBuffer(target, s->kind == Kind::Image ? s->unpack : s->vbo);
        glBufferSubData(target, 0,
                        static_cast<GLsizeiptr>(refill->size() * sizeof(float)),
                        refill->data());
        glBindBuffer(target, 0);
    }
    glUseProgram(s->program);
    glBindVertexArray(s->vao);
    switch (s->kind) {
        case Kind::Line:
        case Kind::Scatter:
            // Scale 0.9 with no offset: [-1, 1] spans the middle 90 % of each axis.
            glUniform4f(s->box, 0.9f, 0.9f, 0.f, 0.f);
            glDrawArrays(s->kind == Kind::Line ? GL_LINE_STRIP : GL_POINTS, 0,
                         s->count);
            break;
        case Kind::Field2D: {
            // Arrows scale with the data's box: the 2D chart's plot area
            // (the window less its margins: 101 left with the half tick,
            // 19 right for half the last label "1.00", 8 top, 49 bottom),
            // [-1, 1] on the centres of its outermost pixels, so that both
            // sides draw arrows of the same size in pixels.
            const float w = static_cast<float>(s->width);
            const float h = static_cast<float>(s->height);
            // With w = 1280, sx = 1159 / 1280 ≈ 0.905, the span between the centres of the 1160
            // plot columns. The first centre is at 101.5 and the last at w - 19.5; their midpoint,
            // (w + 82) / 2, lies 41 pixels right of the window centre, 82 / w in NDC; vertically
            // 20.5 pixels give 41 / h.
            const float sx = (w - 121.f) / w, sy = (h - 58.f) / h;
            glUniform4f(s->box, sx, sy, 82.f / w, 41.f / h);
            glDrawArrays(GL_POINTS, 0, s->count);
            break;
        }
        case Kind::Field3D:
            glDrawArrays(GL_POINTS, 0, s->count);
            break;
        case Kind::Surface:
            // nullptr is offset 0 into the element buffer recorded in the VAO.
            glDrawElements(GL_TRIANGLE_STRIP, s->count, GL_UNSIGNED_INT, nullptr);
            break;
        case Kind::Scatter3:
            glDrawArrays(GL_POINTS, 0, s->count);
            break;
        case Kind::Histogram:
            // With ymax = 1 a bin value of 1 reaches the window's top.
            glUniform1f(s->nbins, static_cast<float>(s->count));
            glUniform1f(s->ymax, 1.f);
            glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, s->count);
            break;
        case Kind::Image:
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, s->tex);
            // With the unpack buffer bound, the null pointer is offset 0 into it, so the texture
            // is refreshed from GPU memory every frame, refill or not.
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, s->unpack);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s->side, s->side, GL_RED,
                            GL_FLOAT, nullptr);
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            // Unit 0 is made active again after binding cmap, so later texture binds land there.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, s->cmap);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
            glActiveTexture(GL_TEXTURE0);
            break;
    }
    glBindVertexArray(0);
    glUseProgram(0);

    // Read the back buffer before presenting it, as the library's window
    // does for every frame: resolved into the single-sample framebuffer,
    // read from there into the pixel-pack buffer, the bindings put back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Blitting the multisampled back buffer into the single-sample renderbuffer resolves the
    // samples; both rectangles are the full framebuffer.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s->resolve);
    glBlitFramebuffer(0, 0, s->width, s->height, 0, 0, s->width, s->height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->resolve);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, s->pack);
    // With the pack buffer bound, the null pointer is an offset into it: the read is queued into
    // GPU-side memory, and save() maps it later.
    glReadPixels(0, 0, s->width, s->height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glfwSwapBuffers(s->window);
    glfwPollEvents();
}

// Blocks until every queued command, read-backs included, has completed, so timings that end here
// include the GPU's work.
void Scene::finish() { glFinish(); }

void Scene::save(const char* path) {
    FIBITMAP* bitmap = FreeImage_Allocate(s->width, s->height, 32, 0, 0, 0);
    if (!bitmap) throw std::runtime_error("FreeImage_Allocate failed");
    // Rows are width × 4 bytes with no padding in the pack buffer, the length of a 32-bit
    // FreeImage row.
    const size_t rowBytes = static_cast<size_t>(s->width) * 4;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, s->pack);
    // Mapping waits for the queued read; a null map leaves the rows uncopied and makes saved
    // false. This window's context must be current.
    const auto* source = static_cast<const BYTE*>(
        glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    for (int r = 0; source && r < s->height; ++r)
        std::memcpy(FreeImage_GetScanLine(bitmap, r),
                    source + static_cast<size_t>(r) * rowBytes, rowBytes);
    if (source) glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // The bitmap is unloaded before any throw, whether the map or the save failed.
    const bool saved = source && FreeImage_Save(FIF_PNG, bitmap, path, 0);
    FreeImage_Unload(bitmap);
    if (!saved) throw std::runtime_error(std::string("cannot save ") + path);
}

void Scene::makeCurrent() {
    glfwMakeContextCurrent(s->window);
    glbinding::Binding::useCurrentContext();
}

}  // namespace bare
