#!/usr/bin/env python3
"""Writes src/backend/opengl/colormap_data.hpp/.cpp, the built-in colour maps.

Usage: tools/gen_colormaps.py [path/to/matplotlib/_cm_listed.py]

The four perceptually uniform maps (inferno, magma, plasma, viridis) are read
from matplotlib's _cm_listed.py, which Debian ships in python3-matplotlib.
The file is parsed as text; matplotlib itself is not imported, and the build
never runs this script: its output is kept in the repository.

Every other map is computed here:
  default   grey, i / 255 with four decimals
  spectrum  monotone cubic through the rows below, clamped to [0, 1]
  rainbow   hue 350.1 + 1.2592 * i degrees (mod 360), full saturation/value
  red       linear through the rows below (in 255ths), 254 entries,
            rounded to whole 255ths
  mood      monotone cubic through the rows below, clamped to [0, 1]
  heat      red, green and blue ramps in 255ths, rounded to whole 255ths
  blue      ColorBrewer Blues (9 classes), linear to 256 entries
"""

import ast
import os
import sys

DEFAULT_SOURCE = "/usr/lib/python3/dist-packages/matplotlib/_cm_listed.py"
HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "..", "src", "backend", "opengl")

SPECTRUM_ROWS = [
    (0, (0.0113, 0.0, 0.0804)),
    (24, (0.2319, 0.0, 0.8151)),
    (40, (0.0, 0.0, 0.7992)),
    (56, (0.0, 0.4131, 0.4686)),
    (72, (0.0, 0.6663, 0.0002)),
    (88, (0.0, 0.7669, 0.0)),
    (104, (0.6437, 0.6646, 0.0)),
    (116, (0.9345, 0.4489, 0.0)),
    (124, (0.9992, 0.2226, 0.0)),
    (128, (0.9898, 0.0, 0.0)),
    (144, (0.7336, 0.0, 0.0)),
    (160, (0.3836, 0.0, 0.0)),
    (192, (0.0306, 0.0, 0.0)),
    (224, (0.0006, 0.0, 0.0)),
    (255, (0.000024, 0.0, 0.0)),
]

MOOD_ROWS = [
    (0, (0.5151, 0.0482, 0.6697)),
    (32, (0.4934, 0.2788, 0.9127)),
    (64, (0.3994, 0.4577, 0.9829)),
    (96, (0.2989, 0.6156, 0.8577)),
    (128, (0.2310, 0.7391, 0.6732)),
    (160, (0.2981, 0.8283, 0.4602)),
    (192, (0.3816, 0.8980, 0.2931)),
    (224, (0.6238, 0.9255, 0.3322)),
    (255, (0.8000, 0.9255, 0.3529)),
]

RED_ROWS = [
    (0, (255, 255, 255)),
    (50, (252, 236, 159)),
    (101, (254, 176, 50)),
    (152, (245, 106, 41)),
    (202, (211, 31, 40)),
    (253, (146, 21, 25)),
]

BLUES_9 = [
    (247, 251, 255), (222, 235, 247), (198, 219, 239), (158, 202, 225),
    (107, 174, 214), (66, 146, 198), (33, 113, 181), (8, 81, 156),
    (8, 48, 107),
]

PUBLISHED = ["inferno", "magma", "plasma", "viridis"]


def clamp01(v):
    return min(1.0, max(0.0, v))


def pchip_slopes(xs, ys):
    """Fritsch-Carlson slopes: the curve never leaves the range of the two
    rows around it, so flat runs stay flat and nothing overshoots."""
    n = len(xs)
    h = [xs[k + 1] - xs[k] for k in range(n - 1)]
    delta = [(ys[k + 1] - ys[k]) / h[k] for k in range(n - 1)]
    d = [0.0] * n
    for k in range(1, n - 1):
        if delta[k - 1] == 0 or delta[k] == 0 or \
                (delta[k - 1] > 0) != (delta[k] > 0):
            d[k] = 0.0
        else:
            w1 = 2 * h[k] + h[k - 1]
            w2 = h[k] + 2 * h[k - 1]
            d[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k])

    def end_slope(h0, h1, d0, d1):
        s = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1)
        if s == 0 or d0 == 0 or (s > 0) != (d0 > 0):
            return 0.0
        if (d0 > 0) != (d1 > 0) and abs(s) > 3 * abs(d0):
            return 3 * d0
        return s

    d[0] = end_slope(h[0], h[1], delta[0], delta[1])
    d[-1] = end_slope(h[-1], h[-2], delta[-1], delta[-2])
    return d


def pchip(xs, ys, x):
    d = pchip_slopes(xs, ys)
    for k in range(len(xs) - 1):
        if xs[k] <= x <= xs[k + 1]:
            h = xs[k + 1] - xs[k]
            t = (x - xs[k]) / h
            h00 = 2 * t ** 3 - 3 * t ** 2 + 1
            h10 = t ** 3 - 2 * t ** 2 + t
            h01 = -2 * t ** 3 + 3 * t ** 2
            h11 = t ** 3 - t ** 2
            return (h00 * ys[k] + h10 * h * d[k] + h01 * ys[k + 1] +
                    h11 * h * d[k + 1])
    raise ValueError(x)


def smooth_map(rows, count=256):
    xs = [r[0] for r in rows]
    table = []
    for i in range(count):
        entry = []
        for c in range(3):
            ys = [r[1][c] for r in rows]
            entry.append(round(clamp01(pchip(xs, ys, i)), 6))
        table.append(entry)
    return table


