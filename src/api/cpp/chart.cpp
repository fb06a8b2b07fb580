/*
 * C++ Chart class in which each object owns a heap wrapper reached through its pn_chart handle.
 * Every member except the destructor runs its body inside convert, with a PN_SITE text giving the
 * member's signature for any error raised. Copying and assignment give the object a fresh wrapper
 * over the other chart's backend object. The add overloads and the factories hand the chart a
 * renderable's impl(), so the chart and the caller's object reach the same backend object. The
 * histogram and surface factories also check the chart type first.
 */
#include <api/cpp/assign.hpp>
#include <api/cpp/frame.hpp>

#include <backend/chart.hpp>
#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/histogram.hpp>
#include <backend/image.hpp>
#include <backend/plot.hpp>
#include <backend/surface.hpp>
#include <backend/vector_field.hpp>
#include <backend/window.hpp>

#include <plenx.hpp>

namespace plenx {

namespace {

// Members that name themselves twice: in the conversion and in the check of
// the chart type.
constexpr const char* HISTOGRAM_TEXT =
    "plenx::Histogram plenx::Chart::histogram(const unsigned int, const dtype)";
constexpr const char* SURFACE_TEXT =
    "plenx::Surface plenx::Chart::surface(const unsigned int, const unsigned "
    "int, const dtype, const PlotType, const MarkerType)";

// Every member reaches the backend chart through this const pointer, so only const members of
// common::Chart are called on it.
const common::Chart* chartOf(const pn_chart handle) { return getChart(handle); }

}  // namespace

Chart::Chart(const ChartType chartType)
    : handle(convert(PN_SITE("plenx::Chart::Chart(const ChartType)"), [&] {
          // The C++ chart type goes to common::Chart through enumValue, and the new wrapper
          // becomes this object's handle.
          return getHandle(new common::Chart(enumValue(chartType)));
      })) {}

Chart::Chart(const Chart& other)
    : handle(convert(PN_SITE("plenx::Chart::Chart(const plenx::Chart &)"), [&] {
          // The copy builds its own wrapper from the other chart's handle, so destroying either
          // object deletes only its own wrapper.
          return getHandle(new common::Chart(other.get()));
      })) {}

Chart& Chart::operator=(const Chart& other) {
    // assignShared receives getChart so it can turn the old handle into the wrapper it deletes.
    convert(
        PN_SITE("plenx::Chart &plenx::Chart::operator=(const plenx::Chart &)"),
        [&] { assignShared(handle, other.get(), getChart); });
    return *this;
}

// The wrapper is deleted directly, outside convert.
Chart::~Chart() { delete getChart(handle); }

pn_chart Chart::get() const {
    // The handle is returned as is, for passing to the C functions or to another Chart.
    return convert(PN_SITE("pn_chart plenx::Chart::get() const"),
                   [&] { return handle; });
}

void Chart::setAxesTitles(const char* xTitle, const char* yTitle,
                          const char* zTitle) {
    // The three titles are passed to the backend as given.
    convert(PN_SITE("void plenx::Chart::setAxesTitles(const char *, "
                    "const char *, const char *)"),
            [&] { chartOf(handle)->impl()->setAxesTitles(xTitle, yTitle, zTitle); });
}

void Chart::setAxesLimits(const float xmin, const float xmax, const float ymin,
                          const float ymax, const float zmin,
                          const float zmax) {
    convert(PN_SITE("void plenx::Chart::setAxesLimits(const float, "
                    "const float, const float, const float, const float, "
                    "const float)"),
            [&] {
                // The six limits go in as minimum and maximum pairs for x, then y, then z.
                chartOf(handle)->impl()->setAxesLimits(xmin, xmax, ymin, ymax,
                                                       zmin, zmax);
            });
}

void Chart::getAxesLimits(float* xmin, float* xmax, float* ymin, float* ymax,
                          float* zmin, float* zmax) {
    convert(PN_SITE("void plenx::Chart::getAxesLimits(float *, float *, "
                    "float *, float *, float *, float *)"),
            [&] {
                // The six pointers are handed to the backend, which writes the limits through
                // them.
                chartOf(handle)->impl()->getAxesLimits(xmin, xmax, ymin, ymax,
                                                       zmin, zmax);
            });
}

void Chart::setLegendPosition(const float x, const float y) {
    convert(PN_SITE("void plenx::Chart::setLegendPosition(const float, "
                    "const float)"),
            [&] { chartOf(handle)->impl()->setLegendPosition(x, y); });
}

void Chart::add(const Image& image) {
    // The image keeps its own handle, and the chart is given the image's impl(), which the
    // caller's Image also holds.
    convert(PN_SITE("void plenx::Chart::add(const plenx::Image &)"),
            [&] { chartOf(handle)->add(getImage(image.get())->impl()); });
}

void Chart::add(const Histogram& histogram) {
    convert(PN_SITE("void plenx::Chart::add(const plenx::Histogram &)"), [&] {
        chartOf(handle)->add(getHistogram(histogram.get())->impl());
    });
}

void Chart::add(const Plot& plot) {
    convert(PN_SITE("void plenx::Chart::add(const plenx::Plot &)"),
            [&] { chartOf(handle)->add(getPlot(plot.get())->impl()); });
}

void Chart::add(const Surface& surface) {
    convert(PN_SITE("void plenx::Chart::add(const plenx::Surface &)"),
            [&] { chartOf(handle)->add(getSurface(surface.get())->impl()); });
}

void Chart::add(const VectorField& vectorField) {
    convert(PN_SITE("void plenx::Chart::add(const plenx::VectorField &)"), [&] {
        chartOf(handle)->add(getVectorField(vectorField.get())->impl());
    });
}

// The factories build the renderable through its own class, so that its
// constructor's errors pass out as they are, then give the chart its
// reference; when that fails, the new object goes again.

Image Chart::image(const unsigned int width, const unsigned int height,
                   const ChannelFormat format, const dtype type) {
    return convert(PN_SITE("plenx::Image plenx::Chart::image(const unsigned "
                           "int, const unsigned int, const ChannelFormat, "
                           "const dtype)"),
                   [&] {
                       // Images get no chart-type check, unlike histograms and surfaces below.
                       Image result(width, height, format, type);
                       chartOf(handle)->add(getImage(result.get())->impl());
                       return result;
                   });
}

Histogram Chart::histogram(const unsigned int nbins, const dtype type) {
    return convert(PN_SITE(HISTOGRAM_TEXT), [&] {
        const common::Chart* chart = chartOf(handle);
        // The check runs before the Histogram exists, so a wrong chart type means nothing is
        // built. The condition text is passed along for the error.
        chart->requireHistogramChart(PN_SITE(HISTOGRAM_TEXT),
                                     "ctype == PN_CHART_2D");
        Histogram result(nbins, type);
        chart->add(getHistogram(result.get())->impl());
        return result;
    });
}

Plot Chart::plot(const unsigned int numPoints, const dtype type,
                 const PlotType plotType, const MarkerType markerType) {
    return convert(PN_SITE("plenx::Plot plenx::Chart::plot(const unsigned int, "
                           "const dtype, const PlotType, const MarkerType)"),
                   [&] {
                       const common::Chart* chart = chartOf(handle);
                       // The plot takes its dimension from the chart. A 2D chart gives
                       // PN_CHART_2D, and any other chart type gives PN_CHART_3D, with no check.
                       const ChartType plotChart =
                           chart->chartType() == PN_CHART_2D ? PN_CHART_2D
                                                             : PN_CHART_3D;
                       Plot result(numPoints, type, plotChart, plotType,
                                   markerType);
                       chart->add(getPlot(result.get())->impl());
                       return result;
                   });
}

Surface Chart::surface(const unsigned int xPoints, const unsigned int yPoints,
                       const dtype type, const PlotType plotType,
                       const MarkerType markerType) {
    return convert(PN_SITE(SURFACE_TEXT), [&] {
        const common::Chart* chart = chartOf(handle);
        // As with histograms, the check comes before the Surface is created, here with the
        // condition text ctype == PN_CHART_3D.
        chart->requireSurfaceChart(PN_SITE(SURFACE_TEXT),
                                   "ctype == PN_CHART_3D");
        Surface result(xPoints, yPoints, type, plotType, markerType);
        chart->add(getSurface(result.get())->impl());
        return result;
    });
}

VectorField Chart::vectorField(const unsigned int numPoints, const dtype type) {
    return convert(PN_SITE("plenx::VectorField plenx::Chart::vectorField(const "
                           "unsigned int, const dtype)"),
                   [&] {
                       const common::Chart* chart = chartOf(handle);
                       // The chart's own type is passed on unchanged, and no chart-type check is
                       // made.
                       VectorField result(numPoints, type, chart->chartType());
                       chart->add(getVectorField(result.get())->impl());
                       return result;
                   });
}

ChartType Chart::getChartType() const {
    // The type is read from the backend chart each time rather than kept in this object.
    return convert(PN_SITE("ChartType plenx::Chart::getChartType() const"),
                   [&] { return chartOf(handle)->chartType(); });
}

void Chart::render(const Window& window, const int x, const int y,
                   const int width, const int height) const {
    convert(PN_SITE("void plenx::Chart::render(const plenx::Window &, "
                    "const int, const int, const int, const int) const"),
            [&] {
                // The window is reached by its id, just as images are rendered in pn_render_image,
                // and the rectangle is passed as given.
                chartOf(handle)->render(getWindow(window.get())->id(), x, y,
                                        width, height);
            });
}

}  // namespace plenx
