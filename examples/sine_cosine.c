/* A 2D chart with two line plots, sine and cosine, and a legend. */
#include "example_common.h"

#include <math.h>

#define POINTS 200

int main(int argc, char** argv) {
    example_args args = example_parse(
        argc, argv,
        "A 2D chart with two line plots, sine and cosine, and a "
        "legend.",
        "sine_cosine.png", 1);
    pn_window window = NULL;
    pn_chart chart = NULL;
    pn_plot sine = NULL, cosine = NULL;
    unsigned int vbo = 0, size = 0;
    float points[2 * POINTS];
    const float pi = 3.14159265f;
    int i, frame = 0;

    CHECK(pn_create_window(&window, 800, 600, "Sine and cosine", NULL,
                           !args.interactive));
    CHECK(pn_create_chart(&chart, PN_CHART_2D));
    /* x runs over one full period, [0, 2 pi]. y leaves 0.2 of room above and below the curves'
       range of [-1, 1]. */
    CHECK(pn_set_chart_axes_limits(chart, 0.f, 2.f * pi, -1.2f, 1.2f, 0.f, 0.f));
    CHECK(pn_set_chart_axes_titles(chart, "angle (rad)", "value", NULL));

    CHECK(pn_add_plot_to_chart(&sine, chart, POINTS, PN_FLOAT, PN_PLOT_LINE,
                               PN_MARKER_NONE));
    CHECK(pn_set_plot_color(sine, 0.85f, 0.1f, 0.1f, 1.f));
    CHECK(pn_set_plot_legend(sine, "sin(x)"));
    CHECK(pn_add_plot_to_chart(&cosine, chart, POINTS, PN_FLOAT, PN_PLOT_LINE,
                               PN_MARKER_NONE));
    CHECK(pn_set_plot_color(cosine, 0.1f, 0.3f, 0.85f, 1.f));
    CHECK(pn_set_plot_legend(cosine, "cos(x)"));
    CHECK(pn_set_chart_legend_position(chart, 0.6f, 0.9f));

    /* i = 0 gives x = 0 and i = 199 gives x = 2 pi, in 199 equal steps. */
    for (i = 0; i < POINTS; ++i) {
        const float x = 2.f * pi * (float)i / (POINTS - 1);
        points[2 * i] = x;
        points[2 * i + 1] = sinf(x);
    }
    CHECK(pn_get_plot_vertex_buffer(&vbo, sine));
    CHECK(pn_get_plot_vertex_buffer_size(&size, sine));
    /* The sine's data is uploaded before the loop below overwrites its y values with the cosine. */
    CHECK(pn_update_vertex_buffer(vbo, size, points));
    /* Only y is rewritten; the x values stay as the sine loop left them. */
    for (i = 0; i < POINTS; ++i) points[2 * i + 1] = cosf(points[2 * i]);
    CHECK(pn_get_plot_vertex_buffer(&vbo, cosine));
    /* Both plots were made with POINTS points of PN_FLOAT, so the size read for the sine serves
       for the cosine too. */
    CHECK(pn_update_vertex_buffer(vbo, size, points));

    while (example_running(&args, window, frame++)) {
        CHECK(pn_draw_chart(window, chart));
    }
    example_save(&args, window);

    /* Plots are destroyed before the chart, and the chart before the window. */
    CHECK(pn_destroy_plot(sine));
    CHECK(pn_destroy_plot(cosine));
    CHECK(pn_destroy_chart(chart));
    CHECK(pn_destroy_window(window));
    return 0;
}
