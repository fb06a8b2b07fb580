#pragma once

// The eleven built-in colour maps as uniform buffers of RGBA float entries.

#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <plenx.h>

namespace plenx {
namespace opengl {

class colormap_impl {
  public:
    /// Uploads every map into the current context.
    colormap_impl();
    ~colormap_impl();
    colormap_impl(const colormap_impl&) = delete;
    colormap_impl& operator=(const colormap_impl&) = delete;

    /// Uniform buffer and entry count of a map (a pn_color_map value, or
    /// any other a caller passed); values outside 1 to 10 select the
    /// default map.
    GLuint cmapUniformBufferId(int cmap) const;
    GLuint cmapLength(int cmap) const;

  private:
    static constexpr int slotCount = 11;

    GLuint cmapLengths[slotCount] = {};
    GLBuffer buffers[slotCount];
};

}  // namespace opengl
}  // namespace plenx
