/* A histogram of random data in a 2D chart next to a line plot of its
 * density. */
#include "example_common.h"

#include <math.h>

/* With the range [-4, 4] set below, each bin is 8 / 40 = 0.2 wide. */
#define BINS 40
#define SAMPLES 20000
#define CURVE 200

/* A small deterministic generator, so the picture is the same every run. */
static unsigned int next_random(unsigned int* state) {
    *state = *state * 1664525u + 1013904223u;
    /* Drops the low 8 bits, which leaves 24-bit values from 0 to 16777215. */
    return *state >> 8;
}

/* Standard normal sample (Box-Muller). */
static float normal(unsigned int* state) {
    /* Adding 1 keeps u in (0, 1], so logf(u) never sees 0. v lies in [0, 1). */
    const float u = ((float)next_random(state) + 1.f) / 16777217.f;
    const float v = (float)next_random(state) / 16777216.f;
    return sqrtf(-2.f * logf(u)) * cosf(6.2831853f * v);
}

int main(int argc, char** argv) {
    example_args args = example_parse(
        argc, argv,
        "A histogram of random data in a 2D chart next to a line plot "
        "of its density.",
        "histogram.png", 1);
    const float lo = -4.f, hi = 4.f, width = (hi - lo) / BINS;
    /* The array is static, so the counts start at zero before the += below. */
    static float counts[BINS];
    static float curve[2 * CURVE];
    unsigned int state = 12345u, vbo = 0, size = 0;
    pn_window window = NULL;
    pn_chart chart = NULL;
    pn_histogram hist = NULL;
    pn_plot density = NULL;
    float peak = 0.f;
    int i, frame = 0;

    for (i = 0; i < SAMPLES; ++i) {
        const float s = normal(&state);
        /* s = 0.05 gives floor(4.05 / 0.2) = 20. Samples below -4, or from 4 up, fall outside
           0..39 and are not counted. */
        const int bin = (int)floorf((s - lo) / width);
        if (bin >= 0 && bin < BINS) counts[bin] += 1.f;
    }
    /* The tallest bar sets the y limit to 1.1 * peak, which leaves room above it. */
    for (i = 0; i < BINS; ++i) if (counts[i] > peak) peak = counts[i];
    /* The density curve in counts per bin: SAMPLES * width * pdf(x). */
    for (i = 0; i < CURVE; ++i) {
        const float x = lo + (hi - lo) * (float)i / (CURVE - 1);
        curve[2 * i] = x;
        /* 2.5066283 is the square root of 2 pi. At x = 0 this gives 20000 * 0.2 / 2.5066283, about
           1596 counts, on the same scale as the bars. */
        curve[2 * i + 1] = SAMPLES * width * expf(-0.5f * x * x) / 2.5066283f;
    }

    CHECK(pn_create_window(&window, 800, 600, "Histogram", NULL,
                           !args.interactive));
    CHECK(pn_create_chart(&chart, PN_CHART_2D));
    CHECK(pn_set_chart_axes_limits(chart, lo, hi, 0.f, 1.1f * peak, 0.f, 0.f));
    CHECK(pn_set_chart_axes_titles(chart, "value", "count", NULL));

    /* The histogram takes the BINS counts alone, with no x values. vbo and size are read again for
       the density plot afterwards. */
    CHECK(pn_add_histogram_to_chart(&hist, chart, BINS, PN_FLOAT));
    CHECK(pn_set_histogram_color(hist, 0.35f, 0.6f, 0.85f, 1.f));
    CHECK(pn_set_histogram_legend(hist, "samples"));
    CHECK(pn_get_histogram_vertex_buffer(&vbo, hist));
    CHECK(pn_get_histogram_vertex_buffer_size(&size, hist));
    CHECK(pn_update_vertex_buffer(vbo, size, counts));

    CHECK(pn_add_plot_to_chart(&density, chart, CURVE, PN_FLOAT, PN_PLOT_LINE,
                               PN_MARKER_NONE));
    CHECK(pn_set_plot_color(density, 0.85f, 0.1f, 0.1f, 1.f));
    CHECK(pn_set_plot_legend(density, "normal density"));
    CHECK(pn_get_plot_vertex_buffer(&vbo, density));
    CHECK(pn_get_plot_vertex_buffer_size(&size, density));
    CHECK(pn_update_vertex_buffer(vbo, size, curve));
    CHECK(pn_set_chart_legend_position(chart, 0.62f, 0.9f));

    while (example_running(&args, window, frame++)) {
        CHECK(pn_draw_chart(window, chart));
    }
    example_save(&args, window);

    CHECK(pn_destroy_histogram(hist));
    CHECK(pn_destroy_plot(density));
    CHECK(pn_destroy_chart(chart));
    CHECK(pn_destroy_window(window));
    return 0;
}
