#pragma once

// Where a 2D chart puts things in a saved frame, and looking for colours
// there: the plot area of a viewport, pixels addressed up from the bottom
// (as OpenGL counts them), and boxes of the pixels that match.

#include <support/picture.hpp>
#include <support/pixel_box.hpp>

namespace plenx {
namespace test {

// The plot area of a 2D chart drawn into a viewport of w x h pixels, in
// pixels up from the viewport's lower-left corner: the viewport less the
// margins (left 96 with Y labels up to 62 pixels wide, top 8, bottom 44,
// plus half a tick of 10 pixels at the left and bottom; right `right`, room
// for half the last X label: 19 for "1.00", 35 pixels wide, 24 for
// "10.00"). Where the margins of a side would leave the plot area less than
// half the viewport, they are cut in proportion (rounded to the nearest
// pixel) to leave it half, rounded up: 100 of 200 pixels, the left margin
// 84 and the right one 16. Its edges are the centres of its outermost
// pixels, where the border runs.
struct Area {
    double left, right, bottom, top;
    double x(double fx) const { return left + fx * (right - left); }
    double y(double fy) const { return bottom + fy * (top - bottom); }
};

// The margins at the low and high end of a side `size` pixels long, cut
// where they would leave the plot area less than half the side.
inline void fitMargins(int size, int& low, int& high) {
    const int room = size - (size + 1) / 2;
    const int asked = low + high;
    if (asked <= room) return;
    low = (low * room + asked / 2) / asked;
    high = room - low;
}

inline Area plotArea(int w, int h, int right = 19) {
    int lgap = 101, bgap = 49, top = 8;
    fitMargins(w, lgap, right);
    fitMargins(h, bgap, top);
    return {lgap + 0.5, w - right - 0.5, bgap + 0.5, h - top - 0.5};
}

// Pixel of a picture addressed in pixels up from the bottom.
inline Rgba up(const Picture& p, double x, double y) {
    return p.at(static_cast<int>(x), p.height() - 1 - static_cast<int>(y));
}

// Ink in the box [x0, x1) x [y0, y1) given up from the bottom.
inline int inkUp(const Picture& p, int x0, int y0, int x1, int y1) {
    return p.ink(x0, p.height() - y1, x1, p.height() - y0);
}

// Whether any pixel within `r` pixels of (x, y) passes `match`.
template <typename Match>
bool anyNear(const Picture& p, double x, double y, int r, Match match) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (match(up(p, x + dx, y + dy))) return true;
    return false;
}

}  // namespace test
}  // namespace plenx
