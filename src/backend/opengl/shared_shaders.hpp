#pragma once

// Shader sources shared by several renderables (plots, histograms, surfaces,
// vector fields). Defined in plot_impl.cpp.
//
// Interface between the stages:
//   - vertex attributes at fixed locations: 0 "point", 1 "color" (vec3),
//     2 "alpha" (float), 3 "pointsize" (float);
//   - the vertex shaders pass the per-vertex colour on as `vec4 pervcol`
//     (rgb from "color", a from "alpha"); plot3_vs also passes the
//     untransformed point as `vec4 hpoint`;
//   - every fragment shader writes `vec4 outputColor`.
// A vertex shader of another renderable that feeds histogram_fs or
// marker_fs declares `out vec4 pervcol;`.

#include <string>

namespace glsl {

/// Attribute locations of the stage interface above.
constexpr unsigned POINT_LOC = 0;
constexpr unsigned COLOR_LOC = 1;
constexpr unsigned ALPHA_LOC = 2;

/// 2D points: "point" vec2 at transform x (x, y, 0, 1); uniforms
/// "transform", "isPVROn", "psize".
extern const std::string marker2d_vs;

/// 3D points: as marker2d_vs with "point" vec3; also outputs `hpoint`.
extern const std::string plot3_vs;

/// One colour: uniforms "isPVCOn", "isPVAOn", "barColor" (vec4). Colour
/// from pervcol.rgb or barColor.rgb, alpha from pervcol.a or 1.
extern const std::string histogram_fs;

/// Height colouring inside the chart's box: uniforms "minmaxs" (vec2[3]),
/// "isPVCOn", "isPVAOn". Fragments outside the box are discarded.
extern const std::string plot3_fs;

/// Point-sprite marker shapes: uniforms "isPVCOn", "isPVAOn",
/// "marker_type" (int), "marker_color" (vec4).
extern const std::string marker_fs;

}  // namespace glsl
