// The library next to bare OpenGL programs doing the same work:
//
// - frames: each case draws the same data in the same kind of window on
//   both sides, refilling its buffer every frame when the case streams
//   (with data that changes from frame to frame). A round opens a fresh
//   window for each side and then alternates short bursts of frames between
//   them, so that the changing load of a shared machine hits both sides
//   alike. Each round gives both sides' frame rates and CPU time per frame
//   (all the process's threads: the driver's too) and their ratios; the
//   rounds give the medians and the ratios' ranges. The verdict is on CPU
//   time, which other work on the machine disturbs far less than the
//   frame rate.
// - memory per point: the peak resident size of a fresh process drawing a
//   2D float line, uploaded once or refilled every frame, at two sizes; the
//   difference over the difference in points.
// - start-up: from the start of a fresh process to its first frame saved
//   to a file, loading the libraries included: plenx_startup_library and
//   plenx_startup_bare (startup.cpp) draw a small line chart.
//
// Fresh processes are this program run again with `--child`, and the two
// start-up programs.

#include "bare_gl.hpp"
#include "wave.hpp"

#include <plenx.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

using Clock = std::chrono::steady_clock;

double secondsSince(const Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of all the process's threads so far, in seconds.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void check(pn_err err, const char* what) {
    if (err != PN_SUCCESS) {
        char* message = nullptr;
        int length = 0;
        pn_get_last_error(&message, &length);
        std::string text = std::string(what) + " failed: " +
                           pn_err_to_string(err) + "\n" +
                           (message ? message : "");
        std::free(message);
        throw std::runtime_error(text);
    }
}

// ---------------------------------------------------------------- the data

// A vector field of n points on a lattice over [-1, 1]^2 (or ^3), turning
// about the centre (and rising, in 3D): the points, then the directions.
std::vector<float> fieldData(size_t n, int dims) {
    const size_t side = static_cast<size_t>(
        std::ceil(std::pow(static_cast<double>(n), 1.0 / dims)));
    auto coordinate = [&](size_t k) {
        return -1.f + 2.f * static_cast<float>(k % side) / static_cast<float>(side);
    };
    std::vector<float> data(2 * dims * n);
    float* points = data.data();
    float* directions = data.data() + dims * n;
    for (size_t i = 0; i < n; ++i) {
        const float x = coordinate(i), y = coordinate(i / side);
        points[dims * i] = x;
        points[dims * i + 1] = y;
        directions[dims * i] = 0.01f - y;
        directions[dims * i + 1] = x;
        if (dims == 3) {
            points[dims * i + 2] = coordinate(i / side / side);
            directions[dims * i + 2] = 0.4f;
        }
    }
    return data;
}

std::vector<float> binValues(size_t n) {
    std::vector<float> bins(n);
    for (size_t i = 0; i < n; ++i)
        bins[i] = 0.5f + 0.45f * std::sin(0.01f * static_cast<float>(i));
    return bins;
}

// A grid of side x side points (x, y, z), row after row, over [-1, 1]^2.
std::vector<float> surfacePoints(size_t side) {
    std::vector<float> points(3 * side * side);
    for (size_t r = 0; r < side; ++r)
        for (size_t c = 0; c < side; ++c) {
            float* p = &points[3 * (r * side + c)];
            p[0] = -1.f + 2.f * static_cast<float>(r) / static_cast<float>(side - 1);
            p[1] = -1.f + 2.f * static_cast<float>(c) / static_cast<float>(side - 1);
            p[2] = 0.8f * std::sin(6.f * p[0]) * std::cos(5.f * p[1]);
        }
    return points;
}

// n points (x, y, z) on a sphere of radius 0.9, spread by the golden angle.
std::vector<float> spherePoints(size_t n) {
    std::vector<float> points(3 * n);
    for (size_t i = 0; i < n; ++i) {
        const float z = 1.f - 2.f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float r = std::sqrt(1.f - z * z);
        const float a = 2.39996323f * static_cast<float>(i);
        points[3 * i] = 0.9f * r * std::cos(a);
        points[3 * i + 1] = 0.9f * r * std::sin(a);
        points[3 * i + 2] = 0.9f * z;
    }
    return points;
}

std::vector<float> imagePixels(size_t side) {
    std::vector<float> pixels(side * side);
    for (size_t y = 0; y < side; ++y)
        for (size_t x = 0; x < side; ++x)
            pixels[y * side + x] = 0.5f + 0.5f * std::sin(0.05f * x) *
                                              std::cos(0.05f * y);
    return pixels;
}

// --------------------------------------------------------------- the cases

using bare::Kind;

