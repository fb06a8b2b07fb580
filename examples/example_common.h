/* Shared by the examples: command line, error checks and the frame loop.
 *
 *   example [--interactive] [--frames N] [output.png]
 *   example --help
 *
 * Without --interactive an example draws its frames, saves the last one to
 * the output path and exits. With --interactive it keeps drawing until its
 * window is closed (close button or Escape); the mouse pans (left drag),
 * zooms (Ctrl or Alt + left drag) and rotates (right drag). */
#ifndef PLENX_EXAMPLE_COMMON_H
#define PLENX_EXAMPLE_COMMON_H

#include <plenx.h>

#include "example_usage.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    const char* output;
    int interactive;
    int frames;
} example_args;

static example_args example_parse(int argc, char** argv, const char* output,
                                  int frames) {
    example_args args;
    int i;
    args.output = output;
    args.interactive = 0;
    args.frames = frames;
    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            printf(EXAMPLE_USAGE, argv[0], frames, output);
            exit(0);
        } else if (strcmp(argv[i], "--interactive") == 0) {
            args.interactive = 1;
        } else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            args.frames = atoi(argv[++i]);
        } else {
            args.output = argv[i];
        }
    }
    return args;
}

/* Prints the failure of a call and its text, then exits. */
static void example_check(pn_err err, const char* call, int line) {
    char* message = NULL;
    int length = 0;
    if (err == PN_SUCCESS) return;
    pn_get_last_error(&message, &length);
    fprintf(stderr, "%s (line %d) failed: %d %s\n%s", call, line, (int)err,
            pn_err_to_string(err), message ? message : "");
    exit(1);
}

#define CHECK(call) example_check((call), #call, __LINE__)

/* Whether the loop goes on after `frame` frames. */
static int example_running(const example_args* args, pn_window window,
                           int frame) {
    bool closed = false;
    if (!args->interactive) return frame < args->frames;
    CHECK(pn_close_window(&closed, window));
    return !closed;
}

static void example_save(const example_args* args, pn_window window) {
    CHECK(pn_save_window_framebuffer(args->output, window));
    printf("%s\n", args->output);
}

#endif
