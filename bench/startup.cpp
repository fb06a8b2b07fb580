// Start-up of one side of the benchmark, in a process of its own: a
// 1000-point line chart drawn into a 1280x720 window and its first frame
// saved to the PNG file named by the argument. Built twice: as
// plenx_startup_library over the library's C interface alone, and as
// plenx_startup_bare (PLENX_BENCH_BARE) over GLFW, glbinding and FreeImage
// alone, so that each loads just the libraries its side needs.
//
// Prints the CLOCK_MONOTONIC time at which the frame was saved (seconds),
// which plenx_bench sets against the time it started the process, and the
// CPU time of all the process's threads by then (milliseconds): loading
// the libraries and everything else since the start of the process.

#if defined(PLENX_BENCH_BARE)
#include "bare_gl.hpp"
#else
#include <plenx.h>
#endif

#include "wave.hpp"

#include <time.h>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr unsigned POINTS = 1000;

double seconds(const clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The moment the frame was saved, before anything is released.
struct Saved {
    double at = 0, cpu = 0;
    void now() {
        at = seconds(CLOCK_MONOTONIC);
        cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    }
};

#if defined(PLENX_BENCH_BARE)

void drawAndSave(const char* path, Saved& saved) {
    const std::vector<float> data = wavePoints(POINTS);
    bare::Scene scene(bare::Kind::Line, WIDTH, HEIGHT, data);
    scene.frame(nullptr);
    scene.save(path);
    saved.now();
}

#else

bool ok(const pn_err err) {
    if (err == PN_SUCCESS) return true;
    std::fprintf(stderr, "plenx_startup_library: %s\n", pn_err_to_string(err));
    return false;
}

// The library's objects, destroyed on the way out as a program does.
struct Chart {
    pn_window window = nullptr;
    pn_chart chart = nullptr;
    pn_plot plot = nullptr;
    ~Chart() {
        pn_destroy_plot(plot);
        pn_destroy_chart(chart);
        pn_destroy_window(window);
    }
};

void drawAndSave(const char* path, Saved& saved) {
    const std::vector<float> data = wavePoints(POINTS);
    Chart c;
    unsigned buffer = 0, bytes = 0;
    const bool drawn =
        ok(pn_create_window(&c.window, WIDTH, HEIGHT, "bench", nullptr, true)) &&
        ok(pn_create_chart(&c.chart, PN_CHART_2D)) &&
        ok(pn_set_chart_axes_limits(c.chart, -1.f, 1.f, -1.f, 1.f, 0.f, 0.f)) &&
        ok(pn_add_plot_to_chart(&c.plot, c.chart, POINTS, PN_FLOAT, PN_PLOT_LINE,
                                PN_MARKER_NONE)) &&
        ok(pn_get_plot_vertex_buffer(&buffer, c.plot)) &&
        ok(pn_get_plot_vertex_buffer_size(&bytes, c.plot)) &&
        ok(pn_update_vertex_buffer(buffer, bytes, data.data())) &&
        ok(pn_draw_chart(c.window, c.chart)) &&
        ok(pn_save_window_framebuffer(path, c.window));
    if (!drawn) throw std::exception();
    saved.now();
}

#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FRAME.png\n", argv[0]);
        return 2;
    }
    Saved saved;
    try {
        drawAndSave(argv[1], saved);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    std::printf("%.6f\n%.3f\n", saved.at, 1e3 * saved.cpu);
    return 0;
}
