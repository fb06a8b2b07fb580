// Frame rates of the library's charts next to bare OpenGL programs drawing
// the same data in the same run, and the throughput of buffer updates.
// Prints Google Benchmark's table, then one summary table of the ratios.

#include "bare_gl.hpp"

#include <plenx.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void check(pn_err err, const char* what) {
    if (err != PN_SUCCESS) {
        char* message = nullptr;
        int length = 0;
        pn_get_last_error(&message, &length);
        std::string text = std::string(what) + " failed: " +
                           pn_err_to_string(err) + "\n" +
                           (message ? message : "");
        delete[] message;
        throw std::runtime_error(text);
    }
}

std::vector<float> wavePoints(size_t n) {
    std::vector<float> points(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(n - 1);
        points[2 * i] = 2.f * x - 1.f;
        points[2 * i + 1] = 0.8f * std::sin(40.f * x) * std::cos(3.f * x);
    }
    return points;
}

std::vector<float> binValues(size_t n) {
    std::vector<float> bins(n);
    for (size_t i = 0; i < n; ++i)
        bins[i] = 0.5f + 0.45f * std::sin(0.01f * static_cast<float>(i));
    return bins;
}

std::vector<float> imagePixels(int side) {
    std::vector<float> pixels(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[static_cast<size_t>(y) * side + x] =
                0.5f + 0.5f * std::sin(0.05f * x) * std::cos(0.05f * y);
    return pixels;
}

void setFps(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A hidden window with one 2D chart.
struct ChartScene {
    pn_window window = nullptr;
    pn_chart chart = nullptr;
    ChartScene() {
        check(pn_create_window(&window, kWidth, kHeight, "bench", nullptr, true),
              "pn_create_window");
        check(pn_create_chart(&chart, PN_CHART_2D), "pn_create_chart");
        check(pn_set_chart_axes_limits(chart, -1.f, 1.f, -1.f, 1.f, 0.f, 0.f),
              "pn_set_chart_axes_limits");
    }
    ~ChartScene() {
        pn_destroy_chart(chart);
        pn_destroy_window(window);
    }
};

// Frames of one chart holding a plot of n points (line or markers).
void drawPlotFrames(benchmark::State& state, pn_plot_type type,
                    pn_marker_type marker) {
    const size_t n = static_cast<size_t>(state.range(0));
    ChartScene scene;
    pn_plot plot = nullptr;
    check(pn_add_plot_to_chart(&plot, scene.chart, static_cast<unsigned>(n),
                               PN_FLOAT, type, marker),
          "pn_add_plot_to_chart");
    unsigned vbo = 0, size = 0;
    pn_get_plot_vertex_buffer(&vbo, plot);
    pn_get_plot_vertex_buffer_size(&size, plot);
    const std::vector<float> points = wavePoints(n);
    check(pn_update_vertex_buffer(vbo, size, points.data()), "update");
    for (auto _ : state) check(pn_draw_chart(scene.window, scene.chart), "draw");
    setFps(state);
    pn_destroy_plot(plot);
}

// Frames of the bare program drawing the same data.
void drawBareFrames(benchmark::State& state, bare::Kind kind,
                    const std::vector<float>& data) {
    bare::Scene scene(kind, kWidth, kHeight, data);
    for (auto _ : state) scene.frame(data);
    setFps(state);
}

void BM_LineLibrary(benchmark::State& state) {
    drawPlotFrames(state, PN_PLOT_LINE, PN_MARKER_NONE);
}

void BM_LineBare(benchmark::State& state) {
    drawBareFrames(state, bare::Kind::Line,
                   wavePoints(static_cast<size_t>(state.range(0))));
}

void BM_ScatterLibrary(benchmark::State& state) {
    drawPlotFrames(state, PN_PLOT_SCATTER, PN_MARKER_CIRCLE);
}

void BM_ScatterBare(benchmark::State& state) {
    drawBareFrames(state, bare::Kind::Scatter,
                   wavePoints(static_cast<size_t>(state.range(0))));
}

void BM_HistogramLibrary(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    ChartScene scene;
    pn_histogram hist = nullptr;
    check(pn_add_histogram_to_chart(&hist, scene.chart, static_cast<unsigned>(n),
                                    PN_FLOAT),
          "pn_add_histogram_to_chart");
    unsigned vbo = 0, size = 0;
    pn_get_histogram_vertex_buffer(&vbo, hist);
    pn_get_histogram_vertex_buffer_size(&size, hist);
    const std::vector<float> bins = binValues(n);
    check(pn_update_vertex_buffer(vbo, size, bins.data()), "update");
    for (auto _ : state) check(pn_draw_chart(scene.window, scene.chart), "draw");
    setFps(state);
    pn_destroy_histogram(hist);
}

void BM_HistogramBare(benchmark::State& state) {
    drawBareFrames(state, bare::Kind::Histogram,
                   binValues(static_cast<size_t>(state.range(0))));
}

void BM_ImageLibrary(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    pn_window window = nullptr;
    pn_image image = nullptr;
    check(pn_create_window(&window, kWidth, kHeight, "bench", nullptr, true),
          "pn_create_window");
    check(pn_create_image(&image, side, side, PN_RED, PN_FLOAT), "pn_create_image");
    check(pn_set_window_colormap(window, PN_CMAP_VIRIDIS), "colormap");
    unsigned pbo = 0, size = 0;
    pn_get_pixel_buffer(&pbo, image);
    pn_get_image_size(&size, image);
    const std::vector<float> pixels = imagePixels(side);
    for (auto _ : state) {
        check(pn_update_pixel_buffer(pbo, size, pixels.data()), "update");
        check(pn_draw_image(window, image, false), "draw");
    }
    setFps(state);
    pn_destroy_image(image);
    pn_destroy_window(window);
}

void BM_ImageBare(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<float> pixels = imagePixels(side);
    bare::Scene scene(bare::Kind::Image, kWidth, kHeight, pixels, side);
    for (auto _ : state) scene.frame(pixels);
    setFps(state);
}

void BM_UpdateVertexBufferLibrary(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    ChartScene scene;
    pn_plot plot = nullptr;
    check(pn_add_plot_to_chart(&plot, scene.chart, static_cast<unsigned>(n),
                               PN_FLOAT, PN_PLOT_LINE, PN_MARKER_NONE),
          "pn_add_plot_to_chart");
    unsigned vbo = 0, size = 0;
    pn_get_plot_vertex_buffer(&vbo, plot);
    pn_get_plot_vertex_buffer_size(&size, plot);
    const std::vector<float> points = wavePoints(n);
    for (auto _ : state) check(pn_update_vertex_buffer(vbo, size, points.data()), "update");
    pn_finish();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    pn_destroy_plot(plot);
}

void BM_UpdateVertexBufferMemcpy(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const std::vector<float> points = wavePoints(n);
    std::vector<float> target(points.size());
    for (auto _ : state) {
        std::memcpy(target.data(), points.data(), points.size() * sizeof(float));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(points.size() * sizeof(float)));
}

constexpr double kMinTime = 1.0;

// Each library case runs right before its yardstick, so that both see the
// machine in the same state (other load drifts over a whole run).
void registerPair(const std::string& name, void (*library)(benchmark::State&),
                  void (*yardstick)(benchmark::State&),
                  const char* yardstickKind, const int64_t arg,
                  const benchmark::TimeUnit unit) {
    const std::string prefix = "BM_" + name;
    benchmark::RegisterBenchmark((prefix + "Library").c_str(), library)
        ->Arg(arg)->Unit(unit)->MinTime(kMinTime)->UseRealTime();
    benchmark::RegisterBenchmark((prefix + yardstickKind).c_str(), yardstick)
        ->Arg(arg)->Unit(unit)->MinTime(kMinTime)->UseRealTime();
}

void registerAll() {
    for (int64_t n : {1000, 10000, 100000, 1000000})
        registerPair("Line", BM_LineLibrary, BM_LineBare, "Bare", n,
                     benchmark::kMillisecond);
    registerPair("Scatter", BM_ScatterLibrary, BM_ScatterBare, "Bare", 100000,
                 benchmark::kMillisecond);
    for (int64_t n : {10000, 100000})
        registerPair("Histogram", BM_HistogramLibrary, BM_HistogramBare, "Bare",
                     n, benchmark::kMillisecond);
    for (int64_t side : {1024, 4096})
        registerPair("Image", BM_ImageLibrary, BM_ImageBare, "Bare", side,
                     benchmark::kMillisecond);
    registerPair("UpdateVertexBuffer", BM_UpdateVertexBufferLibrary,
                 BM_UpdateVertexBufferMemcpy, "Memcpy", 1000000,
                 benchmark::kMicrosecond);
}

// Collects each run's rate so the summary can pair library and bare runs.
// With repetitions, a case's rate is the median of its repetitions.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate &&
                                run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = run.run_name.str();
            double value = 0.0;
            auto fps = run.counters.find("fps");
            if (fps != run.counters.end()) {
                value = fps->second.value;
            } else if (run.counters.count("bytes_per_second")) {
                value = run.counters.at("bytes_per_second").value;
            } else {
                continue;
            }
            // A median replaces the single runs it summarises.
            if (median || !medians.count(name)) rates[name] = value;
            if (median) medians.insert(name);
        }
    }
    void Summarize() const {
        std::printf("\n%-34s %14s %14s %8s\n", "case", "library", "yardstick",
                    "ratio");
        for (const auto& entry : rates) {
            const std::string& name = entry.first;
            const size_t at = name.find("Library");
            if (at == std::string::npos) continue;
            std::string other = name;
            other.replace(at, 7, name.find("UpdateVertexBuffer") != std::string::npos
                                     ? "Memcpy" : "Bare");
            auto yard = rates.find(other);
            if (yard == rates.end()) continue;
            const bool bytes = name.find("UpdateVertexBuffer") != std::string::npos;
            std::string label = name.substr(3);
            label.erase(label.find("Library"), 7);
            label = label.substr(0, label.find("/min_time"));
            const double scale = bytes ? 1e-9 : 1.0;
            std::printf("%-34s %11.2f %s %11.2f %s %8.2f\n", label.c_str(),
                        entry.second * scale, bytes ? "GB/s" : "fps ",
                        yard->second * scale, bytes ? "GB/s" : "fps ",
                        entry.second / yard->second);
        }
    }

  private:
    std::map<std::string, double> rates;
    std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summarize();
    benchmark::Shutdown();
    return 0;
}
