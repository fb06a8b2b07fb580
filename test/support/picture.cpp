#include <support/picture.hpp>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace plenx {
namespace test {

bool near(const Rgba& c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

bool covers(const Rgba& c, int r, int g, int b, int tolerance) {
    const int colour[3] = {r, g, b};
    const int seen[3] = {c.r, c.g, c.b};
    // The share of the pixel covered, from the channel the colour takes
    // furthest from white.
    int k = 0;
    for (int i = 1; i < 3; ++i)
        if (colour[i] < colour[k]) k = i;
    const int depth = 255 - colour[k];
    if (depth == 0) return near(c, r, g, b, tolerance);
    const double share = std::min(1.0, (255.0 - seen[k]) / depth);
    // Two samples of four make a half, which rounds just below it.
    if (share < 0.45) return false;
    for (int i = 0; i < 3; ++i) {
        const double expected = 255.0 - share * (255 - colour[i]);
        if (std::abs(seen[i] - expected) > tolerance) return false;
    }
    return true;
}

Picture Picture::load(const std::string& path) {
    Picture picture;
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN) return picture;
    FIBITMAP* loaded = FreeImage_Load(format, path.c_str(), 0);
    if (!loaded) return picture;
    FIBITMAP* bitmap = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    if (!bitmap) return picture;
    picture.w = static_cast<int>(FreeImage_GetWidth(bitmap));
    picture.h = static_cast<int>(FreeImage_GetHeight(bitmap));
    picture.pixels.resize(static_cast<size_t>(picture.w) * picture.h * 4);
    for (int y = 0; y < picture.h; ++y) {
        // FreeImage keeps the bottom scanline first.
        const BYTE* line = FreeImage_GetScanLine(bitmap, picture.h - 1 - y);
        for (int x = 0; x < picture.w; ++x) {
            uint8_t* out = &picture.pixels[(static_cast<size_t>(y) * picture.w + x) * 4];
            out[0] = line[x * 4 + FI_RGBA_RED];
            out[1] = line[x * 4 + FI_RGBA_GREEN];
            out[2] = line[x * 4 + FI_RGBA_BLUE];
            out[3] = line[x * 4 + FI_RGBA_ALPHA];
        }
    }
    FreeImage_Unload(bitmap);
    return picture;
}

Picture Picture::fromBottomUp(int width, int height,
                              const std::vector<uint8_t>& rgba) {
    Picture picture;
    picture.w = width;
    picture.h = height;
    picture.pixels.resize(static_cast<size_t>(width) * height * 4);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy(rgba.begin() + static_cast<long>((height - 1 - y) * row),
                  rgba.begin() + static_cast<long>((height - y) * row),
                  picture.pixels.begin() + static_cast<long>(y * row));
    }
    return picture;
}

Rgba Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return Rgba{-1, -1, -1, -1};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

int Picture::ink(int x0, int y0, int x1, int y1) const {
    return count(x0, y0, x1, y1,
                 [](const Rgba& c) { return !near(c, 255, 255, 255, 40); });
}

int differingPixels(const Picture& a, const Picture& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return a.width() * a.height() + b.width() * b.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgba p = a.at(x, y), q = b.at(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++n;
        }
    return n;
}

namespace {

// Whether this process is the child that runs one death test's statement,
// started again by its test process. Such children end without running
// destructors.
bool isDeathTestChild() {
    return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

// The per-process directory of temporary files, removed at exit unless
// PLENX_KEEP_TEST_FILES is set (to look at the pictures a test saved). A
// death test's child works in its test process's directory, which that
// process removes.
struct TempDir {
    std::filesystem::path path;
    TempDir()
        : path(std::filesystem::temp_directory_path() /
               ("plenx-test-" +
                std::to_string(isDeathTestChild() ? getppid() : getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        if (std::getenv("PLENX_KEEP_TEST_FILES") || isDeathTestChild()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string tempPath(const std::string& name) {
    static const TempDir dir;
    return (dir.path / name).string();
}

}  // namespace test
}  // namespace plenx
