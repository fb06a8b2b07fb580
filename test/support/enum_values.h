/* Calls of the C interface with enumeration values that C allows but the
 * enumerations do not list (any int), made from C: a C++ test cannot make
 * or read such a value without undefined behaviour of its own. */
#ifndef PLENX_TEST_ENUM_VALUES_H
#define PLENX_TEST_ENUM_VALUES_H

#include <plenx.h>

#ifdef __cplusplus
extern "C" {
#endif

pn_err setColorMapValue(pn_window window, int colorMap);
pn_err createImageOf(pn_image* out, unsigned width, unsigned height,
                     int format, int type);
pn_err addImageOf(pn_image* out, pn_chart chart, unsigned width,
                  unsigned height, int format, int type);
pn_err createHistogramOf(pn_histogram* out, unsigned bins, int type);
pn_err addHistogramOf(pn_histogram* out, pn_chart chart, unsigned bins,
                      int type);
pn_err createPlotOf(pn_plot* out, unsigned points, int type, int chartType,
                    int plotType, int markerType);
pn_err addPlotOf(pn_plot* out, pn_chart chart, unsigned points, int type,
                 int plotType, int markerType);
pn_err createVectorFieldOf(pn_vector_field* out, unsigned points, int type,
                           int chartType);
pn_err addVectorFieldOf(pn_vector_field* out, pn_chart chart,
                        unsigned points, int type);
pn_err createChartOf(pn_chart* out, int chartType);
pn_err createSurfaceOf(pn_surface* out, unsigned xPoints, unsigned yPoints,
                       int type, int plotType, int markerType);
pn_err addSurfaceOf(pn_surface* out, pn_chart chart, unsigned xPoints,
                    unsigned yPoints, int type, int plotType, int markerType);

/* The image's format and element type as the integers they are. */
pn_err imageFormatValue(int* out, pn_image image);
pn_err imageTypeValue(int* out, pn_image image);

#ifdef __cplusplus
}
#endif

#endif
