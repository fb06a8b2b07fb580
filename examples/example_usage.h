/* The --help text of the examples, shared by example_common.h and
 * example_common.hpp: printf with the program name, the default number of
 * frames and the default output path. */
#ifndef PLENX_EXAMPLE_USAGE_H
#define PLENX_EXAMPLE_USAGE_H

#define EXAMPLE_USAGE                                                         \
    "usage: %s [--interactive] [--frames N] [output.png]\n"                   \
    "  Draws its frames (default %d) without showing its window, saves the\n" \
    "  last one to output.png (default %s) and prints that path.\n"           \
    "  --interactive  shows the window and draws until it is closed (close\n" \
    "                 button or Escape); the mouse pans (left drag), zooms\n" \
    "                 (Ctrl or Alt + left drag) and rotates (right drag)\n"   \
    "  --frames N     draws N frames before saving\n"                         \
    "  --help         prints this text\n"

#endif
