/*
 * Each function forwards to the plenx C call of like name, turning its int arguments into the
 * enumeration types with plain C casts, so any int, listed or not, reaches the library. The two
 * getters go the other way and hand back the enumeration they read as an int. Every function
 * returns the library's error code unchanged.
 */
#include "enum_values.h"

/* colorMap is cast unchecked, so pn_set_window_colormap alone decides whether the value is
   accepted. */
pn_err setColorMapValue(pn_window window, int colorMap) {
    return pn_set_window_colormap(window, (pn_color_map)colorMap);
}

/* format and type are cast separately, so a test can make one of them out of range while keeping
   the other valid. */
pn_err createImageOf(pn_image* out, unsigned width, unsigned height,
                     int format, int type) {
    return pn_create_image(out, width, height, (pn_channel_format)format,
                           (pn_dtype)type);
}

pn_err addImageOf(pn_image* out, pn_chart chart, unsigned width,
                  unsigned height, int format, int type) {
    return pn_add_image_to_chart(out, chart, width, height,
                                 (pn_channel_format)format, (pn_dtype)type);
}

pn_err createHistogramOf(pn_histogram* out, unsigned bins, int type) {
    return pn_create_histogram(out, bins, (pn_dtype)type);
}

pn_err addHistogramOf(pn_histogram* out, pn_chart chart, unsigned bins,
                      int type) {
    return pn_add_histogram_to_chart(out, chart, bins, (pn_dtype)type);
}

/* Only this call and createVectorFieldOf take a chart type; the add variants pass a chart handle
   instead. */
pn_err createPlotOf(pn_plot* out, unsigned points, int type, int chartType,
                    int plotType, int markerType) {
    return pn_create_plot(out, points, (pn_dtype)type,
                          (pn_chart_type)chartType, (pn_plot_type)plotType,
                          (pn_marker_type)markerType);
}

pn_err addPlotOf(pn_plot* out, pn_chart chart, unsigned points, int type,
                 int plotType, int markerType) {
    return pn_add_plot_to_chart(out, chart, points, (pn_dtype)type,
                                (pn_plot_type)plotType,
                                (pn_marker_type)markerType);
}

pn_err createVectorFieldOf(pn_vector_field* out, unsigned points, int type,
                           int chartType) {
    return pn_create_vector_field(out, points, (pn_dtype)type,
                                  (pn_chart_type)chartType);
}

pn_err addVectorFieldOf(pn_vector_field* out, pn_chart chart,
                        unsigned points, int type) {
    return pn_add_vector_field_to_chart(out, chart, points, (pn_dtype)type);
}

pn_err createChartOf(pn_chart* out, int chartType) {
    return pn_create_chart(out, (pn_chart_type)chartType);
}

/* The format is read into the enumeration type and widened to int here in C, so the C++ test only
   ever holds the integer. */
pn_err imageFormatValue(int* out, pn_image image) {
    pn_channel_format format;
    const pn_err code = pn_get_image_pixelformat(&format, image);
    *out = (int)format;
    return code;
}

pn_err imageTypeValue(int* out, pn_image image) {
    pn_dtype type;
    const pn_err code = pn_get_image_type(&type, image);
    *out = (int)type;
    return code;
}

/* plotType and markerType are cast as in createPlotOf, after the two point counts. */
pn_err createSurfaceOf(pn_surface* out, unsigned xPoints, unsigned yPoints,
                       int type, int plotType, int markerType) {
    return pn_create_surface(out, xPoints, yPoints, (pn_dtype)type,
                             (pn_plot_type)plotType, (pn_marker_type)markerType);
}

pn_err addSurfaceOf(pn_surface* out, pn_chart chart, unsigned xPoints,
                    unsigned yPoints, int type, int plotType, int markerType) {
    return pn_add_surface_to_chart(out, chart, xPoints, yPoints, (pn_dtype)type,
                                   (pn_plot_type)plotType,
                                   (pn_marker_type)markerType);
}
