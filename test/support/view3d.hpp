#pragma once

// Where the fixed view of a 3D chart puts the points of its cube, in a
// saved frame.

namespace plenx {
namespace test {

// A place in a frame, in pixels up from its lower-left corner.
struct Spot {
    double x, y;
};

// Where the cube point (x, y, z), each on [-1, 1] along the data's axes
// (data z is the chart's vertical), lands in a w x h viewport. The view is
// orthographic, so this is affine: the corner (-1, -1, -1) lands at
// (-0.80812, -0.37862) in normalised device coordinates; one unit along x
// moves (0.40406, -0.18931), along y (0.40406, 0.18931) and along z
// (0, 0.50483).
inline Spot cubeSpot(double x, double y, double z, int w, int h) {
    const double ndcX = -0.80812 + 0.40406 * (x + 1) + 0.40406 * (y + 1);
    const double ndcY =
        -0.37862 - 0.18931 * (x + 1) + 0.18931 * (y + 1) + 0.50483 * (z + 1);
    return {(ndcX + 1) * 0.5 * w, (ndcY + 1) * 0.5 * h};
}

// Pixels per cube unit upward in a viewport h pixels high.
inline double cubeUnitUp(int h) { return 0.50483 * 0.5 * h; }

}  // namespace test
}  // namespace plenx
