// A surface on a 3D chart through the C++ interface: z = sin(x) cos(y) over
// a square grid, coloured by height, with axis titles.
#include "example_common.hpp"

#include <cmath>
#include <vector>

int main(int argc, char** argv) {
    ExampleArgs args(argc, argv,
                     "A 3D chart with the surface z = sin(x) cos(y) coloured "
                     "by height, through the C++ interface.",
                     "surface_cpp.png", 1);
    try {
        const int side = 60;
        const float pi = 3.14159265f;

        // Point (row, col) is entry row * side + col: rows run along x.
        std::vector<float> points(3 * side * side);
        for (int row = 0; row < side; ++row) {
            for (int col = 0; col < side; ++col) {
                float* p = &points[3 * (row * side + col)];
                p[0] = -pi + 2.f * pi * static_cast<float>(row) / (side - 1);
                p[1] = -pi + 2.f * pi * static_cast<float>(col) / (side - 1);
                p[2] = std::sin(p[0]) * std::cos(p[1]);
            }
        }

        plenx::Window window(800, 800, "Surface (C++)", NULL,
                             !args.interactive);
        plenx::Chart chart(PN_CHART_3D);
        chart.setAxesLimits(-pi, pi, -pi, pi, -1.f, 1.f);
        chart.setAxesTitles("x", "y", "sin(x) cos(y)");

        plenx::Surface surface = chart.surface(side, side, plenx::FLOAT);
        plenx::updateVertexBuffer(surface.vertices(), surface.verticesSize(),
                                  &points[0]);

        for (int frame = 0; args.running(window, frame); ++frame) {
            window.draw(chart);
        }
        args.save(window);
    } catch (const plenx::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
