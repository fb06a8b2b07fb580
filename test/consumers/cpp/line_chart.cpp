// A C++ program built against an installed plenx through find_package:
// draws a line on a 2D chart, saves the frame as PNG and checks that the
// file is a PNG picture of the window's size.
//
//   line_chart OUTPUT.png
#include <plenx.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

const int width = 400, height = 300;

unsigned bigEndian(const unsigned char* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) |
           (unsigned(p[2]) << 8) | unsigned(p[3]);
}

// Whether `path` starts with the PNG signature and an IHDR chunk of
// width x height.
bool isPngOfWindowSize(const char* path) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G',
                                               '\r', '\n', 0x1A, '\n'};
    unsigned char head[24] = {0};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(head), sizeof head)) {
        std::cerr << path << ": missing or too short\n";
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (head[i] != signature[i]) {
            std::cerr << path << ": not a PNG file\n";
            return false;
        }
    }
    const unsigned w = bigEndian(head + 16), h = bigEndian(head + 20);
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' ||
        head[15] != 'R' || w != unsigned(width) || h != unsigned(height)) {
        std::cerr << path << ": " << w << "x" << h << ", expected " << width
                  << "x" << height << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: line_chart OUTPUT.png\n";
        return 2;
    }
    std::remove(argv[1]);  // an existing file's content would choose the format
    try {
        plenx::Window window(width, height, "plenx from C++", NULL, true);
        plenx::Chart chart(PN_CHART_2D);
        chart.setAxesLimits(0.f, 1.f, -1.f, 1.f);
        plenx::Plot line = chart.plot(3, plenx::FLOAT);
        line.setColor(1.f, 0.f, 0.f, 1.f);
        const float points[] = {0.f, -0.5f, 0.5f, 0.5f, 1.f, -0.5f};
        plenx::updateVertexBuffer(line.vertices(), line.verticesSize(), points);
        window.draw(chart);
        window.saveFrameBuffer(argv[1]);
    } catch (const plenx::Error& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (!isPngOfWindowSize(argv[1])) return 1;
    std::cout << argv[1] << ": " << width << "x" << height << " PNG\n";
    return 0;
}
