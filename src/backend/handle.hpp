/*
 * Declares the two-way conversions between C handles and the plenx::common wrappers behind them: a
 * getHandle overload and a named getter for each wrapper type.
 */
#pragma once

// Handles are the addresses of the plenx::common wrappers, cast both ways
// without checks.

#include <plenx.h>

namespace plenx {
namespace common {
// These classes are only declared here, so including this header does not pull in the wrappers'
// definitions or the OpenGL headers they include.
class Window;
class Font;
class Chart;
class Image;
class Histogram;
class Plot;
class Surface;
class VectorField;
}  // namespace common
}  // namespace plenx

pn_window getHandle(plenx::common::Window* value);
pn_font getHandle(plenx::common::Font* value);
pn_chart getHandle(plenx::common::Chart* value);
pn_image getHandle(plenx::common::Image* value);
pn_histogram getHandle(plenx::common::Histogram* value);
pn_plot getHandle(plenx::common::Plot* value);
pn_surface getHandle(plenx::common::Surface* value);
pn_vector_field getHandle(plenx::common::VectorField* value);

// Each getter returns the wrapper that a matching getHandle call was given. Nothing is looked up
// or validated on the way.
plenx::common::Window* getWindow(const pn_window& handle);
plenx::common::Font* getFont(const pn_font& handle);
plenx::common::Chart* getChart(const pn_chart& handle);
plenx::common::Image* getImage(const pn_image& handle);
plenx::common::Histogram* getHistogram(const pn_histogram& handle);
plenx::common::Plot* getPlot(const pn_plot& handle);
plenx::common::Surface* getSurface(const pn_surface& handle);
plenx::common::VectorField* getVectorField(const pn_vector_field& handle);
