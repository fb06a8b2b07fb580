/*
 * C entry points for plots behind pn_plot handles, covering creation, color, legend and marker
 * size, plus the handles and byte sizes of the vertex, color, alpha and radii buffers. Each body
 * runs in guard after its non-null checks. plotOf turns a handle into the backend plot_impl, and
 * low32 narrows its size_t sizes to the unsigned int the C interface reports.
 */
#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/plot.hpp>

#include <plenx.h>

using namespace plenx;

namespace {

// Every setter and getter below goes through this one lookup of the handle's impl().
const std::shared_ptr<opengl::plot_impl>& plotOf(const pn_plot plot) {
    return getPlot(plot)->impl();
}

// Sizes are at most 4 GiB - 1 bytes: larger plots are refused at creation.
unsigned int low32(const size_t bytes) {
    // For any size below 2^32 the value is kept, so a buffer of 4096 bytes reports 4096.
    return static_cast<unsigned int>(bytes);
}

}  // namespace

pn_err pn_create_plot(pn_plot* out, const unsigned int numPoints,
                      const pn_dtype type, const pn_chart_type chartType,
                      const pn_plot_type plotType,
                      const pn_marker_type markerType) {
    // The chart type is the third C argument but the last constructor argument, so plotType and
    // markerType move ahead of it.
    return guard({PN_NONNULL(0, out)}, [&] {
        *out = getHandle(new common::Plot(
            numPoints, enumValue(type), enumValue(plotType),
            enumValue(markerType), enumValue(chartType)));
    });
}

pn_err pn_destroy_plot(pn_plot plot) {
    // No argument check is listed, so the handle goes to getPlot and delete as given.
    return guard([&] { delete getPlot(plot); });
}

pn_err pn_set_plot_color(pn_plot plot, const float red, const float green,
                         const float blue, const float alpha) {
    return guard({PN_NONNULL(0, plot)},
                 [&] { plotOf(plot)->setColor(red, green, blue, alpha); });
}

pn_err pn_set_plot_legend(pn_plot plot, const char* legend) {
    return guard({PN_NONNULL(0, plot)},
                 [&] { plotOf(plot)->setLegend(legend); });
}

pn_err pn_set_plot_marker_size(pn_plot plot, const float markerSize) {
    return guard({PN_NONNULL(0, plot)},
                 [&] { plotOf(plot)->setMarkerSize(markerSize); });
}

pn_err pn_get_plot_vertex_buffer(unsigned int* out, const pn_plot plot) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
                 [&] { *out = plotOf(plot)->vertices(); });
}

pn_err pn_get_plot_color_buffer(unsigned int* out, const pn_plot plot) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
                 [&] { *out = plotOf(plot)->colors(); });
}

pn_err pn_get_plot_alpha_buffer(unsigned int* out, const pn_plot plot) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
                 [&] { *out = plotOf(plot)->alphas(); });
}

pn_err pn_get_plot_radii_buffer(unsigned int* out, const pn_plot plot) {
    // The radii buffer is the one reported by markers(), and its size below comes from
    // markersSizes().
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
                 [&] { *out = plotOf(plot)->markers(); });
}

pn_err pn_get_plot_vertex_buffer_size(unsigned int* out, const pn_plot plot) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
                 [&] { *out = low32(plotOf(plot)->verticesSize()); });
}

pn_err pn_get_plot_color_buffer_size(unsigned int* out, const pn_plot plot) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
                 [&] { *out = low32(plotOf(plot)->colorsSize()); });
}

pn_err pn_get_plot_alpha_buffer_size(unsigned int* out, const pn_plot plot) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
                 [&] { *out = low32(plotOf(plot)->alphasSize()); });
}

pn_err pn_get_plot_radii_buffer_size(unsigned int* out, const pn_plot plot) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
                 [&] { *out = low32(plotOf(plot)->markersSizes()); });
}
