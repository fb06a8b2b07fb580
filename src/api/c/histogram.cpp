/*
 * C entry points that create, configure and query histograms behind opaque pn_histogram handles.
 * Each body runs inside guard, which is given the non-null checks by argument position and reports
 * the outcome as a pn_err. Creation wraps a new common::Histogram with getHandle, and every later
 * call turns the handle back with getHistogram and forwards to that object's impl(). A handle is
 * used between pn_create_histogram and pn_destroy_histogram, which deletes the object.
 */
#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/histogram.hpp>

#include <plenx.h>

using namespace plenx;

pn_err pn_create_histogram(pn_histogram* out, const unsigned int nbins,
                           const pn_dtype type) {
    // Only out is checked. nbins passes to the constructor unchanged, and type is first converted
    // to the backend enum by enumValue.
    return guard({PN_NONNULL(0, out)}, [&] {
        *out = getHandle(new common::Histogram(nbins, enumValue(type)));
    });
}

pn_err pn_destroy_histogram(pn_histogram histogram) {
    // Unlike the other entry points, this one lists no argument check, so the handle goes straight
    // to getHistogram and delete.
    return guard([&] { delete getHistogram(histogram); });
}

pn_err pn_set_histogram_color(pn_histogram histogram, const float red,
                              const float green, const float blue,
                              const float alpha) {
    return guard({PN_NONNULL(0, histogram)}, [&] {
        getHistogram(histogram)->impl()->setColor(red, green, blue, alpha);
    });
}

pn_err pn_set_histogram_legend(pn_histogram histogram, const char* legend) {
    return guard({PN_NONNULL(0, histogram)},
                 [&] { getHistogram(histogram)->impl()->setLegend(legend); });
}

pn_err pn_get_histogram_vertex_buffer(unsigned int* out,
                                      const pn_histogram histogram) {
    // Index 0 is out and index 1 is the histogram, matching their places in the parameter list.
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, histogram)},
                 [&] { *out = getHistogram(histogram)->impl()->vertices(); });
}

pn_err pn_get_histogram_color_buffer(unsigned int* out,
                                     const pn_histogram histogram) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, histogram)},
                 [&] { *out = getHistogram(histogram)->impl()->colors(); });
}

pn_err pn_get_histogram_alpha_buffer(unsigned int* out,
                                     const pn_histogram histogram) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, histogram)},
                 [&] { *out = getHistogram(histogram)->impl()->alphas(); });
}

pn_err pn_get_histogram_vertex_buffer_size(unsigned int* out,
                                           const pn_histogram histogram) {
    // The size is converted to unsigned int with a plain cast rather than through a helper, so a
    // value of 4096 reports 4096.
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, histogram)}, [&] {
        *out = static_cast<unsigned int>(
            getHistogram(histogram)->impl()->verticesSize());
    });
}

pn_err pn_get_histogram_color_buffer_size(unsigned int* out,
                                          const pn_histogram histogram) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, histogram)}, [&] {
        *out = static_cast<unsigned int>(
            getHistogram(histogram)->impl()->colorsSize());
    });
}

pn_err pn_get_histogram_alpha_buffer_size(unsigned int* out,
                                          const pn_histogram histogram) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, histogram)}, [&] {
        *out = static_cast<unsigned int>(
            getHistogram(histogram)->impl()->alphasSize());
    });
}
