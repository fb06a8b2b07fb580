/*
 * Converts each backend wrapper pointer to its C handle and back. The handle carries only the
 * wrapper's address, so a pointer comes back unchanged from a round trip, and a null pointer gives
 * a null handle.
 */
#include <backend/handle.hpp>

using namespace plenx::common;

// There is one overload per wrapper type, picked by the pointer's static type, so call sites need
// no cast.
pn_window getHandle(Window* value) { return static_cast<void*>(value); }
pn_font getHandle(Font* value) { return static_cast<void*>(value); }
pn_chart getHandle(Chart* value) { return static_cast<void*>(value); }
pn_image getHandle(Image* value) { return static_cast<void*>(value); }
pn_histogram getHandle(Histogram* value) { return static_cast<void*>(value); }
pn_plot getHandle(Plot* value) { return static_cast<void*>(value); }
pn_surface getHandle(Surface* value) { return static_cast<void*>(value); }
pn_vector_field getHandle(VectorField* value) {
    return static_cast<void*>(value);
}

// The caller must pass a handle that getHandle made from a wrapper of this same type. The address
// is returned as given.
Window* getWindow(const pn_window& handle) {
    return static_cast<Window*>(handle);
}
Font* getFont(const pn_font& handle) { return static_cast<Font*>(handle); }
Chart* getChart(const pn_chart& handle) { return static_cast<Chart*>(handle); }
Image* getImage(const pn_image& handle) { return static_cast<Image*>(handle); }
Histogram* getHistogram(const pn_histogram& handle) {
    return static_cast<Histogram*>(handle);
}
Plot* getPlot(const pn_plot& handle) { return static_cast<Plot*>(handle); }
Surface* getSurface(const pn_surface& handle) {
    return static_cast<Surface*>(handle);
}
VectorField* getVectorField(const pn_vector_field& handle) {
    return static_cast<VectorField*>(handle);
}
