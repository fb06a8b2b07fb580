#pragma once

// Where the fixed view of a 3D chart puts the points of its cube, in a
// saved frame, and the scale the chart drew its scene at there.

#include <support/picture.hpp>

#include <algorithm>

namespace plenx {
namespace test {

// A place in a frame, in pixels up from its lower-left corner.
struct Spot {
    double x, y;
};

// Where the cube point (x, y, z), each on [-1, 1] along the data's axes
// (data z is the chart's vertical), lands in a w x h viewport whose scene is
// drawn at `scale` of its size about the viewport's centre (smaller where
// the chart's text needs room). The view is orthographic, so this is
// affine: at full size the corner (-1, -1, -1) lands at (-0.80812,
// -0.37862) in normalised device coordinates; one unit along x moves
// (0.40406, -0.18931), along y (0.40406, 0.18931) and along z (0, 0.50483).
inline Spot cubeSpot(double x, double y, double z, int w, int h,
                     double scale = 1) {
    const double ndcX = -0.80812 + 0.40406 * (x + 1) + 0.40406 * (y + 1);
    const double ndcY =
        -0.37862 - 0.18931 * (x + 1) + 0.18931 * (y + 1) + 0.50483 * (z + 1);
    return {(scale * ndcX + 1) * 0.5 * w, (scale * ndcY + 1) * 0.5 * h};
}

// Pixels per cube unit upward in a viewport h pixels high, its scene drawn
// at `scale`.
inline double cubeUnitUp(int h, double scale = 1) {
    return 0.50483 * 0.5 * h * scale;
}

// The scale a 3D chart drew its scene at in a frame that is its viewport,
// from where its Z axis line stands: the column, left of the middle, with
// the longest upright run of dark pixels, found to a fraction of a pixel
// from the darkness of the columns beside it along that run. At full size
// the line stands 0.80812 of half the width left of the middle.
inline double sceneScaleOf(const Picture& p) {
    const int w = p.width(), h = p.height();
    // Black and grey are dark, colours (a red marker on the line) are not.
    auto darkness = [&](int x, int y) {
        const Rgba c = p.at(x, y);
        return 255 - std::max({c.r, c.g, c.b});
    };
    int column = -1, first = 0, longest = 0;
    for (int x = 1; x + 1 < w / 2; ++x) {
        int run = 0;
        for (int y = 0; y < h; ++y) {
            run = darkness(x, y) > 128 ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                column = x;
                first = y - run + 1;
            }
        }
    }
    if (column < 0) return 0;
    double weight = 0, sum = 0;
    for (int y = first; y < first + longest; ++y) {
        for (int x = column - 1; x <= column + 1; ++x) {
            weight += darkness(x, y);
            sum += darkness(x, y) * (x + 0.5);
        }
    }
    return (0.5 * w - sum / weight) / (0.80812 * 0.5 * w);
}

}  // namespace test
}  // namespace plenx
