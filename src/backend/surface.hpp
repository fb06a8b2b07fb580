#pragma once

// The wrapper behind a pn_surface handle: a 3D scatter of the grid points
// for PN_PLOT_SCATTER, a mesh surface for every other plot type. Element,
// plot and marker types are taken as integers: C callers may pass any value.

#include <backend/handle.hpp>
#include <backend/opengl/surface_impl.hpp>

#include <plenx.h>

#include <memory>

namespace plenx {
namespace common {

class Surface {
  public:
    Surface(const unsigned int xPoints, const unsigned int yPoints,
            const int type, const int plotType, const int markerType)
        : surface(plotType == PN_PLOT_SCATTER
                      ? std::shared_ptr<opengl::surface_impl>(
                            std::make_shared<opengl::scatter3_impl>(
                                xPoints, yPoints, type, markerType))
                      : std::make_shared<opengl::surface_impl>(
                            xPoints, yPoints, type, markerType)) {}

    /// A second wrapper of the surface behind `handle`.
    explicit Surface(const pn_surface handle)
        : surface(getSurface(handle)->impl()) {}

    const std::shared_ptr<opengl::surface_impl>& impl() const {
        return surface;
    }

  private:
    std::shared_ptr<opengl::surface_impl> surface;
};

}  // namespace common
}  // namespace plenx