// The same kind of data, other values: what a streaming case refills with
// every other frame. Values (y of 2D points, z of 3D ones, pixels, bins,
// directions) are mirrored, so that both frames cover as many pixels.
std::vector<float> otherValues(Kind kind, std::vector<float> data) {
    size_t first = 0, step = 1;
    float scale = -1.f, offset = 0.f;
    switch (kind) {
        case Kind::Line:
        case Kind::Scatter: first = 1; step = 2; break;
        case Kind::Surface:
        case Kind::Scatter3: first = 2; step = 3; break;
        case Kind::Image:
        case Kind::Histogram: offset = 1.f; break;
        case Kind::Field2D:
        case Kind::Field3D: first = data.size() / 2; break;
    }
    for (size_t i = first; i < data.size(); i += step)
        data[i] = offset + scale * data[i];
    return data;
}

// Library CPU time per frame / bare, at most, for every kind of chart and
// size.
constexpr double CPU_GOAL = 1.05;

// One thing drawn: a kind of chart, its size (points, bins, or the side of
// a square image or surface), and whether its data is refilled every frame.
struct Case {
    Kind kind;
    size_t size;
    bool stream;
};

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Line: return "line";
        case Kind::Scatter: return "scatter";
        case Kind::Histogram: return "histogram";
        case Kind::Image: return "image";
        case Kind::Field2D: return "field 2D";
        case Kind::Field3D: return "field 3D";
        case Kind::Surface: return "surface";
        case Kind::Scatter3: return "scatter3";
    }
    return "?";
}

std::string sizeName(size_t n) {
    int exponent = 0;
    size_t rest = n;
    while (rest >= 10 && rest % 10 == 0) {
        rest /= 10;
        ++exponent;
    }
    if (exponent >= 3) return std::to_string(rest) + "e" + std::to_string(exponent);
    return std::to_string(n);
}

std::string caseName(const Case& c) {
    std::string name = std::string(kindName(c.kind)) + " ";
    const bool square = c.kind == Kind::Image || c.kind == Kind::Surface;
    name += square ? std::to_string(c.size) + "^2" : sizeName(c.size);
    name += c.stream ? " stream" : " static";
    return name;
}

std::vector<float> caseData(const Case& c) {
    switch (c.kind) {
        case Kind::Line:
        case Kind::Scatter: return wavePoints(c.size);
        case Kind::Histogram: return binValues(c.size);
        case Kind::Image: return imagePixels(c.size);
        case Kind::Field2D: return fieldData(c.size, 2);
        case Kind::Field3D: return fieldData(c.size, 3);
        case Kind::Surface: return surfacePoints(c.size);
        case Kind::Scatter3: return spherePoints(c.size);
    }
    return {};
}

// What a case draws: its data, and for streaming cases the other values it
// refills with every other frame.
struct CaseData {
    std::vector<float> values, other;
    CaseData(const Case& c)
        : values(caseData(c)),
          other(c.stream ? otherValues(c.kind, values) : std::vector<float>()) {}
};

// A window drawing one case, frame after frame.
class Scene {
  public:
    virtual ~Scene() = default;
    virtual void frame() = 0;
    virtual void finish() = 0;
    /// Makes the scene's window current, before a burst of frames.
    virtual void select() = 0;
};

