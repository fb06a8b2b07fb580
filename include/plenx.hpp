// plenx: C++ interface.
//
// Contents
//   1. Types shared with the C interface
//   2. Buffer utilities
#pragma once

#include <plenx.h>

#include <cstddef>

namespace plenx {

// 1. Types ------------------------------------------------------------------

/// Element type of buffer data; the values of pn_dtype.
enum dtype {
    s8 = PN_CHAR,
    u8 = PN_UNSIGNED_CHAR,
    s32 = PN_INT,
    u32 = PN_UNSIGNED_INT,
    f32 = PN_FLOAT,
    s16 = PN_SHORT,
    u16 = PN_UNSIGNED_SHORT
};

typedef pn_chart_type ChartType;
typedef pn_channel_format ChannelFormat;
typedef pn_plot_type PlotType;
typedef pn_marker_type MarkerType;
typedef pn_color_map ColorMap;
typedef pn_color Color;

// 2. Buffer utilities -------------------------------------------------------
//
// These three throw the library's internal error type, which callers catch
// as std::logic_error; the full text of the failure is then available from
// pn_get_last_error.

/// Copies bufferSize bytes into the start of an array buffer.
PN_API void updateVertexBuffer(const unsigned int bufferId,
                               const size_t bufferSize, const void* bufferData);

/// Copies bufferSize bytes into the start of an image's pixel buffer.
PN_API void updatePixelBuffer(const unsigned int bufferId,
                              const size_t bufferSize, const void* bufferData);

/// Waits until OpenGL has finished all work of the current context.
PN_API void finish();

}  // namespace plenx
