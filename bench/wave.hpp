#pragma once

// The benchmarks' line, drawn by the frame cases and the start-up programs
// alike.

#include <cmath>
#include <cstddef>
#include <vector>

// n points (x, y) of a wave over [-1, 1].
inline std::vector<float> wavePoints(size_t n) {
    std::vector<float> points(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(n - 1);
        points[2 * i] = 2.f * x - 1.f;
        points[2 * i + 1] = 0.8f * std::sin(40.f * x) * std::cos(3.f * x);
    }
    return points;
}
