/* Streaming data: a line whose buffer is refilled every frame, a damped wave
 * travelling to the right. */
#include "example_common.h"

#include <math.h>

#define POINTS 1000

int main(int argc, char** argv) {
    /* 300 frames by default, so the wave has moved before the last frame is saved. */
    example_args args = example_parse(
        argc, argv,
        "A line whose buffer is refilled every frame: a damped wave "
        "travelling to the right.",
        "streaming.png", 300);
    pn_window window = NULL;
    pn_chart chart = NULL;
    pn_plot line = NULL;
    unsigned int vbo = 0, size = 0;
    static float points[2 * POINTS];
    int i, frame = 0;

    CHECK(pn_create_window(&window, 800, 600, "Streaming", NULL,
                           !args.interactive));
    CHECK(pn_create_chart(&chart, PN_CHART_2D));
    CHECK(pn_set_chart_axes_limits(chart, 0.f, 10.f, -1.1f, 1.1f, 0.f, 0.f));
    CHECK(pn_set_chart_axes_titles(chart, "time (s)", "signal", NULL));
    CHECK(pn_add_plot_to_chart(&line, chart, POINTS, PN_FLOAT, PN_PLOT_LINE,
                               PN_MARKER_NONE));
    CHECK(pn_set_plot_color(line, 0.1f, 0.45f, 0.8f, 1.f));
    CHECK(pn_set_plot_legend(line, "damped wave"));
    CHECK(pn_get_plot_vertex_buffer(&vbo, line));
    /* The buffer and its size are read once; every frame writes the same number of points into it. */
    CHECK(pn_get_plot_vertex_buffer_size(&size, line));

    /* frame is passed as the count of frames drawn so far and is raised only after drawing, so the
       first frame has t = 0. */
    while (example_running(&args, window, frame)) {
        const float t = 0.05f * (float)frame;
        for (i = 0; i < POINTS; ++i) {
            const float x = 10.f * (float)i / (POINTS - 1);
            points[2 * i] = x;
            /* sin(3x - t) shifts right by t / 3 as t grows, 0.05 / 3 or about 0.017 per frame. The
               amplitude falls to exp(-1.5), about 0.22, at x = 10. */
            points[2 * i + 1] = expf(-0.15f * x) * sinf(3.f * x - t);
        }
        CHECK(pn_update_vertex_buffer(vbo, size, points));
        CHECK(pn_draw_chart(window, chart));
        ++frame;
    }
    example_save(&args, window);

    CHECK(pn_destroy_plot(line));
    CHECK(pn_destroy_chart(chart));
    CHECK(pn_destroy_window(window));
    return 0;
}
