/*
 * Implements the C++ VectorField class by forwarding to the backend vector field behind a
 * pn_vector_field handle. Construction takes a point count, an element type and a chart type,
 * passes the chart type through enumValue, and keeps the handle of the new common::VectorField.
 * Besides the colour, alpha and vertex queries it shares with the other renderables, it reports a
 * directions value and its byte size. Every member except get and the destructor runs in convert.
 */
#include <api/cpp/assign.hpp>
#include <api/cpp/frame.hpp>
#include <api/cpp/renderable.hpp>

#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/vector_field.hpp>

#include <plenx.hpp>

namespace plenx {

namespace {

// Returns a reference into the wrapper's shared pointer, which each caller uses immediately.
const std::shared_ptr<opengl::vector_field_impl>& fieldOf(
    const pn_vector_field handle) {
    return getVectorField(handle)->impl();
}

}  // namespace

VectorField::VectorField(const unsigned int numPoints, const dtype type,
                         const ChartType chartType)
    : handle(convert(PN_SITE("plenx::VectorField::VectorField(const unsigned "
                             "int, const dtype, const ChartType)"),
                     [&] {
                         // The chart type is the only enum here; enumValue turns it into the form
                         // that common::VectorField takes.
                         return getHandle(new common::VectorField(
                             numPoints, type, enumValue(chartType)));
                     })) {}

VectorField::VectorField(const VectorField& other)
    : handle(convert(PN_SITE("plenx::VectorField::VectorField(const "
                             "plenx::VectorField &)"),
                     [&] {
                         return getHandle(new common::VectorField(other.get()));
                     })) {}

VectorField& VectorField::operator=(const VectorField& other) {
    convert(PN_SITE("plenx::VectorField &plenx::VectorField::operator=(const "
                    "plenx::VectorField &)"),
            [&] { assignShared(handle, other.get(), getVectorField); });
    return *this;
}

// Deletes the wrapper behind handle without convert, so nothing it throws is reshaped into a
// plenx::Error.
VectorField::~VectorField() { delete getVectorField(handle); }

pn_vector_field VectorField::get() const { return handle; }

// Example: 0x3366CCFF becomes red 51/255 = 0.2, green 102/255 = 0.4, blue 204/255 = 0.8 and alpha
// 1.0.
void VectorField::setColor(const Color color) {
    convert(PN_SITE("void plenx::VectorField::setColor(const Color)"),
            [&] { setColorFrom(*fieldOf(handle), color); });
}

// The four floats go to the backend as given, without passing through setColorFrom.
void VectorField::setColor(const float red, const float green,
                           const float blue, const float alpha) {
    convert(PN_SITE("void plenx::VectorField::setColor(const float, const "
                    "float, const float, const float)"),
            [&] { fieldOf(handle)->setColor(red, green, blue, alpha); });
}

void VectorField::setLegend(const char* legend) {
    convert(PN_SITE("void plenx::VectorField::setLegend(const char *)"),
            [&] { fieldOf(handle)->setLegend(legend); });
}

unsigned int VectorField::vertices() const {
    return convert(PN_SITE("unsigned int plenx::VectorField::vertices() const"),
                   [&] { return fieldOf(handle)->vertices(); });
}

unsigned int VectorField::colors() const {
    return convert(PN_SITE("unsigned int plenx::VectorField::colors() const"),
                   [&] { return fieldOf(handle)->colors(); });
}

unsigned int VectorField::alphas() const {
    return convert(PN_SITE("unsigned int plenx::VectorField::alphas() const"),
                   [&] { return fieldOf(handle)->alphas(); });
}

// Passes on the backend's directions() result unchanged.
unsigned int VectorField::directions() const {
    return convert(
        PN_SITE("unsigned int plenx::VectorField::directions() const"),
        [&] { return fieldOf(handle)->directions(); });
}

unsigned int VectorField::verticesSize() const {
    return convert(
        PN_SITE("unsigned int plenx::VectorField::verticesSize() const"),
        [&] { return sizeOf(fieldOf(handle)->verticesSize()); });
}

unsigned int VectorField::colorsSize() const {
    return convert(
        PN_SITE("unsigned int plenx::VectorField::colorsSize() const"),
        [&] { return sizeOf(fieldOf(handle)->colorsSize()); });
}

unsigned int VectorField::alphasSize() const {
    return convert(
        PN_SITE("unsigned int plenx::VectorField::alphasSize() const"),
        [&] { return sizeOf(fieldOf(handle)->alphasSize()); });
}

// sizeOf narrows the byte count to unsigned int, as in the other three size queries.
unsigned int VectorField::directionsSize() const {
    return convert(
        PN_SITE("unsigned int plenx::VectorField::directionsSize() const"),
        [&] { return sizeOf(fieldOf(handle)->directionsSize()); });
}

}  // namespace plenx
