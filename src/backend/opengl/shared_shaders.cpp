#include <backend/opengl/shared_shaders.hpp>

namespace glsl {

namespace {

// The chart's box in data coordinates, "minmaxs", as six clip distances of
// the untransformed point: with GL_CLIP_DISTANCE0 to 5 on, the primitives
// are cut at the box's faces before they are rasterised. Also gives the
// point's height in the box: 0 at zmax, 1 at zmin.
const std::string box_clip = R"(
uniform vec2 minmaxs[3];
float clipToBox(vec3 p) {
    gl_ClipDistance[0] = p.x - minmaxs[0].x;
    gl_ClipDistance[1] = minmaxs[0].y - p.x;
    gl_ClipDistance[2] = p.y - minmaxs[1].x;
    gl_ClipDistance[3] = minmaxs[1].y - p.y;
    gl_ClipDistance[4] = p.z - minmaxs[2].x;
    gl_ClipDistance[5] = minmaxs[2].y - p.z;
    return (minmaxs[2].y - p.z) / (minmaxs[2].y - minmaxs[2].x);
}
)";

// Where the vertex shaders put a point: its offset from "dataOrigin",
// exact for points near it, then "transform". (A float matrix taking the
// point itself would round points of a narrow range far from zero
// together.)
std::string placedPoint(const int dimensions) {
    const char* const offset = dimensions == 2
                                   ? "vec4(point.xy - dataOrigin.xy, 0, 1)"
                                   : "vec4(point.xyz - dataOrigin, 1)";
    return std::string("    gl_Position = transform * ") + offset + ";\n";
}

// The per-vertex shader of points in 2 or 3 dimensions. With `boxClip`
// (3 dimensions) it also passes on the point's height in the chart's box
// and writes the box's clip distances.
std::string pointVertexShader(const int dimensions, const bool boxClip) {
    std::string source = "#version 330\n";
    source += dimensions == 2 ? "layout(location = 0) in vec2 point;\n"
                              : "layout(location = 0) in vec3 point;\n";
    source += R"(layout(location = 1) in vec3 color;
layout(location = 2) in float alpha;
layout(location = 3) in float pointsize;
uniform mat4 transform;
uniform vec3 dataOrigin;
uniform bool isPVROn;
uniform float psize;
)";
    if (boxClip) source += "out float height;\n";
    source += "out vec4 pervcol;\n";
    if (boxClip) source += box_clip + "\n";
    source += "void main(void) {\n";
    if (boxClip) source += "    height = clipToBox(point);\n";
    source += "    pervcol = vec4(color, alpha);\n";
    source += placedPoint(dimensions);
    source += "    gl_PointSize = isPVROn ? pointsize : psize;\n}\n";
    return source;
}

}  // namespace

const std::string marker2d_vs = pointVertexShader(2, false);

const std::string marker3d_vs = pointVertexShader(3, false);

const std::string plot3_vs = pointVertexShader(3, true);

const std::string histogram_fs = R"(#version 330
uniform bool isPVCOn;
uniform bool isPVAOn;
uniform vec4 barColor;
in vec4 pervcol;
out vec4 outputColor;
void main(void) {
    vec3 rgb = isPVCOn ? pervcol.rgb : barColor.rgb;
    float a = isPVAOn ? pervcol.a : 1.0;
    outputColor = vec4(rgb, a);
}
)";

const std::string single_color_fs = R"(#version 330
uniform vec4 barColor;
out vec4 outputColor;
void main(void) {
    outputColor = vec4(barColor.rgb, 1.0);
}
)";

const std::string flat_color_fs = R"(#version 330
#ifndef COLOUR_CONSTANT
flat in vec4 flatColor;
#define COLOUR_CONSTANT flatColor
#endif
out vec4 outputColor;
void main(void) {
    outputColor = COLOUR_CONSTANT;
}
)";

namespace {

// The hue on the colour circle of a height from 0 to 1: red at both ends.
const char* const hue_to_rgb = R"(
vec3 hueToRgb(float h) {
    vec3 k = vec3(1.0, 2.0 / 3.0, 1.0 / 3.0);
    return clamp(abs(fract(vec3(h) + k) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
}
)";

}  // namespace

const std::string plot3_fs = std::string(R"(#version 330
uniform bool isPVCOn;
uniform bool isPVAOn;
in float height;
in vec4 pervcol;
out vec4 outputColor;
)") + hue_to_rgb + R"(
void main(void) {
    float a = isPVAOn ? pervcol.a : 1.0;
    vec3 rgb = isPVCOn ? pervcol.rgb : hueToRgb(height);
    outputColor = vec4(rgb, a);
}
)";

const std::string plain_plot3_vs = R"(#version 330
layout(location = 0) in vec3 point;
uniform mat4 transform;
uniform vec3 dataOrigin;
out float height;
)" + box_clip + R"(
void main(void) {
    height = clipToBox(point);
    gl_Position = transform * vec4(point.xyz - dataOrigin, 1);
}
)";

const std::string plain_plot3_fs = std::string(R"(#version 330
in float height;
out vec4 outputColor;
)") + hue_to_rgb + R"(
void main(void) {
    outputColor = vec4(hueToRgb(height), 1.0);
}
)";

