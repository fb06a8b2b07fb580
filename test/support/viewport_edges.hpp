#pragma once

// Viewports at the ends of the ints, for the render calls of both
// interfaces: a far edge (x + width or y + height) past INT_MAX is refused,
// naming the size that reaches past it; any other viewport is drawn, off
// the window or not.

#include <climits>

namespace plenx {
namespace test {

struct EdgeViewport {
    const char* name;
    int x, y, width, height;
    int refused;  // index of the refused width (4) or height (5); -1: drawn
};

/// What a refusal expects.
constexpr const char* FAR_EDGE = "x + width <= INT_MAX && y + height <= INT_MAX";

constexpr EdgeViewport EDGE_VIEWPORTS[] = {
    {"origin INT_MIN, width INT_MAX", INT_MIN, 0, INT_MAX, 150, -1},
    {"origin INT_MIN, sizes INT_MAX", INT_MIN, INT_MIN, INT_MAX, INT_MAX, -1},
    {"origin 0, sizes INT_MAX", 0, 0, INT_MAX, INT_MAX, -1},
    {"far edges at INT_MAX", INT_MAX - 200, INT_MAX - 150, 200, 150, -1},
    {"origin INT_MAX, empty", INT_MAX, INT_MAX, 0, 0, -1},
    {"origin INT_MIN, empty", INT_MIN, INT_MIN, 0, 0, -1},
    {"x + width one past INT_MAX", INT_MAX - 199, 0, 200, 150, 4},
    {"x INT_MAX, width 1", INT_MAX, 0, 1, 150, 4},
    {"x 1, width INT_MAX", 1, 0, INT_MAX, 150, 4},
    {"y + height one past INT_MAX", 0, INT_MAX - 149, 200, 150, 5},
    {"y INT_MAX, height INT_MAX", 0, INT_MAX, 200, INT_MAX, 5},
    {"both past INT_MAX", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 4},
};

}  // namespace test
}  // namespace plenx
