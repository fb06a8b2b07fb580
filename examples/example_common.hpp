// Shared by the C++ examples: the command line and the pacing of
// example_common.h, and a frame loop over the C++ interface.
//
//   example [--interactive] [--frames N] [OUTPUT]
//   example --help
//
// Failures come as plenx::Error, which main catches and prints.
#ifndef PLENX_EXAMPLE_COMMON_HPP
#define PLENX_EXAMPLE_COMMON_HPP

#include <plenx.hpp>

#include "example_common.h"

#include <cstdio>
#include <string>

struct ExampleArgs {
    std::string output;
    bool interactive;
    int frames;

    /// Reads the command line; answers --help, and refuses unknown options,
    /// with the usage. `about` says in a line what the example shows.
    ExampleArgs(int argc, char** argv, const char* about,
                const char* defaultOutput, int defaultFrames) {
        const example_args args =
            example_parse(argc, argv, about, defaultOutput, defaultFrames);
        output = args.output;
        interactive = args.interactive != 0;
        frames = args.frames;
    }

    /// Whether the loop goes on after `frame` frames. Interactive loops draw
    /// at most about 60 frames a second.
    bool running(plenx::Window& window, int frame) const {
        if (!interactive) return frame < frames;
        if (window.close()) return false;
        example_pace();
        return true;
    }

    void save(plenx::Window& window) const {
        window.saveFrameBuffer(output.c_str());
        std::printf("%s\n", output.c_str());
    }
};

#endif
