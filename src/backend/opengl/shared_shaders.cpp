#include <backend/opengl/shared_shaders.hpp>

namespace glsl {

const std::string marker2d_vs = R"(#version 330
layout(location = 0) in vec2 point;
layout(location = 1) in vec3 color;
layout(location = 2) in float alpha;
layout(location = 3) in float pointsize;
uniform mat4 transform;
uniform bool isPVROn;
uniform float psize;
out vec4 pervcol;
void main(void) {
    pervcol = vec4(color, alpha);
    gl_Position = transform * vec4(point.xy, 0, 1);
    gl_PointSize = isPVROn ? pointsize : psize;
}
)";

const std::string plot3_vs = R"(#version 330
layout(location = 0) in vec3 point;
layout(location = 1) in vec3 color;
layout(location = 2) in float alpha;
layout(location = 3) in float pointsize;
uniform mat4 transform;
uniform bool isPVROn;
uniform float psize;
out vec4 hpoint;
out vec4 pervcol;
void main(void) {
    hpoint = vec4(point.xyz, 1);
    pervcol = vec4(color, alpha);
    gl_Position = transform * vec4(point.xyz, 1);
    gl_PointSize = isPVROn ? pointsize : psize;
}
)";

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

namespace {

// Height colouring inside the chart's box, after the declaration of
// "minmaxs". Height runs from 0 at zmax to 1 at zmin and picks a hue on the
// colour circle: red at both ends.
const std::string height_colour = R"(
vec3 hueToRgb(float h) {
    vec3 k = vec3(1.0, 2.0 / 3.0, 1.0 / 3.0);
    return clamp(abs(fract(vec3(h) + k) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
}
bool outsideBox(vec4 p) {
    bool outX = p.x < minmaxs[0].x || p.x > minmaxs[0].y;
    bool outY = p.y < minmaxs[1].x || p.y > minmaxs[1].y;
    bool outZ = p.z < minmaxs[2].x || p.z > minmaxs[2].y;
    return outX || outY || outZ;
}
vec3 heightColour(vec4 p) {
    return hueToRgb((minmaxs[2].y - p.z) / (minmaxs[2].y - minmaxs[2].x));
}
)";

}  // namespace

const std::string plot3_fs = R"(#version 330
uniform vec2 minmaxs[3];
uniform bool isPVCOn;
uniform bool isPVAOn;
in vec4 hpoint;
in vec4 pervcol;
out vec4 outputColor;
)" + height_colour + R"(
void main(void) {
    if (outsideBox(hpoint)) discard;
    float a = isPVAOn ? pervcol.a : 1.0;
    vec3 rgb = isPVCOn ? pervcol.rgb : heightColour(hpoint);
    outputColor = vec4(rgb, a);
}
)";

const std::string plain_plot3_vs = R"(#version 330
layout(location = 0) in vec3 point;
uniform mat4 transform;
out vec4 hpoint;
void main(void) {
    hpoint = vec4(point.xyz, 1);
    gl_Position = transform * vec4(point.xyz, 1);
}
)";

const std::string plain_plot3_fs = R"(#version 330
uniform vec2 minmaxs[3];
in vec4 hpoint;
out vec4 outputColor;
)" + height_colour + R"(
void main(void) {
    if (outsideBox(hpoint)) discard;
    outputColor = vec4(heightColour(hpoint), 1.0);
}
)";

namespace {

// Whether the marker shape `type` covers the sprite point p. gl_PointCoord
// has its origin at the sprite's upper-left corner, y down.
const std::string marker_shape = R"(
bool markerCovers(int type, vec2 p) {
    float x = p.x;
    float y = p.y;
    float dx = x - 0.5;
    float dy = y - 0.5;
    float dist = sqrt(dx * dx + dy * dy);
    bool keep = true;
    switch (type) {
        case 1: keep = dist < 0.1; break;
        case 2: keep = dist < 0.5; break;
        case 3: keep = true; break;
        case 4:
            keep = 2.0 * (x - 0.25) - (y + 0.5) < 0.0 &&
                   2.0 * (x - 0.25) + (y + 0.5) > 1.0;
            break;
        case 5: keep = abs(dx + dy) < 0.13 || abs(dx - dy) < 0.13; break;
        case 6: keep = abs(dx) < 0.07 || abs(dy) < 0.07; break;
        case 7:
            keep = abs(dx + dy) < 0.07 || abs(dx - dy) < 0.07 ||
                   abs(dx) < 0.07 || abs(dy) < 0.07;
            break;
        default: keep = true; break;
    }
    return keep;
}
)";

const std::string marker_head = R"(#version 330
uniform bool isPVCOn;
uniform bool isPVAOn;
uniform vec4 marker_color;
in vec4 pervcol;
out vec4 outputColor;
)";

// The marker's fragment: `type` is the shape, a uniform or a constant.
std::string markerMain(const std::string& type) {
    return R"(void main(void) {
    if (!markerCovers()" + type + R"(, gl_PointCoord)) discard;
    vec3 rgb = isPVCOn ? pervcol.rgb : marker_color.rgb;
    float a = isPVAOn ? pervcol.a : 1.0;
    outputColor = vec4(rgb, a);
}
)";
}

}  // namespace

const std::string marker_fs = marker_head + "uniform int marker_type;\n" +
                              marker_shape + markerMain("marker_type");

std::string plainPointVertexShader(const int dimensions, const bool pointSize) {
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

std::string markerShader(const int type) {
    return marker_head + marker_shape + markerMain(std::to_string(type));
}

std::string plainMarkerShader(const int type) {
    return R"(#version 330
uniform vec4 marker_color;
out vec4 outputColor;
)" + marker_shape +
           R"(void main(void) {
    if (!markerCovers()" +
           std::to_string(type) + R"(, gl_PointCoord)) discard;
    outputColor = vec4(marker_color.rgb, 1.0);
}
)";
}

}  // namespace glsl
