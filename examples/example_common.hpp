// Shared by the C++ examples: command line and frame loop, as in
// example_common.h.
//
//   example [--interactive] [--frames N] [OUTPUT]
//   example --help
//
// Failures come as plenx::Error, which main catches and prints.
#ifndef PLENX_EXAMPLE_COMMON_HPP
#define PLENX_EXAMPLE_COMMON_HPP

#include <plenx.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

struct ExampleArgs {
    std::string output;
    bool interactive;
    int frames;

    /// Reads the command line; answers --help, and refuses unknown options,
    /// with the usage. `about` says in a line what the example shows.
    ExampleArgs(int argc, char** argv, const char* about,
                const char* defaultOutput, int defaultFrames)
        : output(defaultOutput), interactive(false), frames(defaultFrames),
          lastFrame(), paced(false) {
        const char* slash = std::strrchr(argv[0], '/');
        const char* name = slash ? slash + 1 : argv[0];
        int positional = 0;
        for (int i = 1; i < argc; ++i) {
            const char* arg = argv[i];
            if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
                usage(stdout, name, about, defaultOutput, defaultFrames);
                std::exit(0);
            } else if (std::strcmp(arg, "--interactive") == 0) {
                interactive = true;
            } else if (std::strcmp(arg, "--frames") == 0) {
                char* end = NULL;
                const long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
                if (i + 1 >= argc || *end != '\0' || n < 1 || n > 1000000) {
                    std::fprintf(stderr, "%s: --frames needs a count from 1 up\n\n",
                                 name);
                    usage(stderr, name, about, defaultOutput, defaultFrames);
                    std::exit(2);
                }
                frames = static_cast<int>(n);
                ++i;
            } else if (arg[0] == '-' && arg[1] != '\0') {
                std::fprintf(stderr, "%s: unknown option %s\n\n", name, arg);
                usage(stderr, name, about, defaultOutput, defaultFrames);
                std::exit(2);
            } else if (positional++ > 0) {
                std::fprintf(stderr, "%s: one output path only (%s)\n\n", name, arg);
                usage(stderr, name, about, defaultOutput, defaultFrames);
                std::exit(2);
            } else {
                output = arg;
            }
        }
    }

    /// Whether the loop goes on after `frame` frames. Interactive loops draw
    /// at most about 60 frames a second: a window that shows the same
    /// picture need not keep the processor busy.
    bool running(plenx::Window& window, int frame) {
        if (!interactive) return frame < frames;
        if (window.close()) return false;
        const std::chrono::steady_clock::time_point now =
            std::chrono::steady_clock::now();
        const std::chrono::microseconds period(16667);
        if (paced && now - lastFrame < period) {
            std::this_thread::sleep_for(period - (now - lastFrame));
        }
        lastFrame = std::chrono::steady_clock::now();
        paced = true;
        return true;
    }

    void save(plenx::Window& window) const {
        window.saveFrameBuffer(output.c_str());
        std::printf("%s\n", output.c_str());
    }

  private:
    static void usage(FILE* to, const char* name, const char* about,
                      const char* output, int frames) {
        std::fprintf(to,
                     "usage: %s [--interactive] [--frames N] [OUTPUT]\n"
                     "%s\n"
                     "\n"
                     "  OUTPUT         file the last frame is saved to, .png or .bmp\n"
                     "                 (default %s)\n"
                     "  --interactive  keep the window open and drawing until it is\n"
                     "                 closed (close button or Escape), then save;\n"
                     "                 needs a display. Left drag pans, Ctrl or Alt +\n"
                     "                 left drag zooms, right drag rotates, Ctrl +\n"
                     "                 middle click resets the view.\n"
                     "  --frames N     frames to draw before saving, without\n"
                     "                 --interactive (default %d)\n"
                     "  --help         show this text and exit\n",
                     name, about, output, frames);
    }

    std::chrono::steady_clock::time_point lastFrame;
    bool paced;
};

#endif
