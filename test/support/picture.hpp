#pragma once

// Pictures read back from saved frames, and temporary paths for them.

#include <cstdint>
#include <string>
#include <vector>

namespace plenx {
namespace test {

struct Rgba {
    int r, g, b, a;
};

/// Whether every channel of `c` is within `tolerance` of (r, g, b).
bool near(const Rgba& c, int r, int g, int b, int tolerance = 8);

/// Whether `c` is (r, g, b) drawn over white covering at least about half
/// of the pixel, within `tolerance` once that share is taken into account:
/// the pixels of a thin line, which the window shows antialiased (its
/// samples averaged), so that a line of one pixel shares its colour
/// between two rows or columns.
bool covers(const Rgba& c, int r, int g, int b, int tolerance = 8);

/// A picture as a person sees it: x from the left, y from the top.
class Picture {
  public:
    /// Loads a PNG or BMP file; an empty picture when it cannot be read.
    static Picture load(const std::string& path);
    /// Wraps pixels given bottom row first (as OpenGL reads them), RGBA bytes.
    static Picture fromBottomUp(int width, int height,
                                const std::vector<uint8_t>& rgba);

    int width() const { return w; }
    int height() const { return h; }
    bool empty() const { return w == 0 || h == 0; }
    Rgba at(int x, int y) const;

    /// Number of pixels in [x0, x1) x [y0, y1) for which `match` holds.
    template <typename Match>
    int count(int x0, int y0, int x1, int y1, Match match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (match(at(x, y))) ++n;
        return n;
    }

    /// Pixels in the box that are not near white: ink of text or lines.
    int ink(int x0, int y0, int x1, int y1) const;

  private:
    int w = 0;
    int h = 0;
    std::vector<uint8_t> pixels;  // RGBA, top row first
};

/// Number of pixels that differ between two pictures of one size (all of
/// them when the sizes differ).
int differingPixels(const Picture& a, const Picture& b);

/// A fresh path in a per-process temporary directory.
std::string tempPath(const std::string& name);

}  // namespace test
}  // namespace plenx
