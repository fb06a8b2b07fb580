/* Vector fields: the rotating flow (-y, x) around the origin, one arrow per
 * grid point, coloured by speed from blue (slow) to red (fast). */
#include "example_common.h"

#include <math.h>

#define SIDE 15

int main(int argc, char** argv) {
    example_args args = example_parse(argc, argv, "vector_field.png", 1);
    static float points[2 * SIDE * SIDE];
    static float directions[2 * SIDE * SIDE];
    static float colors[3 * SIDE * SIDE];
    pn_window window = NULL;
    pn_chart flow = NULL;
    pn_vector_field field = NULL;
    unsigned int id = 0, size = 0;
    int i, j, frame = 0;

    for (j = 0; j < SIDE; ++j) {
        for (i = 0; i < SIDE; ++i) {
            const int k = j * SIDE + i;
            const float x = -1.f + 2.f * (float)i / (SIDE - 1);
            const float y = -1.f + 2.f * (float)j / (SIDE - 1);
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

    CHECK(pn_create_window(&window, 800, 800, "Vector fields", NULL,
                           !args.interactive));

    CHECK(pn_create_chart(&flow, PN_CHART_2D));
    CHECK(pn_set_chart_axes_limits(flow, -1.1f, 1.1f, -1.1f, 1.1f, 0.f, 0.f));
    CHECK(pn_set_chart_axes_titles(flow, "x", "y", NULL));
    CHECK(pn_add_vector_field_to_chart(&field, flow, SIDE * SIDE, PN_FLOAT));
    CHECK(pn_set_vector_field_color(field, 0.5f, 0.2f, 0.5f, 1.f));
    CHECK(pn_set_vector_field_legend(field, "(-y, x)"));
    CHECK(pn_set_chart_legend_position(flow, 0.78f, 0.95f));
    CHECK(pn_get_vector_field_vertex_buffer(&id, field));
    CHECK(pn_get_vector_field_vertex_buffer_size(&size, field));
    CHECK(pn_update_vertex_buffer(id, size, points));
    CHECK(pn_get_vector_field_direction_buffer(&id, field));
    CHECK(pn_get_vector_field_direction_buffer_size(&size, field));
    CHECK(pn_update_vertex_buffer(id, size, directions));
    CHECK(pn_get_vector_field_color_buffer(&id, field));
    CHECK(pn_get_vector_field_color_buffer_size(&size, field));
    CHECK(pn_update_vertex_buffer(id, size, colors));
    CHECK(pn_setup_window_grid(1, 1, window));

    while (example_running(&args, window, frame++)) {
        CHECK(pn_draw_chart_to_cell(window, 0, 0, flow, "2D: rotating flow"));
        CHECK(pn_swap_window_buffers(window));
    }
    example_save(&args, window);

    CHECK(pn_destroy_vector_field(field));
    CHECK(pn_destroy_chart(flow));
    CHECK(pn_destroy_window(window));
    return 0;
}