class LibraryScene : public Scene {
  public:
    LibraryScene(const Case& c, const CaseData& caseData)
        : data(caseData.values),
          other(caseData.other),
          stream(c.stream),
          image(c.kind == Kind::Image) {
        check(pn_create_window(&window, WIDTH, HEIGHT, "bench", nullptr, true),
              "pn_create_window");
        if (image) {
            const unsigned side = static_cast<unsigned>(c.size);
            check(pn_create_image(&picture, side, side, PN_RED, PN_FLOAT),
                  "pn_create_image");
            check(pn_set_window_colormap(window, PN_CMAP_VIRIDIS), "colormap");
            check(pn_get_pixel_buffer(&buffer, picture), "pn_get_pixel_buffer");
            check(pn_get_image_size(&bytes, picture), "pn_get_image_size");
            check(pn_update_pixel_buffer(buffer, bytes, data.data()), "update");
            return;
        }
        if (c.kind == Kind::Surface || c.kind == Kind::Scatter3) {
            // A grid of side x side points, or a scatter of one row.
            const bool mesh = c.kind == Kind::Surface;
            const unsigned n = static_cast<unsigned>(c.size);
            check(pn_create_chart(&chart, PN_CHART_3D), "pn_create_chart");
            check(pn_set_chart_axes_limits(chart, -1.f, 1.f, -1.f, 1.f, -1.f, 1.f),
                  "pn_set_chart_axes_limits");
            check(pn_add_surface_to_chart(&surface, chart, mesh ? n : 1, n,
                                          PN_FLOAT,
                                          mesh ? PN_PLOT_SURFACE : PN_PLOT_SCATTER,
                                          mesh ? PN_MARKER_NONE : PN_MARKER_CIRCLE),
                  "pn_add_surface_to_chart");
            check(pn_get_surface_vertex_buffer(&buffer, surface), "vbo");
            check(pn_get_surface_vertex_buffer_size(&bytes, surface), "size");
            check(pn_make_window_current(window), "pn_make_window_current");
            check(pn_update_vertex_buffer(buffer, bytes, data.data()), "update");
            return;
        }
        const bool field = c.kind == Kind::Field2D || c.kind == Kind::Field3D;
        const bool threeD = c.kind == Kind::Field3D;
        check(pn_create_chart(&chart, threeD ? PN_CHART_3D : PN_CHART_2D),
              "pn_create_chart");
        const float ymin = c.kind == Kind::Histogram ? 0.f : -1.f;
        check(pn_set_chart_axes_limits(chart, -1.f, 1.f, ymin, 1.f,
                                       threeD ? -1.f : 0.f, threeD ? 1.f : 0.f),
              "pn_set_chart_axes_limits");
        const unsigned n = static_cast<unsigned>(c.size);
        if (field) {
            // Points and directions, each half of the data.
            const size_t half = data.size() / 2 * sizeof(float);
            check(pn_add_vector_field_to_chart(&arrows, chart, n, PN_FLOAT),
                  "pn_add_vector_field_to_chart");
            check(pn_get_vector_field_direction_buffer(&buffer, arrows), "dbo");
            check(pn_update_vertex_buffer(buffer, half, data.data() + data.size() / 2),
                  "update");
            check(pn_get_vector_field_vertex_buffer(&buffer, arrows), "vbo");
            check(pn_get_vector_field_vertex_buffer_size(&bytes, arrows), "size");
        } else if (c.kind == Kind::Histogram) {
            check(pn_add_histogram_to_chart(&histogram, chart, n, PN_FLOAT),
                  "pn_add_histogram_to_chart");
            check(pn_get_histogram_vertex_buffer(&buffer, histogram), "vbo");
            check(pn_get_histogram_vertex_buffer_size(&bytes, histogram), "size");
        } else {
            const bool line = c.kind == Kind::Line;
            check(pn_add_plot_to_chart(&plot, chart, n, PN_FLOAT,
                                       line ? PN_PLOT_LINE : PN_PLOT_SCATTER,
                                       line ? PN_MARKER_NONE : PN_MARKER_CIRCLE),
                  "pn_add_plot_to_chart");
            check(pn_get_plot_vertex_buffer(&buffer, plot), "vbo");
            check(pn_get_plot_vertex_buffer_size(&bytes, plot), "size");
        }
        check(pn_make_window_current(window), "pn_make_window_current");
        check(pn_update_vertex_buffer(buffer, bytes, data.data()), "update");
    }

    ~LibraryScene() override {
        pn_destroy_plot(plot);
        pn_destroy_histogram(histogram);
        pn_destroy_vector_field(arrows);
        pn_destroy_surface(surface);
        pn_destroy_chart(chart);
        pn_destroy_image(picture);
        pn_destroy_window(window);
    }

    void frame() override {
        const float* refill = nullptr;
        if (stream) {
            refill = (odd ? other : data).data();
            odd = !odd;
        }
        if (image) {
            // An image's pixels stream whenever it is drawn.
            if (refill)
                check(pn_update_pixel_buffer(buffer, bytes, refill), "update");
            check(pn_draw_image(window, picture, false), "pn_draw_image");
            return;
        }
        if (refill) check(pn_update_vertex_buffer(buffer, bytes, refill), "update");
        check(pn_draw_chart(window, chart), "pn_draw_chart");
    }

    void finish() override { check(pn_finish(), "pn_finish"); }
    void select() override {
        check(pn_make_window_current(window), "pn_make_window_current");
    }

  private:
    const std::vector<float>& data;
    const std::vector<float>& other;
    const bool stream;
    const bool image;
    bool odd = false;
    pn_window window = nullptr;
    pn_chart chart = nullptr;
    pn_plot plot = nullptr;
    pn_histogram histogram = nullptr;
    pn_vector_field arrows = nullptr;
    pn_surface surface = nullptr;
    pn_image picture = nullptr;
    unsigned buffer = 0;
    unsigned bytes = 0;
};

class BareScene : public Scene {
  public:
    BareScene(const Case& c, const CaseData& caseData)
        : data(caseData.values),
          other(caseData.other),
          stream(c.stream),
          scene(c.kind, WIDTH, HEIGHT, data,
                c.kind == Kind::Image || c.kind == Kind::Surface
                    ? static_cast<int>(c.size)
                    : 0) {}

