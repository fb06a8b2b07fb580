/* A 2D function shown as an image through several colour maps, in a grid of
 * cells with titles. */
#include "example_common.h"

#include <math.h>

/* Each side of the square image in pixels; the pixel array, the image and the fill loops all use
   it. */
#define SIZE 256

int main(int argc, char** argv) {
    example_args args = example_parse(
        argc, argv,
        "A 2D function shown as an image through several colour maps, "
        "in a grid of cells with titles.",
        "colormaps.png", 1);
    static const pn_color_map maps[] = {PN_CMAP_DEFAULT, PN_CMAP_VIRIDIS,
                                        PN_CMAP_INFERNO, PN_CMAP_SPECTRUM,
                                        PN_CMAP_HEAT,    PN_CMAP_MOOD};
    static const char* titles[] = {"default", "viridis", "inferno",
                                   "spectrum", "heat",   "mood"};
    static float pixels[SIZE * SIZE];
    pn_window window = NULL;
    pn_image image = NULL;
    unsigned int pbo = 0, size = 0;
    int x, y, cell, frame = 0;

    /* Each pixel maps its row y and column x onto [-3, 3), so x = 128 gives u = 0. The value 0.5 +
       0.5 * cos(2r) * exp(-0.15 r^2) stays within [0, 1], and at the centre, where r = 0, it is 1. */
    for (y = 0; y < SIZE; ++y) {
        for (x = 0; x < SIZE; ++x) {
            const float u = 6.f * (float)x / SIZE - 3.f;
            const float v = 6.f * (float)y / SIZE - 3.f;
            const float r = sqrtf(u * u + v * v);
            pixels[y * SIZE + x] = 0.5f + 0.5f * cosf(2.f * r) * expf(-0.15f * r * r);
        }
    }

    CHECK(pn_create_window(&window, 900, 600, "Colour maps", NULL,
                           !args.interactive));
    CHECK(pn_create_image(&image, SIZE, SIZE, PN_RED, PN_FLOAT));
    CHECK(pn_get_pixel_buffer(&pbo, image));
    CHECK(pn_get_image_size(&size, image));
    /* The pixels are uploaded once, before the loop, and the frames only draw the image. */
    CHECK(pn_update_pixel_buffer(pbo, size, pixels));
    /* The grid has two rows of three cells, one per map. cell / 3 picks the row and cell % 3 the
       column, so cell 4 lands in row 1, column 1 and is drawn with heat. */
    CHECK(pn_setup_window_grid(2, 3, window));

    while (example_running(&args, window, frame++)) {
        for (cell = 0; cell < 6; ++cell) {
            /* The colour map is set on the window, not on the image, so it is set again before
               each cell is drawn. */
            CHECK(pn_set_window_colormap(window, maps[cell]));
            CHECK(pn_draw_image_to_cell(window, cell / 3, cell % 3, image,
                                        titles[cell], true));
        }
        CHECK(pn_swap_window_buffers(window));
    }
    example_save(&args, window);

    CHECK(pn_destroy_image(image));
    CHECK(pn_destroy_window(window));
    return 0;
}
