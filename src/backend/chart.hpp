#pragma once

// The chart behind a pn_chart handle: its type and its backend chart.

#include <backend/err_common.hpp>
#include <backend/handle.hpp>
#include <backend/opengl/chart_impl.hpp>

#include <plenx.h>

#include <memory>

namespace plenx {
namespace common {

class Chart {
  public:
    /// A 2D or 3D chart; any other type is refused with 1003. The type is
    /// taken as an integer: C callers may pass any value.
    explicit Chart(const int cType) {
        if (cType != PN_CHART_2D && cType != PN_CHART_3D) {
            PN_THROW_ARG("plenx::common::Chart::Chart(const plenx::ChartType)",
                         0, "cType == PN_CHART_2D || cType == PN_CHART_3D");
        }
        if (cType == PN_CHART_3D) {
            PN_THROW("plenx::common::Chart::Chart(const plenx::ChartType)",
                     "3D charts are not available yet", PN_ERR_NOT_SUPPORTED);
        }
        mChartType = PN_CHART_2D;
        mChart = std::make_shared<plenx::opengl::chart2d_impl>();
    }

    /// Another wrapper of the chart behind `pOther`, sharing it.
    explicit Chart(const pn_chart pOther)
        : mChartType(getChart(pOther)->chartType()),
          mChart(getChart(pOther)->impl()) {}

    const std::shared_ptr<plenx::opengl::AbstractChart>& impl() const {
        return mChart;
    }

    pn_chart_type chartType() const { return mChartType; }

  private:
    pn_chart_type mChartType = PN_CHART_2D;
    std::shared_ptr<plenx::opengl::AbstractChart> mChart;
};

}  // namespace common
}  // namespace plenx
