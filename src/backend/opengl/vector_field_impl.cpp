#include <backend/opengl/vector_field_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>

#include <string>

// Shaders ---------------------------------------------------------------------
//
// Each source is a body: the version line, and "#define PER_VERTEX" for the
// variant that reads the colour and alpha buffers, are put in front of it.
//
// The vertex shader maps the point, less "dataOrigin", and its direction
// into the chart's [-1, 1] cube ("modelMat"); the geometry shader builds
// the arrow there, of one size whatever the direction's length, and draws
// it with "transform" (the chart's view, and in 3D the cell's rotation).
// Attribute locations are those of glsl::POINT_LOC, COLOR_LOC, ALPHA_LOC
// and DIRECTION_LOC.

namespace glsl {

const char* const vector_field_vs = R"(
layout(location = 0) in vec3 point;
layout(location = 4) in vec3 direction;
#ifdef PER_VERTEX
layout(location = 1) in vec3 color;
layout(location = 2) in float alpha;
out vec4 arrowColor;
#endif
uniform mat4 modelMat;
uniform vec3 dataOrigin;
out vec3 arrowDirection;
void main(void) {
    gl_Position = modelMat * vec4(point - dataOrigin, 1.0);
    arrowDirection = mat3(modelMat) * direction;
#ifdef PER_VERTEX
    arrowColor = vec4(color, alpha);
#endif
}
)";

// What both geometry shaders share: the arrow's frame in the cube (`base`
// is the point, `along` the unit direction, `across` and `depth` the other
// two axes) and the emission of a corner given in that frame. The arrow is
// modelled along +y with the point inside its head; SCALE makes it 0.0667
// (2D) or 0.065 (3D) of the cube's half-width long.
const char* const arrow_gs_head = R"(
layout(points) in;
uniform mat4 transform;
in vec3 arrowDirection[];
#ifdef PER_VERTEX
in vec4 arrowColor[];
out vec4 pervcol;
#elif !defined(COLOUR_CONSTANT)
uniform vec4 barColor;
flat out vec4 flatColor;
#endif
const float SCALE = 0.05;
vec3 base;
vec3 along;
vec3 across;
vec3 depth;
// The point and the frame's axes, each scaled, as drawn.
vec4 drawnBase;
vec4 drawnAxes[3];

// To be called once the frame is set, before the first corner.
void drawFrame() {
    drawnBase = transform * vec4(base, 1.0);
    drawnAxes[0] = transform * vec4(SCALE * across, 0.0);
    drawnAxes[1] = transform * vec4(SCALE * along, 0.0);
    drawnAxes[2] = transform * vec4(SCALE * depth, 0.0);
}

void corner(vec3 v) {
#ifdef PER_VERTEX
    pervcol = arrowColor[0];
#elif !defined(COLOUR_CONSTANT)
    flatColor = vec4(barColor.rgb, 1.0);
#endif
    gl_Position = drawnBase + v.x * drawnAxes[0] + v.y * drawnAxes[1] +
                  v.z * drawnAxes[2];
    EmitVertex();
}

// Sets base and along; false when there is no arrow: a point or direction
// that is not finite, or a zero direction. One sum of the components'
// magnitudes, each weighed 1/8 so that no finite sum overflows, is NaN or
// infinite exactly when one of them is: a test per arrow, not per
// component. The direction is divided by its largest component before it
// is normalised, so that neither tiny nor huge directions lose their way.
bool placeArrow() {
    vec4 p = gl_in[0].gl_Position;
    vec3 d = arrowDirection[0];
    float sum = dot(abs(p.xyz), vec3(0.125)) + dot(abs(d), vec3(0.125));
    if (isnan(sum) || isinf(sum)) return false;
    float m = max(max(abs(d.x), abs(d.y)), abs(d.z));
    if (!(m > 0.0)) return false;
    base = p.xyz;
    along = normalize(d / m);
    return true;
}
)";