def linear(xs, ys, x):
    for k in range(len(xs) - 1):
        if xs[k] <= x <= xs[k + 1]:
            t = (x - xs[k]) / (xs[k + 1] - xs[k])
            return ys[k] + t * (ys[k + 1] - ys[k])
    raise ValueError(x)


def default_map():
    return [[round(i / 255, 4)] * 3 for i in range(256)]


def rainbow_map():
    table = []
    for i in range(256):
        hue = (350.1 + 1.2592 * i) % 360.0
        sector = int(hue // 60) % 6
        f = hue / 60.0 - int(hue // 60)
        rgb = [
            (1.0, f, 0.0),
            (1.0 - f, 1.0, 0.0),
            (0.0, 1.0, f),
            (0.0, 1.0 - f, 1.0),
            (f, 0.0, 1.0),
            (1.0, 0.0, 1.0 - f),
        ][sector]
        table.append([round(clamp01(v), 4) for v in rgb])
    return table


def red_map():
    xs = [r[0] for r in RED_ROWS]
    table = []
    for i in range(254):
        table.append([round(linear(xs, [r[1][c] for r in RED_ROWS], i)) / 255
                      for c in range(3)])
    return table


def heat_map():
    table = []
    for i in range(256):
        r = min(255.0, 255.0 * i / 177)
        g = 0.0 if i <= 121 else 251.0 * (i - 121) / 134
        b = 0.0 if i <= 191 else 247.0 * (i - 191) / 64
        table.append([round(v) / 255 for v in (r, g, b)])
    return table


def blue_map():
    xs = [k / 8 for k in range(9)]
    table = []
    for i in range(256):
        table.append([round(linear(xs, [c[ch] for c in BLUES_9], i / 255)
                            / 255, 6) for ch in range(3)])
    return table


def published_maps(source):
    with open(source, encoding="utf-8") as f:
        tree = ast.parse(f.read(), source)
    found = {}
    for node in tree.body:
        if isinstance(node, ast.Assign) and len(node.targets) == 1 and \
                isinstance(node.targets[0], ast.Name):
            name = node.targets[0].id
            for cmap in PUBLISHED:
                if name == "_%s_data" % cmap:
                    found[cmap] = ast.literal_eval(node.value)
    for cmap in PUBLISHED:
        table = found.get(cmap)
        if table is None or len(table) != 256 or \
                any(len(entry) != 3 for entry in table):
            sys.exit("%s: no 256-entry table for %s" % (source, cmap))
    return found


def number(v):
    text = ("%.6f" % v).rstrip("0")
    if text.endswith("."):
        text += "0"
    return text + "f"


HEADER = """\
#pragma once

// Generated by tools/gen_colormaps.py; do not edit by hand.
// The built-in colour tables: entries of four floats (red, green, blue,
// alpha), laid out as the vec4 array of a std140 uniform block.

#include <cstddef>

namespace plenx {
namespace opengl {
namespace cmap {

"""

SOURCE_HEAD = """\
// Generated by tools/gen_colormaps.py; do not edit by hand.
//
// Where the numbers come from:
// - inferno, magma, plasma, viridis: the 256-entry maps by Nathaniel J. Smith,
//   Stefan van der Walt and Eric Firing, released by their authors to the
//   public domain (CC0), copied from matplotlib's _cm_listed.py as Debian's
//   python3-matplotlib ships it.
// - blue: ColorBrewer's sequential scheme Blues with nine classes (Cynthia
//   A. Brewer, Pennsylvania State University), interpolated linearly.
// - default, rainbow, heat: computed by rule; red: linear through six rows;
//   spectrum and mood: monotone cubic curves through their rows. The rules
//   and rows are in the generator.

#include <backend/opengl/colormap_data.hpp>

namespace plenx {
namespace opengl {
namespace cmap {
"""

FOOTER = """\
}  // namespace cmap
}  // namespace opengl
}  // namespace plenx
"""


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    published = published_maps(source)
    maps = [
        ("default", default_map()),
        ("spectrum", smooth_map(SPECTRUM_ROWS)),
        ("rainbow", rainbow_map()),
        ("red", red_map()),
        ("mood", smooth_map(MOOD_ROWS)),
        ("heat", heat_map()),
        ("blue", blue_map()),
    ] + [(name, published[name]) for name in PUBLISHED]

    header = [HEADER]
    for name, table in maps:
        header.append("constexpr size_t cmap_%s_length = %d;\n" %
                      (name, len(table)))
    header.append("\n")
    for name, table in maps:
        header.append("extern const float cmap_%s[cmap_%s_length * 4];\n" %
                      (name, name))
    header.append("\n" + FOOTER)

    body = [SOURCE_HEAD]
    for name, table in maps:
        body.append("\nconst float cmap_%s[cmap_%s_length * 4] = {\n" %
                    (name, name))
        for entry in table:
            body.append("    %s, %s, %s, 1.0f,\n" %
                        tuple(number(v) for v in entry))
        body.append("};\n")
    body.append("\n" + FOOTER)

    with open(os.path.join(OUT_DIR, "colormap_data.hpp"), "w") as f:
        f.write("".join(header))
    with open(os.path.join(OUT_DIR, "colormap_data.cpp"), "w") as f:
        f.write("".join(body))


if __name__ == "__main__":
    main()
