#pragma once

// The wrapper behind a pn_plot handle: a 2D plot for 2D charts, a 3D plot
// for every other chart type. Element, plot, marker and chart types are
// taken as integers: C callers may pass any value.

#include <backend/handle.hpp>
#include <backend/opengl/plot_impl.hpp>

#include <plenx.h>

#include <memory>

namespace plenx {
namespace common {

class Plot {
  public:
    Plot(const unsigned int numPoints, const int type,
         const int plotType, const int markerType, const int chartType)
        : plot(chartType == PN_CHART_2D
                   ? std::shared_ptr<opengl::plot_impl>(
                         std::make_shared<opengl::plot2d_impl>(
                             numPoints, type, plotType, markerType))
                   : std::make_shared<opengl::plot_impl>(
                         numPoints, type, plotType, markerType, 3)) {}

    /// A second wrapper of the plot behind `handle`.
    explicit Plot(const pn_plot handle) : plot(getPlot(handle)->impl()) {}

    const std::shared_ptr<opengl::plot_impl>& impl() const { return plot; }

  private:
    std::shared_ptr<opengl::plot_impl> plot;
};

}  // namespace common
}  // namespace plenx
