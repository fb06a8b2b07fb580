/*
 * C entry points for surfaces behind pn_surface handles, each a grid of xPoints by yPoints that is
 * built and then configured and queried. Each body runs in guard after its non-null checks.
 * surfaceOf finds the backend surface_impl for a handle, and low32 narrows its size_t buffer sizes
 * to unsigned int. Unlike plots, surfaces are created without a chart type and expose no
 * marker-size setting or radii buffer.
 */
#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/surface.hpp>

#include <plenx.h>

using namespace plenx;

namespace {

const std::shared_ptr<opengl::surface_impl>& surfaceOf(
    const pn_surface surface) {
    // All entry points below reach the backend through this single lookup.
    return getSurface(surface)->impl();
}

// Sizes are at most 4 GiB - 1 bytes: larger grids are refused at creation.
unsigned int low32(const size_t bytes) {
    // Below 2^32 the size passes unchanged, so a 1000-byte color buffer reports 1000.
    return static_cast<unsigned int>(bytes);
}

}  // namespace

pn_err pn_create_surface(pn_surface* out, const unsigned int xPoints,
                         const unsigned int yPoints, const pn_dtype type,
                         const pn_plot_type plotType,
                         const pn_marker_type markerType) {
    // Both grid dimensions, the data type, the plot type and the marker type go to common::Surface
    // in the order received, with the three enums converted through enumValue.
    return guard({PN_NONNULL(0, out)}, [&] {
        *out = getHandle(new common::Surface(
            xPoints, yPoints, enumValue(type),
            enumValue(plotType), enumValue(markerType)));
    });
}

pn_err pn_destroy_surface(pn_surface surface) {
    // No checks are listed, so the handle reaches getSurface and delete as given.
    return guard([&] { delete getSurface(surface); });
}

pn_err pn_set_surface_color(pn_surface surface, const float red,
                            const float green, const float blue,
                            const float alpha) {
    return guard({PN_NONNULL(0, surface)}, [&] {
        surfaceOf(surface)->setColor(red, green, blue, alpha);
    });
}

pn_err pn_set_surface_legend(pn_surface surface, const char* legend) {
    return guard({PN_NONNULL(0, surface)},
                 [&] { surfaceOf(surface)->setLegend(legend); });
}

pn_err pn_get_surface_vertex_buffer(unsigned int* out,
                                    const pn_surface surface) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, surface)},
                 [&] { *out = surfaceOf(surface)->vertices(); });
}

pn_err pn_get_surface_color_buffer(unsigned int* out,
                                   const pn_surface surface) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, surface)},
                 [&] { *out = surfaceOf(surface)->colors(); });
}

pn_err pn_get_surface_alpha_buffer(unsigned int* out,
                                   const pn_surface surface) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, surface)},
                 [&] { *out = surfaceOf(surface)->alphas(); });
}

pn_err pn_get_surface_vertex_buffer_size(unsigned int* out,
                                         const pn_surface surface) {
    // Only out and surface are checked. The size comes from verticesSize() and is narrowed by
    // low32.
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, surface)},
                 [&] { *out = low32(surfaceOf(surface)->verticesSize()); });
}

pn_err pn_get_surface_color_buffer_size(unsigned int* out,
                                        const pn_surface surface) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, surface)},
                 [&] { *out = low32(surfaceOf(surface)->colorsSize()); });
}

pn_err pn_get_surface_alpha_buffer_size(unsigned int* out,
                                        const pn_surface surface) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, surface)},
                 [&] { *out = low32(surfaceOf(surface)->alphasSize()); });
}