// A flat arrow: a shaft rectangle and a head triangle, two strips that
// share the head's base line and nothing else, so that a translucent arrow
// is evenly shaded.
const char* const vector_field2d_gs = R"(
layout(triangle_strip, max_vertices = 7) out;
void main(void) {
    if (!placeArrow()) return;
    across = vec3(along.y, -along.x, 0.0);
    depth = vec3(0.0, 0.0, 1.0);
    drawFrame();
    corner(vec3(-0.167, -1.000, 0.0));  // shaft: left bottom
    corner(vec3(0.167, -1.000, 0.0));   // right bottom
    corner(vec3(-0.167, -0.333, 0.0));  // left top
    corner(vec3(0.167, -0.333, 0.0));   // right top
    EndPrimitive();
    corner(vec3(-0.333, -0.333, 0.0));  // head: left
    corner(vec3(0.333, -0.333, 0.0));   // right
    corner(vec3(0.000, 0.333, 0.0));    // the tip
    EndPrimitive();
}
)";

// A square shaft and a square pyramid head, eight strips, each wound
// counter-clockwise seen from outside the arrow. The frame turns
// +y onto the direction (Rodrigues' formula with v = y x along and
// c = y . along); straight down, where that turn has no axis, it is half a
// turn about x.
const char* const vector_field_gs = R"(
layout(triangle_strip, max_vertices = 32) out;
const vec3 T = vec3(0.0, 0.3, 0.0);
const vec3 A = vec3(-0.167, -1.0, -0.167);
const vec3 B = vec3(0.167, -1.0, -0.167);
const vec3 C = vec3(-0.167, -1.0, 0.167);
const vec3 D = vec3(0.167, -1.0, 0.167);
const vec3 I0 = vec3(-0.167, -0.333, -0.167);
const vec3 I1 = vec3(0.167, -0.333, -0.167);
const vec3 I2 = vec3(-0.167, -0.333, 0.167);
const vec3 I3 = vec3(0.167, -0.333, 0.167);
const vec3 E = vec3(-0.333, -0.333, -0.333);
const vec3 F = vec3(0.333, -0.333, -0.333);
const vec3 G = vec3(-0.333, -0.333, 0.333);
const vec3 H = vec3(0.333, -0.333, 0.333);

void strip4(vec3 p, vec3 q, vec3 r, vec3 s) {
    corner(p);
    corner(q);
    corner(r);
    corner(s);
    EndPrimitive();
}

void main(void) {
    if (!placeArrow()) return;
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
    drawFrame();
    strip4(A, B, C, D);      // shaft bottom
    strip4(A, I0, B, I1);    // shaft sides
    strip4(B, I1, D, I3);
    strip4(C, D, I2, I3);
    strip4(A, C, I0, I2);
    strip4(E, F, G, H);      // head base
    corner(G);               // three sides of the head
    corner(H);
    corner(T);
    corner(F);
    corner(E);
    EndPrimitive();
    corner(T);               // its fourth side
    corner(E);
    corner(G);
    EndPrimitive();
}
)";

}  // namespace glsl

namespace plenx {
namespace opengl {

namespace {

const char* const CTOR_TEXT =
    "plenx::opengl::vector_field_impl::vector_field_impl(const uint, const "
    "plenx::dtype, const int)";

ProgramSource arrowSource(const int dimensions, const bool perVertex) {
    const std::string head =
        perVertex ? "#version 330\n#define PER_VERTEX\n" : "#version 330\n";
    return {head + glsl::vector_field_vs,
            perVertex ? glsl::histogram_fs : glsl::flat_color_fs,
            head + glsl::arrow_gs_head +
                (dimensions == 2 ? glsl::vector_field2d_gs
                                 : glsl::vector_field_gs)};
}

// The plain program colours every arrow with the field's colour, built in;
// the per-vertex one reads the colour and alpha buffers.
ProgramPair makeArrowPrograms(const int dimensions) {
    return ProgramPair(arrowSource(dimensions, false),
                       arrowSource(dimensions, true), true);
}

}  // namespace

// Buffers ---------------------------------------------------------------------

vector_field_impl::vector_field_impl(const unsigned int numPoints,
                                     const int dataType,
                                     const int dimensions)
    : dimensions(dimensions),
      numPoints(numPoints),
      dataType(dataType),
      glType(dtype2gl(dataType)),
      arrowPrograms(makeArrowPrograms(dimensions)) {
    CheckGL("Begin vector_field_impl::vector_field_impl");
    requireContext();
    setColor(0.f, 1.f, 0.f, 1.f);
    checkElementType(PN_SITE(CTOR_TEXT), 1, dataType);

    const size_t n = numPoints;
    const size_t components = static_cast<size_t>(dimensions) * n;
    const size_t vertexBytes = components * bytesPerComponent(glType);
    const size_t colorBytes = 3 * n * sizeof(float);
    const size_t alphaBytes = n * sizeof(float);
    const size_t directionBytes = components * sizeof(float);
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, vertexBytes);
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, colorBytes);
    checkBufferSize(PN_SITE(CTOR_TEXT), 0, directionBytes);

