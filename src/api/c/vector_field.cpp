/*
 * C entry points for vector fields behind pn_vector_field handles. Creation takes a point count, a
 * data type and a chart type. The other calls set color and legend and report the vertex, color,
 * alpha and direction buffers with their byte sizes. Each body runs in guard after its non-null
 * checks; fieldOf finds the backend vector_field_impl, and low32 narrows size_t sizes to the
 * unsigned int of the C interface.
 */
#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/vector_field.hpp>

#include <plenx.h>

using namespace plenx;

namespace {

const std::shared_ptr<opengl::vector_field_impl>& fieldOf(
    const pn_vector_field field) {
    // One lookup from handle to impl(), shared by every entry point below.
    return getVectorField(field)->impl();
}

// Sizes are at most 4 GiB - 1 bytes: larger fields are refused at creation.
unsigned int low32(const size_t bytes) {
    // The value is kept for sizes below 2^32, so a 12-byte direction buffer reports 12.
    return static_cast<unsigned int>(bytes);
}

}  // namespace

pn_err pn_create_vector_field(pn_vector_field* out,
                              const unsigned int numPoints,
                              const pn_dtype type,
                              const pn_chart_type chartType) {
    // Unlike pn_create_plot, the arguments reach the constructor in their C order, with type and
    // chartType converted through enumValue.
    return guard({PN_NONNULL(0, out)}, [&] {
        *out = getHandle(new common::VectorField(
            numPoints, enumValue(type), enumValue(chartType)));
    });
}

pn_err pn_destroy_vector_field(pn_vector_field field) {
    // No argument check is listed, so the handle goes to getVectorField and delete as given.
    return guard([&] { delete getVectorField(field); });
}

pn_err pn_set_vector_field_color(pn_vector_field field, const float red,
                                 const float green, const float blue,
                                 const float alpha) {
    // The four components go to setColor as given, with no clamping at this level.
    return guard({PN_NONNULL(0, field)},
                 [&] { fieldOf(field)->setColor(red, green, blue, alpha); });
}

pn_err pn_set_vector_field_legend(pn_vector_field field, const char* legend) {
    return guard({PN_NONNULL(0, field)},
                 [&] { fieldOf(field)->setLegend(legend); });
}

pn_err pn_get_vector_field_vertex_buffer(unsigned int* out,
                                         const pn_vector_field field) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, field)},
                 [&] { *out = fieldOf(field)->vertices(); });
}

pn_err pn_get_vector_field_color_buffer(unsigned int* out,
                                        const pn_vector_field field) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, field)},
                 [&] { *out = fieldOf(field)->colors(); });
}

pn_err pn_get_vector_field_alpha_buffer(unsigned int* out,
                                        const pn_vector_field field) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, field)},
                 [&] { *out = fieldOf(field)->alphas(); });
}

pn_err pn_get_vector_field_direction_buffer(unsigned int* out,
                                            const pn_vector_field field) {
    // Of the renderables in these C files, only vector fields have a direction buffer; it is
    // reported by directions().
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, field)},
                 [&] { *out = fieldOf(field)->directions(); });
}

pn_err pn_get_vector_field_vertex_buffer_size(unsigned int* out,
                                              const pn_vector_field field) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, field)},
                 [&] { *out = low32(fieldOf(field)->verticesSize()); });
}

pn_err pn_get_vector_field_color_buffer_size(unsigned int* out,
                                             const pn_vector_field field) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, field)},
                 [&] { *out = low32(fieldOf(field)->colorsSize()); });
}

pn_err pn_get_vector_field_alpha_buffer_size(unsigned int* out,
                                             const pn_vector_field field) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, field)},
                 [&] { *out = low32(fieldOf(field)->alphasSize()); });
}

pn_err pn_get_vector_field_direction_buffer_size(unsigned int* out,
                                                 const pn_vector_field field) {
    // Its size comes from directionsSize() and is narrowed by low32 like the other three sizes.
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, field)},
                 [&] { *out = low32(fieldOf(field)->directionsSize()); });
}
