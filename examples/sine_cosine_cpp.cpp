// A 2D chart with two line plots, sine and cosine, and a legend, through the
// C++ interface.
#include "example_common.hpp"

#include <cmath>
#include <vector>

int main(int argc, char** argv) {
    // These are built outside the try: bad arguments and --help end the process inside
    // example_parse rather than throwing.
    ExampleArgs args(argc, argv,
                     "A 2D chart with two line plots, sine and cosine, and a "
                     "legend, through the C++ interface.",
                     "sine_cosine_cpp.png", 1);
    try {
        const int points = 200;
        const float pi = 3.14159265f;

        plenx::Window window(800, 600, "Sine and cosine (C++)", NULL,
                             !args.interactive);
        plenx::Chart chart(PN_CHART_2D);
        chart.setAxesLimits(0.f, 2.f * pi, -1.2f, 1.2f);
        chart.setAxesTitles("angle (rad)", "value");

        plenx::Plot sine = chart.plot(points, plenx::FLOAT);
        // The sine's colour is given as one unsigned integer, while the cosine's is given as four
        // floats.
        sine.setColor(0xD91A1AFFu);
        sine.setLegend("sin(x)");
        plenx::Plot cosine = chart.plot(points, plenx::FLOAT);
        cosine.setColor(0.1f, 0.3f, 0.85f, 1.f);
        cosine.setLegend("cos(x)");
        chart.setLegendPosition(0.6f, 0.9f);

        std::vector<float> xy(2 * points);
        for (int i = 0; i < points; ++i) {
            xy[2 * i] = 2.f * pi * static_cast<float>(i) / (points - 1);
            xy[2 * i + 1] = std::sin(xy[2 * i]);
        }
        // &xy[0] passes the vector's contiguous storage. The sine is uploaded before its y values
        // are replaced by the cosine.
        plenx::updateVertexBuffer(sine.vertices(), sine.verticesSize(), &xy[0]);
        for (int i = 0; i < points; ++i) xy[2 * i + 1] = std::cos(xy[2 * i]);
        plenx::updateVertexBuffer(cosine.vertices(), cosine.verticesSize(),
                                  &xy[0]);

        // frame counts the frames drawn. Without --interactive the loop stops once frame reaches
        // args.frames.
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