    void frame() override {
        const std::vector<float>* refill = nullptr;
        if (stream) {
            refill = odd ? &other : &data;
            odd = !odd;
        }
        scene.frame(refill);
    }
    void finish() override { scene.finish(); }
    void select() override { scene.makeCurrent(); }

  private:
    const std::vector<float>& data;
    const std::vector<float>& other;
    const bool stream;
    bool odd = false;
    bare::Scene scene;
};

enum class Side { Library, Bare };

const char* sideName(Side side) { return side == Side::Library ? "library" : "bare"; }

std::unique_ptr<Scene> makeScene(Side side, const Case& c, const CaseData& data) {
    if (side == Side::Library) return std::make_unique<LibraryScene>(c, data);
    return std::make_unique<BareScene>(c, data);
}

// ------------------------------------------------------------- statistics

struct Stats {
    double median = 0, min = 0, max = 0;
    // Full range relative to the median, in percent.
    double spread() const { return median > 0 ? 100.0 * (max - min) / median : 0; }
};

Stats statsOf(std::vector<double> values) {
    Stats s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    s.min = values.front();
    s.max = values.back();
    return s;
}

// ------------------------------------------------------------ frame rates

struct Options {
    int reps = 5;
    double seconds = 1.0;
    double burst = 0.2;
    // Frames of each side a round measures at least: the largest cases
    // draw a frame in seconds.
    long minFrames = 3;
    std::vector<size_t> rssSizes = {1000000, 4000000};
    int rssRuns = 5;
    int rssStreamFrames = 20;
    // Start-up pairs are cheap (well under a second each) and noisy on a
    // shared machine: many of them make the median ratio steady.
    int startupRuns = 21;
    std::string filter;
};

// A few frames that are not counted: programs built, buffers placed.
void warmUp(Scene& scene, const double seconds) {
    scene.select();
    const Clock::time_point start = Clock::now();
    for (int frames = 0; frames < 3 || secondsSince(start) < seconds; ++frames)
        scene.frame();
    scene.finish();
}

// What one side did in a round: frames per second of wall time, and
// milliseconds of CPU time (all the process's threads) per frame.
struct SideRound {
    double fps = 0, cpuMs = 0;
};

// One round: both sides get `seconds` of frames (and `minFrames` at
// least) in alternating bursts of about `burst` seconds (at least one
// frame each), each burst waited for to its end. The other side's window is idle meanwhile, so the process's
// CPU time over a burst is this side's. Returns library, bare.
std::pair<SideRound, SideRound> measureRound(Scene& library, Scene& bare,
                                             const bool libraryFirst,
                                             const Options& options) {
    Scene* const scenes[2] = {&library, &bare};
    long frames[2] = {0, 0};
    double seconds[2] = {0, 0}, cpu[2] = {0, 0};
    int turn = libraryFirst ? 0 : 1;
    auto done = [&](const int k) {
        return seconds[k] >= options.seconds && frames[k] >= options.minFrames;
    };
    while (!done(0) || !done(1)) {
        Scene& scene = *scenes[turn];
        scene.select();
        const double cpuStart = cpuSeconds();
        const Clock::time_point start = Clock::now();
        long n = 0;
        do {
            scene.frame();
            ++n;
        } while (secondsSince(start) < options.burst);
        scene.finish();
        frames[turn] += n;
        seconds[turn] += secondsSince(start);
        cpu[turn] += cpuSeconds() - cpuStart;
        turn = 1 - turn;
    }
    SideRound sides[2];
    for (int k = 0; k < 2; ++k) {
        sides[k].fps = static_cast<double>(frames[k]) / seconds[k];
        sides[k].cpuMs = 1e3 * cpu[k] / static_cast<double>(frames[k]);
    }
    return {sides[0], sides[1]};
}

struct FrameResult {
    std::string name;
    std::vector<double> library, bare, ratios;          // fps, library / bare
    std::vector<double> libraryCpu, bareCpu, cpuRatios; // CPU ms per frame
};

