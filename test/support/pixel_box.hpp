#pragma once

// Boxes of the pixels of a picture that match, addressed up from the
// bottom (as OpenGL counts them).

#include <support/picture.hpp>

#include <algorithm>

namespace plenx {
namespace test {

// Bounding box, up from the bottom, of the pixels in [x0, x1) x [y0, y1)
// (given up from the bottom) that pass `match`; count 0 when there are none.
// Only pixels of the picture are looked at.
struct Box {
    int count = 0;
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
};

template <typename Match>
Box boxOf(const Picture& p, int x0, int y0, int x1, int y1, Match match) {
    Box box;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, p.width()); ++x) {
            if (!match(p.at(x, p.height() - 1 - y))) continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::min(box.bottom, y);
            box.top = std::max(box.top, y);
        }
    }
    return box;
}

}  // namespace test
}  // namespace plenx
