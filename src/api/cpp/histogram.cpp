/*
 * Gives the C++ Histogram class its members by forwarding each call to the backend histogram
 * behind a pn_histogram handle. The constructors allocate a common::Histogram and keep only the
 * handle that getHandle returns, and the destructor deletes that wrapper again. Setters and
 * queries reach the backend object through histogramOf. Every member except get and the destructor
 * runs inside convert, so backend failures come out as a plenx::Error naming the member.
 */
#include <api/cpp/assign.hpp>
#include <api/cpp/frame.hpp>
#include <api/cpp/renderable.hpp>

#include <backend/handle.hpp>
#include <backend/histogram.hpp>

#include <plenx.hpp>

namespace plenx {

namespace {

// Returns a reference to the shared pointer held by the backend wrapper, so it stays valid only
// while that wrapper lives; each caller uses it at once within one expression.
const std::shared_ptr<opengl::histogram_impl>& histogramOf(
    const pn_histogram handle) {
    return getHistogram(handle)->impl();
}

}  // namespace

Histogram::Histogram(const unsigned int nbins, const dtype type)
    : handle(convert(PN_SITE("plenx::Histogram::Histogram(const unsigned int, "
                             "const dtype)"),
                     [&] {
                         // If the common::Histogram constructor throws, the new-expression frees
                         // its storage and no handle is stored.
                         return getHandle(new common::Histogram(nbins, type));
                     })) {}

Histogram::Histogram(const Histogram& other)
    : handle(convert(PN_SITE("plenx::Histogram::Histogram(const "
                             "plenx::Histogram &)"),
                     [&] {
                         return getHandle(new common::Histogram(other.get()));
                     })) {}

Histogram& Histogram::operator=(const Histogram& other) {
    convert(PN_SITE("plenx::Histogram &plenx::Histogram::operator=(const "
                    "plenx::Histogram &)"),
            [&] { assignShared(handle, other.get(), getHistogram); });
    return *this;
}

Histogram::~Histogram() { delete getHistogram(handle); }

// Returns the stored handle directly, outside convert.
pn_histogram Histogram::get() const { return handle; }

// Example: 0xFF800040 unpacks through setColorFrom to red 1.0, green 128/255 ≈ 0.502, blue 0 and
// alpha 64/255 ≈ 0.251.
void Histogram::setColor(const Color color) {
    convert(PN_SITE("void plenx::Histogram::setColor(const Color)"),
            [&] { setColorFrom(*histogramOf(handle), color); });
}

void Histogram::setColor(const float red, const float green, const float blue,
                         const float alpha) {
    convert(PN_SITE("void plenx::Histogram::setColor(const float, const float, "
                    "const float, const float)"),
            [&] { histogramOf(handle)->setColor(red, green, blue, alpha); });
}

void Histogram::setLegend(const char* legend) {
    convert(PN_SITE("void plenx::Histogram::setLegend(const char *)"),
            [&] { histogramOf(handle)->setLegend(legend); });
}

unsigned int Histogram::vertices() const {
    return convert(PN_SITE("unsigned int plenx::Histogram::vertices() const"),
                   [&] { return histogramOf(handle)->vertices(); });
}

unsigned int Histogram::colors() const {
    return convert(PN_SITE("unsigned int plenx::Histogram::colors() const"),
                   [&] { return histogramOf(handle)->colors(); });
}

unsigned int Histogram::alphas() const {
    return convert(PN_SITE("unsigned int plenx::Histogram::alphas() const"),
                   [&] { return histogramOf(handle)->alphas(); });
}

// sizeOf narrows the backend's byte count to unsigned int; the other two size queries do the same.
unsigned int Histogram::verticesSize() const {
    return convert(
        PN_SITE("unsigned int plenx::Histogram::verticesSize() const"),
        [&] { return sizeOf(histogramOf(handle)->verticesSize()); });
}

unsigned int Histogram::colorsSize() const {
    return convert(PN_SITE("unsigned int plenx::Histogram::colorsSize() const"),
                   [&] { return sizeOf(histogramOf(handle)->colorsSize()); });
}

unsigned int Histogram::alphasSize() const {
    return convert(PN_SITE("unsigned int plenx::Histogram::alphasSize() const"),
                   [&] { return sizeOf(histogramOf(handle)->alphasSize()); });
}

}  // namespace plenx
