/* A surface on a 3D chart: z = sin(r) / r over a square grid around the
 * origin, coloured by height, with axis titles. */
#include "example_common.h"

#include <math.h>

/* An 80 by 80 grid gives 6400 points of three floats each. */
#define SIDE 80
#define HALF_WIDTH 10.f

int main(int argc, char** argv) {
    example_args args = example_parse(
        argc, argv,
        "A 3D chart with the surface z = sin(r) / r coloured by height.",
        "surface.png", 1);
    static float points[3 * SIDE * SIDE];
    pn_window window = NULL;
    pn_chart chart = NULL;
    pn_surface surface = NULL;
    unsigned int vbo = 0, size = 0;
    int row, col, frame = 0;

    /* Point (row, col) is entry row * SIDE + col: rows run along x. */
    for (row = 0; row < SIDE; ++row) {
        for (col = 0; col < SIDE; ++col) {
            float* p = &points[3 * (row * SIDE + col)];
            /* row and col map onto [-10, 10] in 79 steps of about 0.253: row 0 gives -10 and row
               79 gives 10. */
            const float x = -HALF_WIDTH + 2.f * HALF_WIDTH * row / (SIDE - 1);
            const float y = -HALF_WIDTH + 2.f * HALF_WIDTH * col / (SIDE - 1);
            const float r = sqrtf(x * x + y * y);
            p[0] = x;
            p[1] = y;
            /* At r = 0, sin(r) / r would be 0 / 0, so its limit, 1, is written instead. */
            p[2] = r < 1e-6f ? 1.f : sinf(r) / r;
        }
    }

    CHECK(pn_create_window(&window, 800, 800, "Surface", NULL,
                           !args.interactive));
    CHECK(pn_create_chart(&chart, PN_CHART_3D));
    /* The z range [-0.25, 1] holds the peak of 1 and the deepest trough of sin(r) / r, about
       -0.217. */
    CHECK(pn_set_chart_axes_limits(chart, -HALF_WIDTH, HALF_WIDTH, -HALF_WIDTH,
                                   HALF_WIDTH, -0.25f, 1.f));
    CHECK(pn_set_chart_axes_titles(chart, "x", "y", "sin(r) / r"));
    /* The surface is SIDE by SIDE, matching the row * SIDE + col layout of points. */
    CHECK(pn_add_surface_to_chart(&surface, chart, SIDE, SIDE, PN_FLOAT,
                                  PN_PLOT_SURFACE, PN_MARKER_NONE));
    CHECK(pn_get_surface_vertex_buffer(&vbo, surface));
    CHECK(pn_get_surface_vertex_buffer_size(&size, surface));
    CHECK(pn_update_vertex_buffer(vbo, size, points));

    while (example_running(&args, window, frame++)) {
        CHECK(pn_draw_chart(window, chart));
    }
    example_save(&args, window);

    /* The surface is destroyed before the chart, and the chart before the window. */
    CHECK(pn_destroy_surface(surface));
    CHECK(pn_destroy_chart(chart));
    CHECK(pn_destroy_window(window));
    return 0;
}
