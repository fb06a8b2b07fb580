#pragma once

// n bins drawn as vertical bars, one instanced quad per bin, splitting the
// chart's [-1, 1] square into n equal columns that rise from its bottom edge
// in proportion to the chart's y maximum.

#include <backend/opengl/abstract_renderable.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>
#include <backend/opengl/renderable_kit.hpp>

#include <plenx.hpp>

#include <memory>

namespace plenx {
namespace opengl {

class histogram_impl : public AbstractRenderable {
  public:
    /// Needs a current context. Refuses char bins with TypeError (1002) and
    /// buffers above 4 GiB - 1 bytes with DimensionError (1001).
    /// The element type is a pn_dtype value or any other int (drawn as
    /// float).
    histogram_impl(const unsigned int numBins, const int dataType);
    ~histogram_impl() override;

    void render(const int windowId, const int x, const int y,
                const int width, const int height, const glm::mat4& view,
                const glm::mat4& orient) override;

    /// Binds the vertex array object of the window, making it first.
    void bindResources(const int windowId);

    unsigned int bins() const { return numBins; }
    int binType() const { return dataType; }

  private:
    int dataType;
    GLenum glType;
    unsigned int numBins;
    /// The program of this frame: the plain one while every bar takes the
    /// histogram's colour, else the per-bar one.
    const RenderProgram& currentProgram();

    ProgramPair barPrograms;
};

}  // namespace opengl
}  // namespace plenx
