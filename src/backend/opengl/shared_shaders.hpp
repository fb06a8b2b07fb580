#pragma once

// Shader sources shared by several renderables (plots, histograms,
// surfaces and vector fields).
//
// Interface between the stages:
//   - vertex attributes at the fixed locations below, so that one vertex
//     array object of a renderable serves every program it draws with;
//   - the vertex shaders pass the per-vertex colour on as `vec4 pervcol`
//     (rgb from "color", a from "alpha"); plot3_vs and plain_plot3_vs
//     also pass the point's height in the chart's box as `float height`
//     (0 at zmax, 1 at zmin) and write six clip distances that cut at the
//     box from "minmaxs". Some drivers (llvmpipe among them) cut by clip
//     distances a shader writes even while GL_CLIP_DISTANCEi are off, so
//     only programs that cut at the box link these two, and every draw
//     with them sets "minmaxs"; BoxClipScope (common.hpp) turns the
//     distances on around those draws for the drivers that ask for it;
//   - every fragment shader writes `vec4 outputColor`;
//   - the vertex shaders of data points (plots, surfaces, vector fields)
//     map the point less the uniform vec3 "dataOrigin", in data
//     coordinates (DataMapping, renderable_kit.hpp); clip distances and
//     heights take the point as it is.
// A vertex shader of another renderable that feeds histogram_fs or
// marker_fs declares `out vec4 pervcol;`.
//
// Each program comes in two variants: the per-vertex one, which reads the
// colour and alpha buffers and has switches for them, and the plain one,
// which draws what the per-vertex one draws with its switches off, without
// reading those buffers. Plain programs whose primitives have many
// fragments each pass their one colour on from the vertices as
// `flat vec4 flatColor`, which fragments read more cheaply than a uniform.

#include <string>

namespace glsl {

/// Attribute locations of the stage interface.
constexpr unsigned POINT_LOC = 0;  ///< the point, 2 or 3 components
constexpr unsigned COLOR_LOC = 1;  ///< per-vertex colour, vec3
constexpr unsigned ALPHA_LOC = 2;  ///< per-vertex alpha, float
/// One more float per point: a plot's marker size, a histogram's bin value.
constexpr unsigned VALUE_LOC = 3;
/// A vector field's direction, 2 or 3 floats per point. Apart from
/// VALUE_LOC so that a 2- or 3-component attribute never stands where
/// shaders read one float.
constexpr unsigned DIRECTION_LOC = 4;

/// 2D points: "point" vec2 less "dataOrigin" at transform x (x, y, 0, 1);
/// uniforms "transform", "dataOrigin", "isPVROn", "psize".
extern const std::string marker2d_vs;

/// 3D points: as marker2d_vs with "point" vec3. Writes no clip distances:
/// markers are not cut at the chart's box.
extern const std::string marker3d_vs;

/// 3D points: as marker3d_vs; also uniform "minmaxs" (vec2[3], the box),
/// and outputs `height` and the box's clip distances.
extern const std::string plot3_vs;

/// One colour: uniforms "isPVCOn", "isPVAOn", "barColor" (vec4). Colour
/// from pervcol.rgb or barColor.rgb, alpha from pervcol.a or 1.
extern const std::string histogram_fs;

/// histogram_fs with its switches off: "barColor" rgb, opaque.
extern const std::string single_color_fs;

/// The colour `flat in vec4 flatColor` as it comes, for programs whose
/// earlier stage passes the plain colour on: a fragment reads a colour
/// passed on more cheaply than a uniform, which pays where primitives have
/// many fragments each.
extern const std::string flat_color_fs;

/// Height colouring: the hue of `height`; uniforms "isPVCOn", "isPVAOn".
/// What lies outside the chart's box is cut away before, by the clip
/// distances of plot3_vs.
extern const std::string plot3_fs;

/// plot3_vs without per-vertex data: "point" (vec3) less "dataOrigin" at
/// "transform", with `height` and the box's clip distances from "minmaxs".
extern const std::string plain_plot3_vs;

/// plot3_fs with its switches off: the height colour inside the box, opaque.
extern const std::string plain_plot3_fs;

/// Point-sprite marker shapes: uniforms "isPVCOn", "isPVAOn",
/// "marker_type" (int), "marker_color" (vec4).
extern const std::string marker_fs;

/// The plain vertex shader of points in 2 or 3 dimensions: "point" less
/// "dataOrigin" at "transform", and with `pointSize` the sprite size
/// "psize" and the marker colour "marker_color" rgb, opaque, passed on as
/// flatColor.
std::string plainPointVertexShader(int dimensions, bool pointSize);

/// marker_fs with the shape `type` built in: its test alone.
std::string markerShader(int type);

/// markerShader with its switches off: the flatColor of
/// plainPointVertexShader with `pointSize`.
std::string plainMarkerShader(int type);

}  // namespace glsl
