// Buffers and textures that OpenGL cannot allocate: the renderable is
// refused with 1001 and nothing is handed out. The child process that asks
// for them may allocate at most 256 MiB at once (through the address-space
// limit, or through the sanitizer's allocator in sanitized builds), and
// each asks for 1 GiB. A window's read-back whose storage cannot be had is
// refused with 2001, and made again once it can.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using plenx::test::near;
using plenx::test::pendingGLError;
using plenx::test::Picture;
using plenx::test::takeLastError;
using plenx::test::tempPath;

namespace {

constexpr unsigned long long MIB = 1024ull * 1024ull;

// Lets allocations of at most `extra` bytes more than the process holds
// succeed. Only the soft limit is lowered: raiseLimit lifts it again.
void limitAllocations(const unsigned long long extra = 256 * MIB) {
#if !defined(__SANITIZE_ADDRESS__)
    std::ifstream status("/proc/self/status");
    std::string key;
    unsigned long long kib = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kib;
            break;
        }
        status.ignore(1 << 20, '\n');
    }
    rlimit address{};
    getrlimit(RLIMIT_AS, &address);
    address.rlim_cur = kib * 1024 + extra;
    setrlimit(RLIMIT_AS, &address);
#else
    (void)extra;
#endif
}

// Lifts the limit of limitAllocations.
void raiseLimit() {
    rlimit address{};
    getrlimit(RLIMIT_AS, &address);
    address.rlim_cur = address.rlim_max;
    setrlimit(RLIMIT_AS, &address);
}

class OutOfMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
        // The child starts with these options: large allocations fail
        // instead of ending the process.
        const char* options = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS",
               (std::string(options ? options : "") +
                ":allocator_may_return_null=1:max_allocation_size_mb=256")
                   .c_str(),
               1);
#endif
    }
};

struct Case {
    const char* name;
    // Makes the renderable; writes whether a handle was handed out.
    pn_err (*make)(pn_chart chart, bool* handedOut);
};

const Case CASES[] = {
    {"plot",
     [](pn_chart, bool* handedOut) {
         pn_plot plot = nullptr;
         // 2D float points of 8 bytes: 1 GiB.
         const pn_err code = pn_create_plot(&plot, 128u * 1024u * 1024u, PN_FLOAT,
                                            PN_CHART_2D, PN_PLOT_LINE, PN_MARKER_NONE);
         *handedOut = plot != nullptr;
         return code;
     }},
    {"histogram on a chart",
     [](pn_chart chart, bool* handedOut) {
         pn_histogram histogram = nullptr;
         const pn_err code =
             pn_add_histogram_to_chart(&histogram, chart, 256u * 1024u * 1024u, PN_FLOAT);
         *handedOut = histogram != nullptr;
         return code;
     }},
    {"image",
     [](pn_chart, bool* handedOut) {
         pn_image image = nullptr;
         // 16384 x 16384 RGBA bytes: 1 GiB of texture and of pixel buffer.
         const pn_err code =
             pn_create_image(&image, 16384, 16384, PN_RGBA, PN_UNSIGNED_CHAR);
         *handedOut = image != nullptr;
         return code;
     }},
};

}  // namespace

TEST_F(OutOfMemory, RenderablesOpenGLCannotHoldAreRefused) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                pn_window window = nullptr;
                pn_chart chart = nullptr;
                pn_create_window(&window, 160, 120, "memory", nullptr, true);
                pn_create_chart(&chart, PN_CHART_2D);
                limitAllocations();
                bool handedOut = true;
                const pn_err code = c.make(chart, &handedOut);
                std::fprintf(stderr, "code %d\nhanded out %s\n%s\n",
                             static_cast<int>(code), handedOut ? "yes" : "no",
                             takeLastError().c_str());
                std::fflush(stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0),
            "code 1001\nhanded out no\n.*Expected : a (size|texture) that OpenGL "
            "can allocate\n");
    }
}

namespace {

// A window grown to this size reads each frame back through a buffer and a
// resolve target of 32 MiB each.
constexpr int BIG_WIDTH = 4096;
constexpr int BIG_HEIGHT = 2048;
constexpr unsigned long long READ_BACK_BYTES = 4ull * BIG_WIDTH * BIG_HEIGHT;

void report(const char* what, pn_err code) {
    std::fprintf(stderr, "%s %d\n", what, static_cast<int>(code));
}

// Grows a drawn window, limits the process so that the read-back buffer can
// be had but not the resolve target's storage, draws and presents, then
// lifts the limit and draws, saves and looks at the frame. Reports each
// step on standard error. Runs in a child.
[[noreturn]] void readBackTargetOutOfMemory() {
    pn_window window = nullptr;
    pn_chart chart = nullptr;
    pn_create_window(&window, 200, 150, "memory", nullptr, true);
    pn_create_chart(&chart, PN_CHART_2D);
    report("draw", pn_draw_chart(window, chart));
    report("size", pn_set_window_size(window, BIG_WIDTH, BIG_HEIGHT));
    limitAllocations(READ_BACK_BYTES * 3 / 2);
    report("draw", pn_draw_chart(window, chart));
    std::fprintf(stderr, "%spending %u\n", takeLastError().c_str(),
                 pendingGLError());
    report("swap", pn_swap_window_buffers(window));
    std::fprintf(stderr, "%spending %u\n", takeLastError().c_str(),
                 pendingGLError());

    raiseLimit();
    report("draw", pn_draw_chart(window, chart));
    std::fprintf(stderr, "pending %u\n", pendingGLError());
    const std::string path = tempPath("big.bmp");
    report("save", pn_save_window_framebuffer(path.c_str(), window));
    const Picture frame = Picture::load(path);
    std::fprintf(stderr, "frame %d x %d\n", frame.width(), frame.height());
    const int white = frame.count(0, 0, frame.width(), frame.height(),
                                  [](const plenx::test::Rgba& p) {
                                      return near(p, 255, 255, 255, 0);
                                  });
    if (white > frame.width() * frame.height() / 2)
        std::fprintf(stderr, "white background\n");
    if (frame.ink(0, 0, frame.width(), frame.height()) > 10000)
        std::fprintf(stderr, "chart drawn\n");
    std::fflush(stderr);
    _exit(0);
}

}  // namespace

// The single-sample framebuffer that frames are resolved into before they
// are read back gets storage of the window's size whenever the size
// changes. Storage the driver cannot allocate leaves that framebuffer
// incomplete: the draw and the swap are refused with 2001 and its text,
// with no OpenGL error left pending. Once memory can be had again the next
// draw makes the read-back anew at the same size: it succeeds and the saved
// frame shows the chart. (Under AddressSanitizer the address-space limit
// cannot be used: skipped.)
TEST_F(OutOfMemory, ReadBackTargetThatCannotBeMadeIsAnOpenGLError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address-space limit is unusable under AddressSanitizer";
#endif
    const std::string failed =
        "2001\nIn function void plenx::wtk::Widget::resizePixelBuffers\\(\\)\n"
        "In file src/backend/opengl/glfw/window.cpp:[0-9]+\n"
        "Framebuffer read-back target could not be made\npending 0\n";
    EXPECT_EXIT(readBackTargetOutOfMemory(), ::testing::ExitedWithCode(0),
                "^draw 0\nsize 0\ndraw " + failed + "swap " + failed +
                    "draw 0\npending 0\nsave 0\nframe " +
                    std::to_string(BIG_WIDTH) + " x " +
                    std::to_string(BIG_HEIGHT) +
                    "\nwhite background\nchart drawn\n$");
}