namespace {

// What each marker shape keeps of its sprite, by type: an expression in the
// sprite point (x, y), its offset from the centre (dx, dy) and that
// offset's length `dist`. Types without an entry keep the whole sprite.
const char* const MARKER_TESTS[] = {
    "true",                                                // 0
    "dist < 0.1",                                          // 1
    "dist < 0.5",                                          // 2
    "true",                                                // 3
    "2.0 * (x - 0.25) - (y + 0.5) < 0.0 &&\n"
    "               2.0 * (x - 0.25) + (y + 0.5) > 1.0",   // 4
    "abs(dx + dy) < 0.13 || abs(dx - dy) < 0.13",          // 5
    "abs(dx) < 0.07 || abs(dy) < 0.07",                    // 6
    "abs(dx + dy) < 0.07 || abs(dx - dy) < 0.07 ||\n"
    "               abs(dx) < 0.07 || abs(dy) < 0.07",     // 7
};
constexpr int MARKER_TYPES =
    static_cast<int>(sizeof(MARKER_TESTS) / sizeof(MARKER_TESTS[0]));

// The sprite point's coordinates, as the tests name them. gl_PointCoord
// has its origin at the sprite's upper-left corner, y down.
const char* const MARKER_COORDINATES = R"(
    float x = p.x;
    float y = p.y;
    float dx = x - 0.5;
    float dy = y - 0.5;
    float dist = sqrt(dx * dx + dy * dy);
)";

// Whether the marker shape `type` (a uniform) covers the sprite point p.
std::string markerShapeOfUniform() {
    std::string source = "\nbool markerCovers(int type, vec2 p) {";
    source += MARKER_COORDINATES;
    source += "    bool keep = true;\n    switch (type) {\n";
    for (int type = 1; type < MARKER_TYPES; ++type) {
        source += "        case " + std::to_string(type) + ": keep = " +
                  MARKER_TESTS[type] + "; break;\n";
    }
    source += "        default: keep = true; break;\n    }\n    return keep;\n}\n";
    return source;
}

// Whether the shape `type`, built in, covers the sprite point p: its test
// alone, with no switch for the compiler to leave behind (drawing markers
// is mostly running this test).
std::string markerShapeOf(const int type) {
    const char* const test =
        type >= 0 && type < MARKER_TYPES ? MARKER_TESTS[type] : "true";
    return std::string("\nbool markerCovers(vec2 p) {") + MARKER_COORDINATES +
           "    return " + test + ";\n}\n";
}

const std::string marker_head = R"(#version 330
uniform bool isPVCOn;
uniform bool isPVAOn;
uniform vec4 marker_color;
in vec4 pervcol;
out vec4 outputColor;
)";

// The marker's fragment: `covers` the call of the shape's test.
std::string markerMain(const std::string& covers) {
    return R"(void main(void) {
    if (!)" + covers + R"() discard;
    vec3 rgb = isPVCOn ? pervcol.rgb : marker_color.rgb;
    float a = isPVAOn ? pervcol.a : 1.0;
    outputColor = vec4(rgb, a);
}
)";
}

}  // namespace

const std::string marker_fs = marker_head + "uniform int marker_type;\n" +
                              markerShapeOfUniform() +
                              markerMain("markerCovers(marker_type, gl_PointCoord)");

std::string plainPointVertexShader(const int dimensions, const bool pointSize) {
    std::string source = "#version 330\n";
    source += dimensions == 2 ? "layout(location = 0) in vec2 point;\n"
                              : "layout(location = 0) in vec3 point;\n";
    source += "uniform mat4 transform;\n";
    source += "uniform vec3 dataOrigin;\n";
    if (pointSize) {
        // The marker colour is passed on from every point, unless it is
        // built into the fragment stage: fragments read it more cheaply
        // from there than from a uniform, and a point has many fragments.
        source += "uniform float psize;\n";
        source += "#ifndef COLOUR_CONSTANT\n";
        source += "uniform vec4 marker_color;\n";
        source += "flat out vec4 flatColor;\n";
        source += "#endif\n";
    }
    source += "void main(void) {\n";
    source += placedPoint(dimensions);
    if (pointSize) {
        source += "    gl_PointSize = psize;\n";
        source += "#ifndef COLOUR_CONSTANT\n";
        source += "    flatColor = vec4(marker_color.rgb, 1.0);\n";
        source += "#endif\n";
    }
    source += "}\n";
    return source;
}

std::string markerShader(const int type) {
    return marker_head + markerShapeOf(type) +
           markerMain("markerCovers(gl_PointCoord)");
}

std::string plainMarkerShader(const int type) {
    return R"(#version 330
#ifndef COLOUR_CONSTANT
flat in vec4 flatColor;
#define COLOUR_CONSTANT flatColor
#endif
out vec4 outputColor;
)" + markerShapeOf(type) +
           R"(void main(void) {
    if (!markerCovers(gl_PointCoord)) discard;
    outputColor = COLOUR_CONSTANT;
}
)";
}

}  // namespace glsl
