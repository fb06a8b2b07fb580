/* Shared by the examples: command line, error checks and the frame loop.
 *
 *   example [--interactive] [--frames N] [OUTPUT]
 *   example --help
 *
 * The C++ examples share the command line and the pacing through
 * example_common.hpp.
 *
 * Without --interactive an example draws its frames, saves the last one to
 * the output path and exits. With --interactive it keeps drawing, at most
 * about 60 frames a second, until its window is closed (close button or
 * Escape), then saves the last frame; the mouse pans (left drag), zooms
 * (Ctrl or Alt + left drag) and rotates (right drag). */
#ifndef PLENX_EXAMPLE_COMMON_H
#define PLENX_EXAMPLE_COMMON_H

/* clock_gettime and nanosleep, for pacing the interactive loop. */
#define _POSIX_C_SOURCE 200809L

#include <plenx.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct {
    const char* output;
    int interactive;
    int frames;
} example_args;

static inline const char* example_name(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

static inline void example_usage(FILE* to, const char* name, const char* about,
                          const char* output, int frames) {
    fprintf(to,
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

/* Reads the command line; answers --help, and refuses unknown options,
 * with the usage. `about` says in a line what the example shows. */
static inline example_args example_parse(int argc, char** argv, const char* about,
                                  const char* output, int frames) {
    const char* name = example_name(argv[0]);
    example_args args;
    int i, positional = 0;
    args.output = output;
    args.interactive = 0;
    args.frames = frames;
    for (i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            example_usage(stdout, name, about, output, frames);
            exit(0);
        } else if (strcmp(arg, "--interactive") == 0) {
            args.interactive = 1;
        } else if (strcmp(arg, "--frames") == 0) {
            char* end = NULL;
            long n = i + 1 < argc ? strtol(argv[i + 1], &end, 10) : -1;
            if (i + 1 >= argc || *end != '\0' || n < 1 || n > 1000000) {
                fprintf(stderr, "%s: --frames needs a count from 1 up\n\n",
                        name);
                example_usage(stderr, name, about, output, frames);
                exit(2);
            }
            args.frames = (int)n;
            ++i;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            fprintf(stderr, "%s: unknown option %s\n\n", name, arg);
            example_usage(stderr, name, about, output, frames);
            exit(2);
        } else if (positional++ > 0) {
            fprintf(stderr, "%s: one output path only (%s)\n\n", name, arg);
            example_usage(stderr, name, about, output, frames);
            exit(2);
        } else {
            args.output = arg;
        }
    }
    return args;
}

/* Prints the failure of a call and its text, then exits. */
static inline void example_check(pn_err err, const char* call, int line) {
    char* message = NULL;
    int length = 0;
    if (err == PN_SUCCESS) return;
    pn_get_last_error(&message, &length);
    fprintf(stderr, "%s (line %d) failed: %d %s\n%s", call, line, (int)err,
            pn_err_to_string(err), message ? message : "");
    free(message);
    exit(1);
}

#define CHECK(call) example_check((call), #call, __LINE__)

/* Interactive loops draw at most about 60 frames a second: a window that
 * shows the same picture need not keep the processor busy. */
#define EXAMPLE_FRAME_NS 16666667L

static inline void example_pace(void) {
    static struct timespec last;
    static int started = 0;
    struct timespec now;
    long elapsed;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (started) {
        elapsed = (long)(now.tv_sec - last.tv_sec) * 1000000000L +
                  (now.tv_nsec - last.tv_nsec);
        if (elapsed >= 0 && elapsed < EXAMPLE_FRAME_NS) {
            struct timespec rest;
            rest.tv_sec = 0;
            rest.tv_nsec = EXAMPLE_FRAME_NS - elapsed;
            nanosleep(&rest, NULL);
            clock_gettime(CLOCK_MONOTONIC, &now);
        }
    }
    last = now;
    started = 1;
}

/* Whether the loop goes on after `frame` frames. */
static inline int example_running(const example_args* args, pn_window window,
                           int frame) {
    bool closed = false;
    if (!args->interactive) return frame < args->frames;
    CHECK(pn_close_window(&closed, window));
    if (!closed) example_pace();
    return !closed;
}

static inline void example_save(const example_args* args, pn_window window) {
    CHECK(pn_save_window_framebuffer(args->output, window));
    printf("%s\n", args->output);
}

#endif