FrameResult measureCase(const Case& c, const Options& options) {
    FrameResult result;
    result.name = caseName(c);
    const CaseData data(c);
    for (int rep = 0; rep < options.reps; ++rep) {
        const bool libraryFirst = rep % 2 == 0;
        std::unique_ptr<Scene> library, bare;
        if (libraryFirst) library = makeScene(Side::Library, c, data);
        bare = makeScene(Side::Bare, c, data);
        if (!libraryFirst) library = makeScene(Side::Library, c, data);
        warmUp(*library, 0.15 * options.seconds);
        warmUp(*bare, 0.15 * options.seconds);
        const std::pair<SideRound, SideRound> round =
            measureRound(*library, *bare, libraryFirst, options);
        const SideRound& lib = round.first;
        const SideRound& bar = round.second;
        result.library.push_back(lib.fps);
        result.bare.push_back(bar.fps);
        result.ratios.push_back(lib.fps / bar.fps);
        result.libraryCpu.push_back(lib.cpuMs);
        result.bareCpu.push_back(bar.cpuMs);
        result.cpuRatios.push_back(lib.cpuMs / bar.cpuMs);
        std::fprintf(stderr,
                     "  %-24s round %d: library %8.1f fps %8.3f CPU ms, "
                     "bare %8.1f fps %8.3f CPU ms\n",
                     result.name.c_str(), rep + 1, lib.fps, lib.cpuMs, bar.fps,
                     bar.cpuMs);
    }
    return result;
}

// ------------------------------------------------------ fresh processes

std::string selfPath() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) throw std::runtime_error("cannot find this program's path");
    return std::string(path.data(), static_cast<size_t>(length));
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// A program run in a fresh process: the numbers it printed, when it was
// started and when it had ended (CLOCK_MONOTONIC seconds), and the CPU
// time of all its threads.
struct Run {
    std::vector<double> values;
    double started = 0, ended = 0, cpuSeconds = 0;
};

Run runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    Run run;
    pid_t pid = 0;
    run.started = monotonicSeconds();
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        close(out[0]);
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    FILE* output = fdopen(out[0], "r");
    double value = 0;
    while (output && std::fscanf(output, "%lf", &value) == 1) run.values.push_back(value);
    if (output) std::fclose(output);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ended = monotonicSeconds();
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     1e-6 * static_cast<double>(usage.ru_utime.tv_usec +
                                                usage.ru_stime.tv_usec);
    if (run.values.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const std::string& argument : arguments) command += argument + " ";
        throw std::runtime_error("child failed: " + command);
    }
    return run;
}

// Runs this program again with `--child` and `arguments`; the numbers it
// prints.
std::vector<double> runChild(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {selfPath(), "--child"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command).values;
}

// Child: the peak resident size, in KiB, of a process drawing a 2D float
// line of n points for a few frames: uploaded once, or refilled every frame
// (`frames` of them) with values that change.
std::vector<double> childPeakRss(Side side, size_t n, bool stream, int frames) {
    const Case c{Kind::Line, n, stream};
    const CaseData data(c);
    {
        std::unique_ptr<Scene> scene = makeScene(side, c, data);
        for (int i = 0; i < (stream ? frames : 3); ++i) scene->frame();
        scene->finish();
    }
    // The high-water mark of this program's own memory (getrusage's peak
    // would also hold that of the parent it was spawned from).
    std::ifstream status("/proc/self/status");
    std::string key;
    double kib = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kib;
            break;
        }
        status.ignore(1 << 20, '\n');
    }
    return {kib};
}

// Peak RSS at two sizes and the bytes per point of the difference. The
// children render on their calling thread (LP_NUM_THREADS=0), on both
// sides: with rasterizer threads, whether the driver holds the binned
// primitives of two frames at the peak depends on their timing, which moved
// either side's peak by up to a hundred MiB from run to run. Without them
// the peaks repeat to a few hundred KiB, and the median of the runs counts.
struct MemoryResult {
    double kib[2][2] = {{0, 0}, {0, 0}};  // KiB, [side][size]
    double perPoint[2] = {0, 0};          // bytes, [side]
    double ratio() const { return perPoint[0] / perPoint[1]; }
};

