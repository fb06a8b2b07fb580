#pragma once

// The chart behind a pn_chart handle: its type and its backend chart, with
// what both interfaces do to charts: adding renderables under the rules of
// the chart type, and drawing into a viewport.

#include <backend/err_common.hpp>
#include <backend/handle.hpp>
#include <backend/opengl/chart2d_impl.hpp>
#include <backend/opengl/chart3d_impl.hpp>
#include <backend/opengl/window_impl.hpp>

#include <plenx.h>

#include <memory>
#include <utility>

namespace plenx {
namespace common {

class Chart {
  public:
    /// A 2D or 3D chart; any other type is refused with 1003. The type is
    /// taken as an integer: C callers may pass any value.
    explicit Chart(const int type) {
        if (type != PN_CHART_2D && type != PN_CHART_3D) {
            PN_THROW_ARG("plenx::common::Chart::Chart(const plenx::ChartType)",
                         0, "cType == PN_CHART_2D || cType == PN_CHART_3D");
        }
        chartKind = static_cast<pn_chart_type>(type);
        if (type == PN_CHART_3D) {
            chart = std::make_shared<opengl::chart3d_impl>();
        } else {
            chart = std::make_shared<opengl::chart2d_impl>();
        }
    }

    /// Another wrapper of the chart behind `other`, sharing it.
    explicit Chart(const pn_chart other)
        : chartKind(getChart(other)->chartType()),
          chart(getChart(other)->impl()) {}

    const std::shared_ptr<opengl::AbstractChart>& impl() const {
        return chart;
    }

    pn_chart_type chartType() const { return chartKind; }

    /// Histograms go on 2D charts only: on any other chart this throws
    /// ArgumentError (argument index 5) naming `site` and `expected`.
    void requireHistogramChart(const ThrowSite& site,
                               const char* expected) const {
        requireType(PN_CHART_2D, site, expected);
    }

    /// Surfaces go on 3D charts only, refused like requireHistogramChart.
    void requireSurfaceChart(const ThrowSite& site,
                             const char* expected) const {
        requireType(PN_CHART_3D, site, expected);
    }

    /// The chart keeps `renderable` and draws it, once per add.
    void add(const std::shared_ptr<opengl::AbstractRenderable>& renderable) const {
        chart->addRenderable(renderable);
    }

    /// Makes a new renderable wrapper from `args`, hands the chart its own
    /// reference and only then gives the wrapper to the caller: when any
    /// step fails, nothing new remains and the chart is unchanged.
    template <typename Wrapper, typename... Args>
    Wrapper* addNew(Args&&... args) const {
        auto wrapper = std::make_unique<Wrapper>(std::forward<Args>(args)...);
        add(wrapper->impl());
        return wrapper.release();
    }

    /// Draws the chart into the viewport (x, y, width, height) of the
    /// context current on this thread, which must be that of window
    /// `windowId` (see opengl::renderToViewport for what is refused).
    /// Nothing is made current, cleared or presented.
    void render(const int windowId, const int x, const int y, const int width,
                const int height) const {
        opengl::renderToViewport(*chart, windowId, x, y, width, height);
    }

  private:
    void requireType(const pn_chart_type wanted, const ThrowSite& site,
                     const char* expected) const {
        if (chartKind != wanted) {
            throw ArgumentError(site.function, site.file, site.line, 5,
                                expected);
        }
    }

    pn_chart_type chartKind = PN_CHART_2D;
    std::shared_ptr<opengl::AbstractChart> chart;
};

}  // namespace common
}  // namespace plenx
