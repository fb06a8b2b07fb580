/* A C program built against an installed plenx through pkg-config: draws a
 * red horizontal line on a 2D chart, saves the frame as BMP and checks that
 * the column through the middle of the picture crosses the line.
 *
 *   line_chart OUTPUT.bmp */
#include <plenx.h>

#include <stdio.h>
#include <stdlib.h>

#define WIDTH 400
#define HEIGHT 300

static void check(pn_err err, const char* call) {
    char* message = NULL;
    int length = 0;
    if (err == PN_SUCCESS) return;
    pn_get_last_error(&message, &length);
    fprintf(stderr, "%s failed: %d %s\n%s\n", call, (int)err,
            pn_err_to_string(err), message ? message : "");
    free(message);
    exit(1);
}
#define CHECK(call) check((call), #call)

static unsigned le(const unsigned char* p, int n) {
    unsigned v = 0;
    while (n-- > 0) v = (v << 8) | p[n];
    return v;
}

/* Whether the saved BMP is WIDTH x HEIGHT and its middle column holds a
 * pixel far redder than it is green or blue. */
static int line_seen(const char* path) {
    static unsigned char bmp[54 + 4 * WIDTH * HEIGHT + 1024];
    FILE* f = fopen(path, "rb");
    size_t size;
    unsigned offset, width, height, bytes, stride, y;
    if (!f) { perror(path); return 0; }
    size = fread(bmp, 1, sizeof bmp, f);
    fclose(f);
    if (size < 54 || bmp[0] != 'B' || bmp[1] != 'M') {
        fprintf(stderr, "%s: not a BMP file\n", path);
        return 0;
    }
    offset = le(bmp + 10, 4);
    width = le(bmp + 18, 4);
    height = le(bmp + 22, 4);
    bytes = le(bmp + 28, 2) / 8;
    if (width != WIDTH || height != HEIGHT || (bytes != 3 && bytes != 4)) {
        fprintf(stderr, "%s: %ux%u, %u bytes a pixel; expected %dx%d\n", path,
                width, height, bytes, WIDTH, HEIGHT);
        return 0;
    }
    stride = (width * bytes + 3) / 4 * 4;
    if (offset + stride * height > size) {
        fprintf(stderr, "%s: truncated\n", path);
        return 0;
    }
    for (y = 0; y < height; ++y) {
        const unsigned char* p = bmp + offset + y * stride + width / 2 * bytes;
        if (p[2] > p[1] + 100 && p[2] > p[0] + 100) return 1; /* B, G, R */
    }
    fprintf(stderr, "%s: no red line in the middle column\n", path);
    return 0;
}

int main(int argc, char** argv) {
    pn_window window = NULL;
    pn_chart chart = NULL;
    pn_plot line = NULL;
    unsigned int vbo = 0, size = 0;
    const float points[] = {0.f, 0.f, 0.5f, 0.f, 1.f, 0.f};

    if (argc != 2) {
        fprintf(stderr, "usage: line_chart OUTPUT.bmp\n");
        return 2;
    }
    remove(argv[1]); /* an existing file's content would choose the format */
    CHECK(pn_create_window(&window, WIDTH, HEIGHT, "plenx from C", NULL, true));
    CHECK(pn_create_chart(&chart, PN_CHART_2D));
    CHECK(pn_set_chart_axes_limits(chart, 0.f, 1.f, -1.f, 1.f, 0.f, 0.f));
    CHECK(pn_add_plot_to_chart(&line, chart, 3, PN_FLOAT, PN_PLOT_LINE,
                               PN_MARKER_NONE));
    CHECK(pn_set_plot_color(line, 1.f, 0.f, 0.f, 1.f));
    CHECK(pn_get_plot_vertex_buffer(&vbo, line));
    CHECK(pn_get_plot_vertex_buffer_size(&size, line));
    CHECK(pn_update_vertex_buffer(vbo, size, points));
    CHECK(pn_draw_chart(window, chart));
    CHECK(pn_save_window_framebuffer(argv[1], window));
    CHECK(pn_destroy_plot(line));
    CHECK(pn_destroy_chart(chart));
    CHECK(pn_destroy_window(window));
    if (!line_seen(argv[1])) return 1;
    printf("%s: %dx%d, red line drawn\n", argv[1], WIDTH, HEIGHT);
    return 0;
}