MemoryResult measureMemory(const Options& options, const bool stream) {
    MemoryResult result;
    const char* const threads = std::getenv("LP_NUM_THREADS");
    const std::string kept = threads ? threads : "";
    setenv("LP_NUM_THREADS", "0", 1);
    for (size_t k = 0; k < 2; ++k) {
        std::vector<double> runs[2];
        for (int run = 0; run < options.rssRuns; ++run) {
            for (int s = 0; s < 2; ++s) {
                const int side = run % 2 ? 1 - s : s;
                runs[side].push_back(
                    runChild({"rss", sideName(side ? Side::Bare : Side::Library),
                              std::to_string(options.rssSizes[k]),
                              stream ? "stream" : "static",
                              std::to_string(options.rssStreamFrames)})[0]);
            }
        }
        for (int side = 0; side < 2; ++side)
            result.kib[side][k] = statsOf(runs[side]).median;
    }
    if (threads) {
        setenv("LP_NUM_THREADS", kept.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
    const double points = static_cast<double>(options.rssSizes[1]) -
                          static_cast<double>(options.rssSizes[0]);
    for (int side = 0; side < 2; ++side)
        result.perPoint[side] =
            1024.0 * (result.kib[side][1] - result.kib[side][0]) / points;
    return result;
}

// Start-up pairs: for each side, milliseconds from the start of the process
// to its first saved frame, in wall time and in CPU time (all threads),
// and to its end.
struct StartupResult {
    std::vector<double> ms[2], cpu[2], exitMs[2], exitCpu[2];  // [side]
    std::vector<double> ratios, cpuRatios;                     // per pair
};

StartupResult measureStartup(const Options& options) {
    const std::string self = selfPath();
    const std::string directory = self.substr(0, self.rfind('/') + 1);
    const std::string frame = "/tmp/plenx_bench_startup_" + std::to_string(getpid());
    auto once = [&](const int side) {
        return runProgram({directory + (side ? "plenx_startup_bare" : "plenx_startup_library"),
                           frame + (side ? "_bare.png" : "_library.png")});
    };
    StartupResult result;
    // One run each first, unrecorded: it fills the driver's shader cache
    // and the system's file cache.
    once(0);
    once(1);
    for (int run = 0; run < options.startupRuns; ++run) {
        double ms[2] = {0, 0}, cpu[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            const int side = run % 2 ? 1 - s : s;
            const Run r = once(side);
            if (r.values.size() < 2) throw std::runtime_error("start-up child printed too little");
            ms[side] = 1e3 * (r.values[0] - r.started);
            cpu[side] = r.values[1];
            result.ms[side].push_back(ms[side]);
            result.cpu[side].push_back(cpu[side]);
            result.exitMs[side].push_back(1e3 * (r.ended - r.started));
            result.exitCpu[side].push_back(1e3 * r.cpuSeconds);
        }
        result.ratios.push_back(ms[0] / ms[1]);
        result.cpuRatios.push_back(cpu[0] / cpu[1]);
    }
    std::remove((frame + "_library.png").c_str());
    std::remove((frame + "_bare.png").c_str());
    return result;
}

// ---------------------------------------------------------------- report

constexpr double MEMORY_GOAL = 1.10;   // library bytes per point / bare, at most
constexpr double STARTUP_GOAL = 1.10;  // library CPU ms / bare CPU ms, at most

const char* mark(bool pass) { return pass ? "pass" : "FAIL"; }

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::vector<Case> frameCases() {
    std::vector<Case> cases;
    for (size_t n : {1000, 10000, 100000, 1000000})
        cases.push_back({Kind::Line, n, true});
    for (size_t n : {1000, 1000000, 10000000}) cases.push_back({Kind::Line, n, false});
    for (size_t n : {100000, 1000000}) cases.push_back({Kind::Scatter, n, false});
    for (size_t n : {10000, 100000}) cases.push_back({Kind::Histogram, n, false});
    for (size_t side : {1024, 4096}) cases.push_back({Kind::Image, side, true});
    for (size_t n : {10000, 100000}) cases.push_back({Kind::Field2D, n, false});
    for (size_t n : {10000, 100000})
        cases.push_back({Kind::Field3D, n, false});
    cases.push_back({Kind::Surface, 1000, true});
    for (size_t n : {100000, 1000000}) cases.push_back({Kind::Scatter3, n, false});
    return cases;
}

bool selected(const Options& options, const std::string& name) {
    return options.filter.empty() || name.find(options.filter) != std::string::npos;
}

void printFrames(const std::vector<FrameResult>& frames, bool& allPass) {
    std::printf("\n%-22s %9s %9s %6s %13s  %8s %8s %6s %13s  %s\n", "case (points)",
                "lib fps", "bare fps", "ratio", "ratio range", "lib CPU",
                "bare CPU", "ratio", "ratio range", "goal (CPU)");
    for (const FrameResult& r : frames) {
        const Stats lib = statsOf(r.library), bare = statsOf(r.bare),
                    ratio = statsOf(r.ratios), libCpu = statsOf(r.libraryCpu),
                    bareCpu = statsOf(r.bareCpu), cpuRatio = statsOf(r.cpuRatios);
        const bool pass = cpuRatio.median <= CPU_GOAL;
        allPass = allPass && pass;
        std::printf("%-22s %9.1f %9.1f %6.3f %6.3f..%-6.3f  %8.3f %8.3f %6.3f "
                    "%6.3f..%-6.3f  <= %.2f %s\n",
                    r.name.c_str(), lib.median, bare.median, ratio.median,
                    ratio.min, ratio.max, libCpu.median, bareCpu.median,
                    cpuRatio.median, cpuRatio.min, cpuRatio.max, CPU_GOAL,
                    mark(pass));
    }
    std::printf("(fps: frames a second of wall time; CPU: milliseconds of CPU "
                "time a frame, all the process's threads; median of the rounds; "
                "ratios: library / bare, median and range over the rounds)\n");
    std::printf("load average after the table: %s\n", loadAverage().c_str());
    std::fflush(stdout);
}

void printMemory(const Options& options, const bool stream, bool& allPass) {
    const MemoryResult m = measureMemory(options, stream);
    const bool pass = m.ratio() <= MEMORY_GOAL;
    allPass = allPass && pass;
    if (stream)
        std::printf("\nmemory per point, streaming: peak RSS of a 2D float line "
                    "refilled every frame (%d frames, two sets of values in "
                    "turn) in fresh processes rendering on one thread, median of %d\n",
                    options.rssStreamFrames, options.rssRuns);
    else
        std::printf("\nmemory per point, one upload: peak RSS of a 2D float line "
                    "(uploaded once, 3 frames) in fresh processes rendering on one thread, median of %d\n",
                    options.rssRuns);
    const std::string small = "RSS " + sizeName(options.rssSizes[0]),
                      large = "RSS " + sizeName(options.rssSizes[1]);
    std::printf("%-10s %12s %12s %12s\n", "", small.c_str(), large.c_str(),
                "bytes/point");
    for (int side = 0; side < 2; ++side)
        std::printf("%-10s %8.1f MiB %8.1f MiB %12.1f\n",
                    sideName(side ? Side::Bare : Side::Library),
                    m.kib[side][0] / 1024.0, m.kib[side][1] / 1024.0,
                    m.perPoint[side]);
    std::printf("ratio %.3f, goal <= %.2f: %s (the program's own copy of the "
                "values, %d bytes a point, is counted on both sides)\n",
                m.ratio(), MEMORY_GOAL, mark(pass), stream ? 16 : 8);
    std::printf("load average: %s\n", loadAverage().c_str());
    std::fflush(stdout);
}

void printStartup(const Options& options, bool& allPass) {
    const StartupResult s = measureStartup(options);
    const Stats ratio = statsOf(s.ratios), cpuRatio = statsOf(s.cpuRatios);
    const bool pass = cpuRatio.median <= STARTUP_GOAL;
    allPass = allPass && pass;
    std::printf("\nstart-up: from the start of a fresh process to its first "
                "frame saved to a file, loading the libraries included; a "
                "1e3-point line chart, %d runs per side, alternating\n",
                options.startupRuns);
    std::printf("%-10s %10s %19s %10s  %12s %12s\n", "", "wall ms", "range ms",
                "CPU ms", "to exit ms", "exit CPU ms");
    for (int side = 0; side < 2; ++side) {
        const Stats wall = statsOf(s.ms[side]), cpu = statsOf(s.cpu[side]),
                    exitWall = statsOf(s.exitMs[side]), exitCpu = statsOf(s.exitCpu[side]);
        std::printf("%-10s %10.1f %8.1f..%-8.1f %10.1f  %12.1f %12.1f\n",
                    sideName(side ? Side::Bare : Side::Library), wall.median,
                    wall.min, wall.max, cpu.median, exitWall.median,
                    exitCpu.median);
    }
    std::printf("wall ratio %.3f (range over pairs %.3f..%.3f)\n", ratio.median,
                ratio.min, ratio.max);
    std::printf("CPU ratio %.3f (range over pairs %.3f..%.3f), goal <= %.2f: %s\n",
                cpuRatio.median, cpuRatio.min, cpuRatio.max, STARTUP_GOAL, mark(pass));
    std::printf("(medians; CPU: all the process's threads; to exit: until the "
                "process has ended)\n");
    std::printf("load average: %s\n", loadAverage().c_str());
}

int runAll(const Options& options) {
    const Clock::time_point begin = Clock::now();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("plenx next to bare OpenGL: %dx%d, 4x multisampling, resolved "
                "and read back before every swap\n",
                WIDTH, HEIGHT);
    std::printf("%d rounds per case, each %.2f s per side in alternating "
                "bursts of %.2f s; LP_NUM_THREADS=%s; load average at start %s\n",
                options.reps, options.seconds, options.burst,
                threads ? threads : "(unset)", loadAverage().c_str());
    std::fflush(stdout);

    bool allPass = true;
    std::vector<FrameResult> frames;
    for (const Case& c : frameCases()) {
        if (selected(options, caseName(c))) frames.push_back(measureCase(c, options));
    }
    if (!frames.empty()) printFrames(frames, allPass);
    if (selected(options, "memory")) {
        printMemory(options, false, allPass);
        printMemory(options, true, allPass);
    }
    if (selected(options, "startup")) printStartup(options, allPass);

    std::printf("\nload average at end %s; %.0f s in all; goals %s\n",
                loadAverage().c_str(), secondsSince(begin),
                allPass ? "all met" : "NOT all met");
    return 0;
}

// Child: `frames` frames of one side drawing the first case whose name
// holds `filter`, after a short warm-up; the milliseconds per frame, in
// wall time and in CPU time of all the process's threads (which a loaded
// machine disturbs less). For profilers, which see one side only this way:
// the difference of two runs of different lengths is the frames' own cost.
std::vector<double> childFrames(Side side, const std::string& filter,
                                const long frames) {
    for (const Case& c : frameCases()) {
        if (caseName(c).find(filter) == std::string::npos) continue;
        const CaseData data(c);
        std::unique_ptr<Scene> scene = makeScene(side, c, data);
        scene->select();
        for (int i = 0; i < 4; ++i) scene->frame();
        scene->finish();
        const double cpuStart = cpuSeconds();
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < frames; ++i) scene->frame();
        scene->finish();
        const double n = static_cast<double>(frames);
        return {1e3 * secondsSince(start) / n,
                1e3 * (cpuSeconds() - cpuStart) / n};
    }
    throw std::runtime_error("no case holds " + filter);
}

int runChildMode(int argc, char** argv) {
    // --child rss <side> <points> [static|stream [frames]]
    // | --child frames <side> <case> <count>
    if (argc < 4) throw std::runtime_error("--child needs a measure and a side");
    const std::string what = argv[2];
    const Side side = std::string(argv[3]) == "bare" ? Side::Bare : Side::Library;
    std::vector<double> values;
    if (what == "rss" && argc >= 5) {
        const bool stream = argc >= 6 && std::string(argv[5]) == "stream";
        const int frames = argc >= 7 ? std::max(1, std::atoi(argv[6])) : 20;
        values = childPeakRss(side, std::strtoul(argv[4], nullptr, 10), stream, frames);
    } else if (what == "frames" && argc >= 6) {
        values = childFrames(side, argv[4], std::max(1L, std::atol(argv[5])));
    } else {
        throw std::runtime_error("unknown child measure " + what);
    }
    for (const double value : values) std::printf("%.3f\n", value);
    return 0;
}

void usage() {
    std::puts(
        "usage: plenx_bench [--quick] [--reps N] [--seconds S] [--burst S]\n"
        "                   [--startup-runs N] [--filter TEXT]\n"
        "       plenx_bench --child frames library|bare CASE N\n"
        "  --quick       smoke run: 2 rounds of 0.1 s, small memory sizes\n"
        "  --reps N      rounds per side and case (default 5)\n"
        "  --seconds S   measured time per side and round (default 1; 3 frames\n"
        "                at least)\n"
        "  --burst S     frames of one side before the other's turn (default 0.2)\n"
        "  --startup-runs N  start-up pairs, one fresh process per side\n"
        "                (default 21)\n"
        "  --filter TEXT only the rows whose name holds TEXT (a case such as\n"
        "                \"line 1e6\", or \"memory\", or \"startup\")\n"
        "  --child frames  draws N frames of the first case whose name holds\n"
        "                CASE on one side alone (after 4 unmeasured ones) and\n"
        "                prints wall and CPU ms a frame: for profilers");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc > 1 && std::string(argv[1]) == "--child")
            return runChildMode(argc, argv);
        Options options;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            const bool hasValue = i + 1 < argc;
            if (arg == "--quick") {
                options.reps = 2;
                options.seconds = 0.1;
                options.burst = 0.05;
                options.rssSizes = {100000, 400000};
                options.rssRuns = 1;
                options.rssStreamFrames = 4;
                options.minFrames = 1;
                options.startupRuns = 2;
            } else if (arg == "--reps" && hasValue) {
                options.reps = std::max(1, std::atoi(argv[++i]));
            } else if (arg == "--seconds" && hasValue) {
                options.seconds = std::max(0.01, std::atof(argv[++i]));
            } else if (arg == "--burst" && hasValue) {
                options.burst = std::max(0.0, std::atof(argv[++i]));
            } else if (arg == "--startup-runs" && hasValue) {
                options.startupRuns = std::max(1, std::atoi(argv[++i]));
            } else if (arg == "--filter" && hasValue) {
                options.filter = argv[++i];
            } else {
                usage();
                return arg == "--help" || arg == "-h" ? 0 : 2;
            }
        }
        return runAll(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plenx_bench: %s\n", e.what());
        return 1;
    }
}
