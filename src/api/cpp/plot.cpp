/*
 * Maps the C++ Plot class onto the backend plot behind a pn_plot handle. The constructor turns the
 * public enum arguments into plain values with enumValue and allocates a common::Plot, keeping
 * only its handle. The copy constructor builds another wrapper from the source's handle, and the
 * destructor deletes the wrapper owned here. Every other member except get forwards through plotOf
 * inside convert, so a backend failure reaches the caller as a plenx::Error naming the member.
 */
#include <api/cpp/assign.hpp>
#include <api/cpp/frame.hpp>
#include <api/cpp/renderable.hpp>

#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/plot.hpp>

#include <plenx.hpp>

namespace plenx {

namespace {

// Reference into the wrapper's shared pointer; it is valid only while the wrapper behind handle
// exists.
const std::shared_ptr<opengl::plot_impl>& plotOf(const pn_plot handle) {
    return getPlot(handle)->impl();
}

}  // namespace

// The wrapper takes the chart type last.
Plot::Plot(const unsigned int numPoints, const dtype type,
           const ChartType chartType, const PlotType plotType,
           const MarkerType markerType)
    : handle(convert(PN_SITE("plenx::Plot::Plot(const unsigned int, const "
                             "dtype, const ChartType, const PlotType, const "
                             "MarkerType)"),
                     [&] {
                         // The public order chartType, plotType, markerType becomes plotType,
                         // markerType, chartType here, and each value passes through enumValue.
                         return getHandle(new common::Plot(
                             numPoints, type, enumValue(plotType),
                             enumValue(markerType), enumValue(chartType)));
                     })) {}

Plot::Plot(const Plot& other)
    : handle(convert(PN_SITE("plenx::Plot::Plot(const plenx::Plot &)"),
                     [&] { return getHandle(new common::Plot(other.get())); })) {}

Plot& Plot::operator=(const Plot& other) {
    convert(PN_SITE("plenx::Plot &plenx::Plot::operator=(const plenx::Plot &)"),
            [&] { assignShared(handle, other.get(), getPlot); });
    return *this;
}

Plot::~Plot() { delete getPlot(handle); }

pn_plot Plot::get() const { return handle; }

// Example: 0x00FF00FF gives red 0, green 1.0, blue 0 and alpha 1.0 before the backend sees the
// four floats.
void Plot::setColor(const Color color) {
    convert(PN_SITE("void plenx::Plot::setColor(const Color)"),
            [&] { setColorFrom(*plotOf(handle), color); });
}

void Plot::setColor(const float red, const float green, const float blue,
                    const float alpha) {
    convert(PN_SITE("void plenx::Plot::setColor(const float, const float, "
                    "const float, const float)"),
            [&] { plotOf(handle)->setColor(red, green, blue, alpha); });
}

void Plot::setLegend(const char* legend) {
    convert(PN_SITE("void plenx::Plot::setLegend(const char *)"),
            [&] { plotOf(handle)->setLegend(legend); });
}

// The size goes to the backend unchanged; no range is checked here.
void Plot::setMarkerSize(const float markerSize) {
    convert(PN_SITE("void plenx::Plot::setMarkerSize(const float)"),
            [&] { plotOf(handle)->setMarkerSize(markerSize); });
}

unsigned int Plot::vertices() const {
    return convert(PN_SITE("unsigned int plenx::Plot::vertices() const"),
                   [&] { return plotOf(handle)->vertices(); });
}

unsigned int Plot::colors() const {
    return convert(PN_SITE("unsigned int plenx::Plot::colors() const"),
                   [&] { return plotOf(handle)->colors(); });
}

unsigned int Plot::alphas() const {
    return convert(PN_SITE("unsigned int plenx::Plot::alphas() const"),
                   [&] { return plotOf(handle)->alphas(); });
}

// The public name radii maps onto the backend's markers() call, and radiiSize maps onto
// markersSizes().
unsigned int Plot::radii() const {
    return convert(PN_SITE("unsigned int plenx::Plot::radii() const"),
                   [&] { return plotOf(handle)->markers(); });
}

// Byte counts pass through sizeOf, which narrows size_t to unsigned int.
unsigned int Plot::verticesSize() const {
    return convert(PN_SITE("unsigned int plenx::Plot::verticesSize() const"),
                   [&] { return sizeOf(plotOf(handle)->verticesSize()); });
}

unsigned int Plot::colorsSize() const {
    return convert(PN_SITE("unsigned int plenx::Plot::colorsSize() const"),
                   [&] { return sizeOf(plotOf(handle)->colorsSize()); });
}

unsigned int Plot::alphasSize() const {
    return convert(PN_SITE("unsigned int plenx::Plot::alphasSize() const"),
                   [&] { return sizeOf(plotOf(handle)->alphasSize()); });
}

unsigned int Plot::radiiSize() const {
    return convert(PN_SITE("unsigned int plenx::Plot::radiiSize() const"),
                   [&] { return sizeOf(plotOf(handle)->markersSizes()); });
}

}  // namespace plenx
