// Shared by the C++ examples: command line and frame loop, as in
// example_common.h.
//
//   example [--interactive] [--frames N] [output.png]
//   example --help
//
// Failures come as plenx::Error, which main catches and prints.
#ifndef PLENX_EXAMPLE_COMMON_HPP
#define PLENX_EXAMPLE_COMMON_HPP

#include <plenx.hpp>

#include "example_usage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct ExampleArgs {
    std::string output;
    bool interactive;
    int frames;

    ExampleArgs(int argc, char** argv, const char* defaultOutput,
                int defaultFrames)
        : output(defaultOutput), interactive(false), frames(defaultFrames) {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--help") == 0 ||
                std::strcmp(argv[i], "-h") == 0) {
                std::printf(EXAMPLE_USAGE, argv[0], defaultFrames,
                            defaultOutput);
                std::exit(0);
            } else if (std::strcmp(argv[i], "--interactive") == 0) {
                interactive = true;
            } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
                frames = std::atoi(argv[++i]);
            } else {
                output = argv[i];
            }
        }
    }

    /// Whether the loop goes on after `frame` frames.
    bool running(plenx::Window& window, int frame) const {
        return interactive ? !window.close() : frame < frames;
    }

    void save(plenx::Window& window) const {
        window.saveFrameBuffer(output.c_str());
        std::printf("%s\n", output.c_str());
    }
};

#endif
