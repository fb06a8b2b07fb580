/* Vector fields in two cells of one window: on the left the rotating flow
 * (-y, x) around the origin in 2D, on the right a flow turning about the
 * vertical axis while it rises, in 3D; one arrow per grid point, coloured
 * by speed (2D) or by height (3D). */
#include "example_common.h"

#include <math.h>

/* Fills static arrays with a 15 x 15 grid of 2D arrows and a 6 x 6 x 3 lattice of 3D arrows,
   copies each set into a vector field on its own chart through fill, and draws both charts side by
   side every frame until example_running stops. The window is created before any chart, because
   charts and fields need a current context and creating the window makes its context current. */
#define SIDE 15
#define SIDE3 6
#define LAYERS 3
/* 6 x 6 x 3 gives 108 points in the 3D field. */
#define COUNT3 (SIDE3 * SIDE3 * LAYERS)

static float points[2 * SIDE * SIDE];
static float directions[2 * SIDE * SIDE];
static float colors[3 * SIDE * SIDE];
static float points3[3 * COUNT3];
static float directions3[3 * COUNT3];
static float colors3[3 * COUNT3];

/* Fills the buffers of `field` from the arrays given (colours optional). */
static void fill(pn_vector_field field, const float* positions,
                 const float* dirs, const float* rgb) {
    /* Each buffer is written with the byte size the field reports, so every array passed in must
       hold at least that many bytes. */
    unsigned int id = 0, size = 0;
    CHECK(pn_get_vector_field_vertex_buffer(&id, field));
    CHECK(pn_get_vector_field_vertex_buffer_size(&size, field));
    CHECK(pn_update_vertex_buffer(id, size, positions));
    CHECK(pn_get_vector_field_direction_buffer(&id, field));
    CHECK(pn_get_vector_field_direction_buffer_size(&size, field));
    CHECK(pn_update_vertex_buffer(id, size, dirs));
    /* Asking for the colour buffer id switches per-point colours on for good; the buffer is made
       in the current context, here the window's. */
    CHECK(pn_get_vector_field_color_buffer(&id, field));
    CHECK(pn_get_vector_field_color_buffer_size(&size, field));
    CHECK(pn_update_vertex_buffer(id, size, rgb));
}

int main(int argc, char** argv) {
    example_args args = example_parse(
        argc, argv,
        "Vector fields: the rotating flow (-y, x) around the origin, one "
        "arrow per grid point coloured by speed from blue (slow) to red "
        "(fast), in 2D and, in a second cell, in 3D.",
        "vector_field.png", 1);
    pn_window window = NULL;
    pn_chart flow = NULL, flow3 = NULL;
    pn_vector_field field = NULL, field3 = NULL;
    int i, j, l, frame = 0;

    for (j = 0; j < SIDE; ++j) {
        for (i = 0; i < SIDE; ++i) {
            /* k advances with i, so x runs along each row: i = 0 gives x = -1 and i = 14 gives x =
               1. */
            const int k = j * SIDE + i;
            const float x = -1.f + 2.f * (float)i / (SIDE - 1);
            const float y = -1.f + 2.f * (float)j / (SIDE - 1);
            /* Speed is the distance from the origin scaled to 0..1: the centre (i = j = 7) gives
               0, pure blue, and a corner gives 1, pure red. The centre's direction is zero, so it
               draws no arrow. */
            const float speed = sqrtf(x * x + y * y) / sqrtf(2.f);
            points[2 * k] = x;
            points[2 * k + 1] = y;
            directions[2 * k] = -y;
            directions[2 * k + 1] = x;
            colors[3 * k] = speed;
            colors[3 * k + 1] = 0.2f;
            colors[3 * k + 2] = 1.f - speed;
        }
    }
    for (l = 0; l < LAYERS; ++l) {
        for (j = 0; j < SIDE3; ++j) {
            for (i = 0; i < SIDE3; ++i) {
                /* Points are stored layer after layer, each layer row after row. */
                const int k = (l * SIDE3 + j) * SIDE3 + i;
                const float x = -1.f + 2.f * (float)i / (SIDE3 - 1);
                const float y = -1.f + 2.f * (float)j / (SIDE3 - 1);
                /* The three layers sit at z = -1, 0 and 1, with height 0, 0.5 and 1. */
                const float z = -1.f + 2.f * (float)l / (LAYERS - 1);
                const float height = (float)l / (LAYERS - 1);
                points3[3 * k] = x;
                points3[3 * k + 1] = y;
                points3[3 * k + 2] = z;
                directions3[3 * k] = -y;
                directions3[3 * k + 1] = x;
                /* The constant upward part does not lengthen the arrows: every arrow is drawn the
                   same length. */
                directions3[3 * k + 2] = 0.4f;
                colors3[3 * k] = height;
                colors3[3 * k + 1] = 0.3f;
                colors3[3 * k + 2] = 1.f - height;
            }
        }
    }

    CHECK(pn_create_window(&window, 1400, 700, "Vector fields", NULL,
                           !args.interactive));

    CHECK(pn_create_chart(&flow, PN_CHART_2D));
    /* Limits of ±1.1 leave a margin around the outermost points at ±1. The z limits play no part
       on a 2D chart. */
    CHECK(pn_set_chart_axes_limits(flow, -1.1f, 1.1f, -1.1f, 1.1f, 0.f, 0.f));
    CHECK(pn_set_chart_axes_titles(flow, "x", "y", NULL));
    CHECK(pn_add_vector_field_to_chart(&field, flow, SIDE * SIDE, PN_FLOAT));
    /* The arrows never show this colour, because fill switches per-point colours on. */
    CHECK(pn_set_vector_field_color(field, 0.5f, 0.2f, 0.5f, 1.f));
    fill(field, points, directions, colors);

    CHECK(pn_create_chart(&flow3, PN_CHART_3D));
    CHECK(pn_set_chart_axes_limits(flow3, -1.1f, 1.1f, -1.1f, 1.1f, -1.1f,
                                   1.1f));
    CHECK(pn_set_chart_axes_titles(flow3, "x", "y", "z"));
    CHECK(pn_add_vector_field_to_chart(&field3, flow3, COUNT3, PN_FLOAT));
    fill(field3, points3, directions3, colors3);

    CHECK(pn_setup_window_grid(1, 2, window));
    while (example_running(&args, window, frame++)) {
        /* Cell draws neither clear nor present, so both cells are drawn before the single swap. */
        CHECK(pn_draw_chart_to_cell(window, 0, 0, flow, "2D: (-y, x)"));
        CHECK(pn_draw_chart_to_cell(window, 0, 1, flow3,
                                    "3D: (-y, x, 0.4), coloured by height"));
        CHECK(pn_swap_window_buffers(window));
    }
    example_save(&args, window);

    CHECK(pn_destroy_vector_field(field));
    CHECK(pn_destroy_vector_field(field3));
    CHECK(pn_destroy_chart(flow));
    CHECK(pn_destroy_chart(flow3));
    CHECK(pn_destroy_window(window));
    return 0;
}
