#pragma once

// What the renderables (plots, histograms, surfaces and vector fields) are
// built from:
//   - the checks of their constructors, one text each;
//   - their programs, a plain and a per-vertex variant chosen by a flag;
//   - the mapping of the chart's limits onto the [-1, 1] cube (an origin
//     the shaders subtract, then a matrix), and the turn that stands data
//     z up in 3D charts.
// The attribute locations and the shared shader sources are in
// shared_shaders.hpp.

#include <backend/err_common.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>
#include <backend/opengl/shared_shaders.hpp>

#include <plenx.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace plenx {
namespace opengl {

// Checks ---------------------------------------------------------------------

/// Refuses the element type char, which renderable buffers do not hold,
/// with TypeError, code 1002, for argument `index` of `site`. The type is
/// a pn_dtype value or any other int a caller passed.
void checkElementType(const ThrowSite& site, int index, int type);

/// Refuses a buffer of 4 GiB or more, which the 32-bit size getters could
/// not report, with DimensionError, code 1001, "buffer size < 4 GiB".
void checkBufferSize(const ThrowSite& site, int index, size_t bytes);

/// a * b, saturated at SIZE_MAX (such sizes are refused anyway).
size_t saturatedProduct(size_t a, size_t b);

// Programs -------------------------------------------------------------------

/// The sources of one program; an empty geometry source means none.
struct ProgramSource {
    std::string vertex;
    std::string fragment;
    std::string geometry;
};

/// A linked program and the locations of the uniforms that renderables
/// set; -1 for the ones it does not declare.
struct RenderProgram {
    RenderProgram(const ProgramSource& source, bool perVertex);

    ShaderProgram program;
    /// Whether this is the variant that reads per-vertex colours and
    /// alphas and has switches for them.
    const bool perVertex;

    GLint transform = -1;        ///< "transform"
    GLint origin = -1;           ///< "dataOrigin"
    GLint model = -1;            ///< "modelMat"
    GLint perVertexColors = -1;  ///< "isPVCOn"
    GLint perVertexAlphas = -1;  ///< "isPVAOn"
    GLint perVertexSizes = -1;   ///< "isPVROn"
    GLint color = -1;            ///< "barColor" or "marker_color"
    GLint pointSize = -1;        ///< "psize"
    GLint range = -1;            ///< "minmaxs"
    GLint yMax = -1;             ///< "ymax"
    GLint binCount = -1;         ///< "nbins"
};

/// The two variants of one of a renderable's programs, each compiled on
/// its first use. The per-vertex one is asked for once the renderable draws
/// per-vertex data; until then the plain one is cheaper to draw with.
///
/// A pair made with `bakesColour` builds the renderable's colour into its
/// plain program as the constant COLOUR_CONSTANT (defined in every stage),
/// which the software rasteriser shades faster than a colour read from a
/// uniform or passed between stages, and builds it again when the colour
/// has changed. A renderable whose colour keeps changing stops that after
/// a few colours and draws with the plain program as written, which takes
/// the colour from its uniform.
class ProgramPair {
  public:
    ProgramPair(ProgramSource plain, ProgramSource perVertex,
                bool bakesColour = false);

    /// The per-vertex variant when `perVertex`, else the plain one; for a
    /// pair that bakes colours, the plain one drawing `colour` (rgb).
    const RenderProgram& get(bool perVertex, const float* colour = nullptr);

  private:
    /// How many plain programs with a colour built in are made before the
    /// pair keeps to the one that reads its colour.
    static constexpr int COLOURS_BUILT_IN = 4;

    /// The plain program of a pair that bakes colours, drawing `colour`.
    const RenderProgram& plainIn(const float* colour);

    ProgramSource sources[2];
    std::unique_ptr<RenderProgram> programs[2];
    const bool bakesColour;
    int coloursBuilt = 0;
    bool plainHasColour = false;
    float plainColour[3] = {0.f, 0.f, 0.f};
};

// Vertex arrays ----------------------------------------------------------------

/// Points attribute `location` of the bound vertex array at `buffer`, with
/// `components` values of `type` per vertex (per instance when `divisor` is
/// 1). A buffer not made yet leaves the attribute off: programs read it only
/// once the buffer exists, and the vertex arrays are remade then.
void pointAttribute(GLuint location, const GLBuffer& buffer, GLint components,
                    GLenum type, GLuint divisor = 0);

// Mapping --------------------------------------------------------------------

/// Where the chart's limits put data: a point p is drawn at
/// scaling x (p - origin). Each of the first `axes` axes maps [min, max] of
/// the six limits (x min, x max, y min, ...) onto [-1, 1], with its min as
/// the origin. The vertex shaders subtract the origin ("dataOrigin") before
/// they scale: exact for points near it, so that a narrow range far from
/// zero keeps its points apart, where a float matrix taking the point
/// itself would round them together. Further axes are left as they are.
struct DataMapping {
    glm::vec3 origin{0.f};
    glm::mat4 scaling{1.f};
};

/// The mapping of the limits. It is finite for any limits: equal limits
/// are only offset (min onto -1); limits that are not both finite are
/// offset so, from the finite one or from 0; a scale beyond the floats
/// (limits a few denormals apart) is the largest float.
DataMapping dataMapping(const float* limits, int axes);

/// The turn of 3D charts: data (x, y, z) becomes (y, z, x), so that the
/// data's z is the chart's vertical.
extern const glm::mat4 MODEL;

}  // namespace opengl
}  // namespace plenx
