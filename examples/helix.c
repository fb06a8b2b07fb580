/* A 3D line and a 3D scatter: a helix climbing three turns, and a cloud of
 * points scattered about it, each coloured from blue at the bottom through
 * green to red at the top. */
#include "example_common.h"

#include <math.h>

#define LINE_POINTS 600
#define CLOUD_POINTS 150
#define TURNS 3.f

/* A number in [-1, 1), the same on every run. */
static float jitter(unsigned int* state) {
    *state = *state * 1664525u + 1013904223u;
    return (float)(*state >> 8) / (float)(1u << 23) - 1.f;
}

int main(int argc, char** argv) {
    example_args args = example_parse(
        argc, argv,
        "A 3D chart with a helix as a 3D line and a scatter of points about it.",
        "helix.png", 1);
    const float pi = 3.14159265f;
    static float line[3 * LINE_POINTS];
    static float cloud[3 * CLOUD_POINTS];
    static float colors[3 * CLOUD_POINTS];
    pn_window window = NULL;
    pn_chart chart = NULL;
    pn_plot helix = NULL;
    pn_surface scatter = NULL;
    unsigned int id = 0, size = 0, state = 12345u;
    int i, frame = 0;

    for (i = 0; i < LINE_POINTS; ++i) {
        const float t = (float)i / (LINE_POINTS - 1);
        const float angle = 2.f * pi * TURNS * t;
        line[3 * i] = cosf(angle);
        line[3 * i + 1] = sinf(angle);
        line[3 * i + 2] = t;
    }
    for (i = 0; i < CLOUD_POINTS; ++i) {
        const float t = (float)i / (CLOUD_POINTS - 1);
        const float angle = 2.f * pi * TURNS * t;
        cloud[3 * i] = cosf(angle) + 0.2f * jitter(&state);
        cloud[3 * i + 1] = sinf(angle) + 0.2f * jitter(&state);
        cloud[3 * i + 2] = t + 0.04f * jitter(&state);
        colors[3 * i] = t;
        colors[3 * i + 1] = 1.f - fabsf(2.f * t - 1.f);
        colors[3 * i + 2] = 1.f - t;
    }

    CHECK(pn_create_window(&window, 800, 800, "Helix", NULL,
                           !args.interactive));
    CHECK(pn_create_chart(&chart, PN_CHART_3D));
    CHECK(pn_set_chart_axes_limits(chart, -1.3f, 1.3f, -1.3f, 1.3f, -0.1f,
                                   1.1f));
    CHECK(pn_set_chart_axes_titles(chart, "x", "y", "height"));

    /* The helix: a 3D line, coloured by height. */
    CHECK(pn_add_plot_to_chart(&helix, chart, LINE_POINTS, PN_FLOAT,
                               PN_PLOT_LINE, PN_MARKER_NONE));
    CHECK(pn_get_plot_vertex_buffer(&id, helix));
    CHECK(pn_get_plot_vertex_buffer_size(&size, helix));
    CHECK(pn_update_vertex_buffer(id, size, line));

    /* The cloud: a scatter of one row of points, each in its own colour. */
    CHECK(pn_add_surface_to_chart(&scatter, chart, 1, CLOUD_POINTS, PN_FLOAT,
                                  PN_PLOT_SCATTER, PN_MARKER_CIRCLE));
    CHECK(pn_get_surface_vertex_buffer(&id, scatter));
    CHECK(pn_get_surface_vertex_buffer_size(&size, scatter));
    CHECK(pn_update_vertex_buffer(id, size, cloud));
    CHECK(pn_get_surface_color_buffer(&id, scatter));
    CHECK(pn_get_surface_color_buffer_size(&size, scatter));
    CHECK(pn_update_vertex_buffer(id, size, colors));

    while (example_running(&args, window, frame++)) {
        CHECK(pn_draw_chart(window, chart));
    }
    example_save(&args, window);

    CHECK(pn_destroy_surface(scatter));
    CHECK(pn_destroy_plot(helix));
    CHECK(pn_destroy_chart(chart));
    CHECK(pn_destroy_window(window));
    return 0;
}
