// Buffers and textures that OpenGL cannot allocate: the renderable is
// refused with 1001 and nothing is handed out. The child process that asks
// for them may allocate at most 256 MiB at once (through the address-space
// limit, or through the sanitizer's allocator in sanitized builds), and
// each asks for 1 GiB.

#include <support/capi.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using plenx::test::takeLastError;

namespace {

constexpr unsigned long long MIB = 1024ull * 1024ull;

// Lets allocations of at most 256 MiB more than the process holds succeed.
void limitAllocations() {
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
    const rlim_t limit = kib * 1024 + 256 * MIB;
    const rlimit address{limit, limit};
    setrlimit(RLIMIT_AS, &address);
#endif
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
