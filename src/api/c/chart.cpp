#include <api/c/frame.hpp>
#include <backend/chart.hpp>
#include <backend/err_common.hpp>
#include <backend/handle.hpp>
#include <backend/histogram.hpp>
#include <backend/image.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>
#include <backend/plot.hpp>
#include <backend/window.hpp>

#include <plenx.h>

#include <memory>

using namespace plenx;

namespace {

// Makes the renderable's wrapper, hands the chart its own reference and only
// then gives the caller the handle: a failure leaves nothing behind.
template <typename Wrapper, typename Handle>
void addToChart(Handle* out, const pn_chart chart,
                std::unique_ptr<Wrapper> wrapper) {
    getChart(chart)->impl()->addRenderable(wrapper->impl());
    *out = getHandle(wrapper.release());
}

}  // namespace

pn_err pn_create_chart(pn_chart* out, const pn_chart_type chartType) {
    return capi::guard([&] {
        auto chart =
            std::make_unique<common::Chart>(capi::enumValue(chartType));
        *out = getHandle(chart.release());
    });
}

pn_err pn_destroy_chart(pn_chart chart) {
    return capi::guard([&] { delete getChart(chart); });
}

pn_err pn_set_chart_axes_titles(pn_chart chart, const char* xTitle,
                                const char* yTitle, const char* zTitle) {
    return capi::guard([&] {
        getChart(chart)->impl()->setAxesTitles(xTitle, yTitle, zTitle);
    });
}

pn_err pn_set_chart_axes_limits(pn_chart chart, const float xmin,
                                const float xmax, const float ymin,
                                const float ymax, const float zmin,
                                const float zmax) {
    return capi::guard([&] {
        getChart(chart)->impl()->setAxesLimits(xmin, xmax, ymin, ymax, zmin,
                                               zmax);
    });
}

pn_err pn_get_chart_axes_limits(float* xmin, float* xmax, float* ymin,
                                float* ymax, float* zmin, float* zmax,
                                const pn_chart chart) {
    return capi::guard([&] {
        float limits[6];
        getChart(chart)->impl()->getAxesLimits(&limits[0], &limits[1],
                                               &limits[2], &limits[3],
                                               &limits[4], &limits[5]);
        float* outs[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
        for (int i = 0; i < 6; ++i) {
            if (outs[i]) *outs[i] = limits[i];
        }
    });
}

pn_err pn_set_chart_legend_position(pn_chart chart, const float x,
                                    const float y) {
    return capi::guard(
        [&] { getChart(chart)->impl()->setLegendPosition(x, y); });
}

pn_err pn_add_plot_to_chart(pn_plot* out, pn_chart chart,
                            const unsigned int numPoints, const pn_dtype type,
                            const pn_plot_type plotType,
                            const pn_marker_type markerType) {
    return capi::guard([&] {
        // The plot takes the chart's number of dimensions.
        const int ctype = getChart(chart)->chartType() == PN_CHART_2D
                              ? PN_CHART_2D
                              : PN_CHART_3D;
        addToChart(out, chart,
                   std::make_unique<common::Plot>(
                       numPoints, static_cast<plenx::dtype>(type),
                       capi::enumValue(plotType), capi::enumValue(markerType),
                       ctype));
    });
}

pn_err pn_render_chart(const pn_window window, const pn_chart chart,
                       const int x, const int y, const int width,
                       const int height) {
    return capi::guard([&] {
        opengl::requireContext();
        opengl::glViewport(x, y, width, height);
        getChart(chart)->impl()->render(getWindow(window)->impl()->getID(), x,
                                        y, width, height, opengl::IDENTITY,
                                        opengl::IDENTITY);
    });
}

pn_err pn_add_image_to_chart(pn_image* out, pn_chart chart,
                             const unsigned int width,
                             const unsigned int height,
                             const pn_channel_format format,
                             const pn_dtype type) {
    return capi::guard([&] {
        addToChart(out, chart,
                   std::make_unique<common::Image>(
                       width, height, format, static_cast<plenx::dtype>(type)));
    });
}

pn_err pn_add_histogram_to_chart(pn_histogram* out, pn_chart chart,
                                 const unsigned int nbins,
                                 const pn_dtype type) {
    return capi::guard([&] {
        if (getChart(chart)->chartType() != PN_CHART_2D) {
            PN_THROW_ARG("pn_err pn_add_histogram_to_chart(pn_histogram *, "
                         "pn_chart, const unsigned int, const pn_dtype)",
                         5, "chrt->chartType() == PN_CHART_2D");
        }
        addToChart(out, chart,
                   std::make_unique<common::Histogram>(
                       nbins, static_cast<plenx::dtype>(type)));
    });
}
