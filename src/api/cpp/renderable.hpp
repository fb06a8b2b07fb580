#pragma once

// What the renderable classes of the C++ interface have in common beyond the
// backend: colours given as one 32-bit value, and buffer sizes as the
// interface reports them.

#include <backend/opengl/abstract_renderable.hpp>

#include <plenx.hpp>

#include <cstddef>

namespace plenx {

/// Sets the renderable's single colour from 0xRRGGBBAA: each byte over 255,
/// clamped as the four-float form is.
inline void setColorFrom(opengl::AbstractRenderable& renderable,
                         const Color color) {
    const unsigned int value = color;
    renderable.setColor(static_cast<float>(value >> 24) / 255.0f,
                        static_cast<float>((value >> 16) & 0xFFu) / 255.0f,
                        static_cast<float>((value >> 8) & 0xFFu) / 255.0f,
                        static_cast<float>(value & 0xFFu) / 255.0f);
}

/// A buffer size in bytes as the interface reports it. Buffers of 4 GiB or
/// more are refused at creation, so nothing is lost.
inline unsigned int sizeOf(const size_t bytes) {
    return static_cast<unsigned int>(bytes);
}

}  // namespace plenx
