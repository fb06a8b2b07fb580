/*
 * Forwards the C++ Surface class to the backend surface behind a pn_surface handle. A surface is
 * built from a grid of xPoints by yPoints with an element type, a plot type and a marker type, but
 * no chart type. The enums are reduced with enumValue before common::Surface is allocated. Setters
 * and queries go through surfaceOf inside convert, and the destructor deletes the wrapper that the
 * handle names.
 */
#include <api/cpp/assign.hpp>
#include <api/cpp/frame.hpp>
#include <api/cpp/renderable.hpp>

#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/surface.hpp>

#include <plenx.hpp>

namespace plenx {

namespace {

// Hands back a reference to the shared pointer inside the wrapper; it must not outlive that
// wrapper.
const std::shared_ptr<opengl::surface_impl>& surfaceOf(
    const pn_surface handle) {
    return getSurface(handle)->impl();
}

}  // namespace

Surface::Surface(unsigned int xPoints, unsigned int yPoints, dtype type,
                 PlotType plotType, MarkerType markerType)
    : handle(convert(PN_SITE("plenx::Surface::Surface(unsigned int, unsigned "
                             "int, dtype, PlotType, MarkerType)"),
                     [&] {
                         // Whatever allocation or the backend constructor throws leaves convert as
                         // a plenx::Error. No handle is kept, and the destructor never runs for an
                         // object whose construction failed.
                         return getHandle(new common::Surface(
                             xPoints, yPoints, type, enumValue(plotType),
                             enumValue(markerType)));
                     })) {}

Surface::Surface(const Surface& other)
    : handle(convert(PN_SITE("plenx::Surface::Surface(const plenx::Surface &)"),
                     [&] {
                         return getHandle(new common::Surface(other.get()));
                     })) {}

Surface& Surface::operator=(const Surface& other) {
    convert(PN_SITE("plenx::Surface &plenx::Surface::operator=(const "
                    "plenx::Surface &)"),
            [&] { assignShared(handle, other.get(), getSurface); });
    return *this;
}

// Runs outside convert and deletes the wrapper allocated by either constructor.
Surface::~Surface() { delete getSurface(handle); }

pn_surface Surface::get() const { return handle; }

// The unpacking is the same as for the other renderables: 0x000000FF is opaque black, with red,
// green and blue 0 and alpha 1.0.
void Surface::setColor(const Color color) {
    convert(PN_SITE("void plenx::Surface::setColor(const Color)"),
            [&] { setColorFrom(*surfaceOf(handle), color); });
}

void Surface::setColor(const float red, const float green, const float blue,
                       const float alpha) {
    convert(PN_SITE("void plenx::Surface::setColor(const float, const float, "
                    "const float, const float)"),
            [&] { surfaceOf(handle)->setColor(red, green, blue, alpha); });
}

void Surface::setLegend(const char* legend) {
    convert(PN_SITE("void plenx::Surface::setLegend(const char *)"),
            [&] { surfaceOf(handle)->setLegend(legend); });
}

unsigned int Surface::vertices() const {
    return convert(PN_SITE("unsigned int plenx::Surface::vertices() const"),
                   [&] { return surfaceOf(handle)->vertices(); });
}

unsigned int Surface::colors() const {
    return convert(PN_SITE("unsigned int plenx::Surface::colors() const"),
                   [&] { return surfaceOf(handle)->colors(); });
}

unsigned int Surface::alphas() const {
    return convert(PN_SITE("unsigned int plenx::Surface::alphas() const"),
                   [&] { return surfaceOf(handle)->alphas(); });
}

// sizeOf cuts the size_t from the backend to unsigned int.
unsigned int Surface::verticesSize() const {
    return convert(
        PN_SITE("unsigned int plenx::Surface::verticesSize() const"),
        [&] { return sizeOf(surfaceOf(handle)->verticesSize()); });
}

unsigned int Surface::colorsSize() const {
    return convert(PN_SITE("unsigned int plenx::Surface::colorsSize() const"),
                   [&] { return sizeOf(surfaceOf(handle)->colorsSize()); });
}

unsigned int Surface::alphasSize() const {
    return convert(PN_SITE("unsigned int plenx::Surface::alphasSize() const"),
                   [&] { return sizeOf(surfaceOf(handle)->alphasSize()); });
}

}  // namespace plenx