    // The program a new field draws with; the per-vertex one waits until a
    // per-vertex buffer is asked for.
    arrowProgram();

    // Positions and directions are always read; the colour and alpha
    // buffers are made when their ids are asked for.
    vbo = createBuffer(GL_ARRAY_BUFFER, vertexBytes, GL_DYNAMIC_DRAW);
    dbo = createBuffer(GL_ARRAY_BUFFER, directionBytes, GL_DYNAMIC_DRAW);
    vboSize = vertexBytes;
    dboSize = directionBytes;
    cboSize = colorBytes;
    aboSize = alphaBytes;
    CheckGL("End vector_field_impl::vector_field_impl");
}

// Vertex arrays ---------------------------------------------------------------

void vector_field_impl::bindResources(const int windowId) {
    vaoMap.bind(windowId, [this] {
        pointAttribute(glsl::POINT_LOC, vbo, dimensions, glType);
        pointAttribute(glsl::DIRECTION_LOC, dbo, dimensions, GL_FLOAT);
        pointAttribute(glsl::COLOR_LOC, cbo, 3, GL_FLOAT);
        pointAttribute(glsl::ALPHA_LOC, abo, 1, GL_FLOAT);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    });
}

// Render steps ----------------------------------------------------------------

const RenderProgram& vector_field_impl::arrowProgram() {
    return arrowPrograms.get(perVertexColors || perVertexAlphas, color);
}

glm::mat4 vector_field_impl::computeModelMatrix() const {
    return MODEL * dataMapping(limits, 3).scaling;
}

glm::vec3 vector_field_impl::dataOrigin() const {
    return dataMapping(limits, dimensions).origin;
}

glm::mat4 vector_field_impl::computeViewMatrix(const glm::mat4& view,
                                               const glm::mat4& orient) const {
    return view * orient;
}

// 3D arrows are drawn with back faces culled. Their strips are wound
// counter-clockwise seen from outside in the arrow's frame, which is turned
// (never mirrored) onto the direction, and the arrow is built after the
// limits are mapped: limits given high to low move and turn arrows but do
// not turn them inside out. So every face shows from the side it is seen
// from, and a translucent arrow blends its near faces only.
void vector_field_impl::render(const int windowId, const int x, const int y,
                               const int width, const int height,
                               const glm::mat4& view, const glm::mat4& orient) {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    CheckGL("Begin vector_field_impl::render");
    requireContext();
    const BlendScope blending(perVertexAlphas);

    const glm::mat4 model = computeModelMatrix();
    const glm::mat4 transform = computeViewMatrix(view, orient);

    const RenderProgram& arrows = arrowProgram();
    arrows.program.bind();
    glUniformMatrix4fv(arrows.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniform3fv(arrows.origin, 1, glm::value_ptr(dataOrigin()));
    glUniformMatrix4fv(arrows.transform, 1, GL_FALSE,
                       glm::value_ptr(transform));
    glUniform4fv(arrows.color, 1, color);
    if (arrows.perVertex) {
        glUniform1i(arrows.perVertexColors, perVertexColors);
        glUniform1i(arrows.perVertexAlphas, perVertexAlphas);
    }
    {
        const CapabilityScope culling(GL_CULL_FACE, dimensions == 3);
        bindResources(windowId);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(numPoints));
        glBindVertexArray(0);
    }
    arrows.program.unbind();
    CheckGL("End vector_field_impl::render");
}

glm::mat4 vector_field2d_impl::computeModelMatrix() const {
    return dataMapping(limits, 2).scaling;
}

glm::mat4 vector_field2d_impl::computeViewMatrix(const glm::mat4& view,
                                                 const glm::mat4& orient) const {
    (void)orient;
    return view;
}

}  // namespace opengl
}  // namespace plenx
