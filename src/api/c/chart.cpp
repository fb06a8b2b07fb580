/*
 * Exposes charts to C. Each function runs its body inside guard, so an exception becomes the
 * returned pn_err code. Opaque handles are turned back into common::Chart objects with getChart,
 * and new objects go out as handles through getHandle. A chart is created with a type and
 * configured through impl(). It is then filled through addNew and drawn into a window region by
 * pn_render_chart.
 */
#include <backend/chart.hpp>
#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/histogram.hpp>
#include <backend/image.hpp>
#include <backend/plot.hpp>
#include <backend/surface.hpp>
#include <backend/vector_field.hpp>
#include <backend/window.hpp>

#include <plenx.h>

using namespace plenx;

// chartType is read by enumValue as a raw integer, so an out-of-range value from C reaches the
// Chart constructor as a plain int.
pn_err pn_create_chart(pn_chart* out, const pn_chart_type chartType) {
    return guard({PN_NONNULL(0, out)}, [&] {
        *out = getHandle(new common::Chart(enumValue(chartType)));
    });
}

// Unlike the other functions here, no PN_NONNULL list is given, so the handle goes straight to
// getChart and delete.
pn_err pn_destroy_chart(pn_chart chart) {
    return guard([&] { delete getChart(chart); });
}

pn_err pn_set_chart_axes_titles(pn_chart chart, const char* xTitle,
                                const char* yTitle, const char* zTitle) {
    return guard({PN_NONNULL(0, chart)}, [&] {
        getChart(chart)->impl()->setAxesTitles(xTitle, yTitle, zTitle);
    });
}

pn_err pn_set_chart_axes_limits(pn_chart chart, const float xmin,
                                const float xmax, const float ymin,
                                const float ymax, const float zmin,
                                const float zmax) {
    return guard({PN_NONNULL(0, chart)}, [&] {
        getChart(chart)->impl()->setAxesLimits(xmin, xmax, ymin, ymax, zmin,
                                               zmax);
    });
}

pn_err pn_get_chart_axes_limits(float* xmin, float* xmax, float* ymin,
                                float* ymax, float* zmin, float* zmax,
                                const pn_chart chart) {
    // The PN_NONNULL number follows the parameter position: chart is the seventh parameter, hence
    // 6. The six output pointers before it are not listed and are handed to getAxesLimits as
    // given.
    return guard({PN_NONNULL(6, chart)}, [&] {
        getChart(chart)->impl()->getAxesLimits(xmin, xmax, ymin, ymax, zmin,
                                               zmax);
    });
}

pn_err pn_set_chart_legend_position(pn_chart chart, const float x,
                                    const float y) {
    return guard({PN_NONNULL(0, chart)},
                 [&] { getChart(chart)->impl()->setLegendPosition(x, y); });
}

pn_err pn_add_image_to_chart(pn_image* out, pn_chart chart,
                             const unsigned int width,
                             const unsigned int height,
                             const pn_channel_format format,
                             const pn_dtype type) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, chart)}, [&] {
        *out = getHandle(getChart(chart)->addNew<common::Image>(
            width, height, enumValue(format), enumValue(type)));
    });
}

pn_err pn_add_histogram_to_chart(pn_histogram* out, pn_chart chart,
                                 const unsigned int nbins,
                                 const pn_dtype type) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, chart)}, [&] {
        const common::Chart* c = getChart(chart);
        // The chart-type check runs before addNew. If it throws, guard returns the code and out is
        // never written. The condition text states that histograms need PN_CHART_2D.
        c->requireHistogramChart(
            PN_SITE("pn_err pn_add_histogram_to_chart(pn_histogram *, "
                    "pn_chart, const unsigned int, const pn_dtype)"),
            "chrt->chartType() == PN_CHART_2D");
        *out = getHandle(c->addNew<common::Histogram>(
            nbins, enumValue(type)));
    });
}

pn_err pn_add_plot_to_chart(pn_plot* out, pn_chart chart,
                            const unsigned int numPoints, const pn_dtype type,
                            const pn_plot_type plotType,
                            const pn_marker_type markerType) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, chart)}, [&] {
        // No type requirement applies here; instead the chart's own type is passed on to the Plot,
        // as it is for VectorField.
        const common::Chart* c = getChart(chart);
        *out = getHandle(c->addNew<common::Plot>(
            numPoints, enumValue(type), enumValue(plotType),
            enumValue(markerType), c->chartType()));
    });
}

pn_err pn_add_surface_to_chart(pn_surface* out, pn_chart chart,
                               const unsigned int xPoints,
                               const unsigned int yPoints, const pn_dtype type,
                               const pn_plot_type plotType,
                               const pn_marker_type markerType) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, chart)}, [&] {
        const common::Chart* c = getChart(chart);
        // Surfaces require PN_CHART_3D. Because that is fixed, the chart type is not passed to
        // Surface, unlike Plot and VectorField.
        c->requireSurfaceChart(
            PN_SITE("pn_err pn_add_surface_to_chart(pn_surface *, pn_chart, "
                    "const unsigned int, const unsigned int, const pn_dtype, "
                    "const pn_plot_type, const pn_marker_type)"),
            "chrt->chartType() == PN_CHART_3D");
        *out = getHandle(c->addNew<common::Surface>(
            xPoints, yPoints, enumValue(type),
            enumValue(plotType), enumValue(markerType)));
    });
}

pn_err pn_add_vector_field_to_chart(pn_vector_field* out, pn_chart chart,
                                    const unsigned int numPoints,
                                    const pn_dtype type) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, chart)}, [&] {
        const common::Chart* c = getChart(chart);
        *out = getHandle(c->addNew<common::VectorField>(
            numPoints, enumValue(type), c->chartType()));
    });
}

pn_err pn_render_chart(const pn_window window, const pn_chart chart,
                       const int x, const int y, const int width,
                       const int height) {
    return guard({PN_NONNULL(0, window), PN_NONNULL(1, chart)}, [&] {
        // The window handle is reduced to its id; x, y, width and height pass through unchanged as
        // signed ints.
        getChart(chart)->render(getWindow(window)->id(), x, y, width, height);
    });
}
