/* A scatter plot showing each marker shape, one row of points per shape. */
#include "example_common.h"

#define PER_ROW 12

int main(int argc, char** argv) {
    example_args args = example_parse(
        argc, argv,
        "A scatter plot showing each marker shape, one row of points "
        "per shape.",
        "markers.png", 1);
    static const char* names[] = {"point", "circle", "square", "triangle",
                                  "cross", "plus",   "star"};
    /* One colour per row, in the same order as names. */
    static const float colors[][3] = {
        {0.1f, 0.1f, 0.1f}, {0.85f, 0.1f, 0.1f}, {0.1f, 0.5f, 0.1f},
        {0.1f, 0.3f, 0.85f}, {0.7f, 0.4f, 0.f},  {0.5f, 0.1f, 0.6f},
        {0.f, 0.55f, 0.6f}};
    pn_window window = NULL;
    pn_chart chart = NULL;
    /* Each entry is filled in the loop below before any use, and all seven are destroyed before
       the chart. */
    pn_plot plots[7];
    float points[2 * PER_ROW];
    unsigned int vbo = 0, size = 0;
    int shape, i, frame = 0;

    CHECK(pn_create_window(&window, 800, 600, "Marker shapes", NULL,
                           !args.interactive));
    CHECK(pn_create_chart(&chart, PN_CHART_2D));
    /* The rows end at x = 12: the legend stands right of them, clear of
     * the markers. */
    CHECK(pn_set_chart_axes_limits(chart, 0.f, 16.f, 0.f, 8.f, 0.f, 0.f));
    CHECK(pn_set_chart_axes_titles(chart, "x", "shape", NULL));
    CHECK(pn_set_chart_legend_position(chart, 0.84f, 0.95f));

    for (shape = 0; shape < 7; ++shape) {
        /* The shape is PN_MARKER_POINT plus the row number, so names and colors must follow the
           order of the seven marker values that start there. */
        CHECK(pn_add_plot_to_chart(&plots[shape], chart, PER_ROW, PN_FLOAT,
                                   PN_PLOT_SCATTER,
                                   (pn_marker_type)(PN_MARKER_POINT + shape)));
        CHECK(pn_set_plot_color(plots[shape], colors[shape][0],
                                colors[shape][1], colors[shape][2], 1.f));
        CHECK(pn_set_plot_marker_size(plots[shape], 18.f));
        CHECK(pn_set_plot_legend(plots[shape], names[shape]));
        /* Row shape sits at y = 7 - shape, so point is at the top, at y = 7, and star is at y = 1.
           Each row runs from x = 1 to 12. */
        for (i = 0; i < PER_ROW; ++i) {
            points[2 * i] = (float)(i + 1);
            points[2 * i + 1] = (float)(7 - shape);
        }
        CHECK(pn_get_plot_vertex_buffer(&vbo, plots[shape]));
        CHECK(pn_get_plot_vertex_buffer_size(&size, plots[shape]));
        /* The points array is refilled for each plot before its upload, because each row has its
           own y. */
        CHECK(pn_update_vertex_buffer(vbo, size, points));
    }

    while (example_running(&args, window, frame++)) {
        CHECK(pn_draw_chart(window, chart));
    }
    example_save(&args, window);

    /* Plots are destroyed before the chart, and the chart before the window. */
    for (shape = 0; shape < 7; ++shape) CHECK(pn_destroy_plot(plots[shape]));
    CHECK(pn_destroy_chart(chart));
    CHECK(pn_destroy_window(window));
    return 0;
}
