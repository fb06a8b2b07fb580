// NULL out-pointers and NULL handles given to the C functions: each is
// refused with PN_ERR_INVALID_ARGUMENT and a text naming the function, the
// argument's index and its name, before anything is used, made or changed.
// Every case runs in a child process, so a crash fails only its own case.

#include <support/capi.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

using plenx::test::takeLastError;

namespace {

// A handle that no call may touch: any use of it ends the process. The
// other handles of a refused call are these, so a refusal shows that the
// NULL argument was checked before anything else was used.
template <typename Handle>
Handle untouchable() {
    // The value is not null, so only the argument a case gives as nullptr can fail a NULL check;
    // going through uintptr_t makes it a pointer-sized integer before the cast.
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(0x10));
}

// One constant per handle type, built once at start-up and passed wherever a case needs a handle
// that is not the NULL one.
const pn_window WINDOW = untouchable<pn_window>();
const pn_chart CHART = untouchable<pn_chart>();
const pn_image IMAGE = untouchable<pn_image>();
const pn_histogram HISTOGRAM = untouchable<pn_histogram>();
const pn_plot PLOT = untouchable<pn_plot>();
const pn_font FONT = untouchable<pn_font>();
const pn_vector_field FIELD = untouchable<pn_vector_field>();
const pn_surface SURFACE = untouchable<pn_surface>();

// Places for results.
unsigned u = 0;
// The results are globals because each case is a function pointer whose lambda captures nothing;
// every non-NULL out-argument points at one of these, so only the NULL argument is at fault. A
// case runs in its own forked child, so whatever it writes here is lost when the child ends.
int i = 0;
long long ll = 0;
bool flag = false;
float f = 0.f;
pn_channel_format format = PN_RGBA;
pn_dtype type = PN_FLOAT;
// Out-arguments for the add-to-chart cases where the chart, not the out-pointer, is the NULL
// argument.
pn_image newImage = nullptr;
pn_histogram newHistogram = nullptr;
pn_plot newPlot = nullptr;
pn_vector_field newField = nullptr;
pn_surface newSurface = nullptr;

// One refusal to provoke: the call to make and the three parts of the text that must name it.
struct Case {
    // Must match the name the refusal text prints, since it goes into the pattern unescaped; every
    // name here is letters and underscores only.
    const char* function;
    int index;          // of the NULL argument
    const char* name;   // of the NULL argument
    // A plain function pointer: the case lambdas capture nothing and convert to it, which is why
    // their results go to the globals above.
    pn_err (*call)();
};

// Runs the case and reports its code and text on standard error, then ends
// the process (in the child of a death test).
[[noreturn]] void runAndReport(const Case& c) {
    // The code is taken before the text, and both go out in one write so the pattern sees them in
    // that order.
    const pn_err code = c.call();
    const std::string text = takeLastError();
    // The text is printed as it comes, so its own line breaks, including the one after its last
    // line, are what the pattern must match.
    std::fprintf(stderr, "code %d\n%s", static_cast<int>(code), text.c_str());
    std::fflush(stderr);
    // _exit ends the child with code 0 without running exit handlers or destructors; a crash
    // instead ends it by a signal, which ExitedWithCode(0) does not accept.
    _exit(0);
}

// What the child must have written: the code, then the four lines of the
// refusal, which names the function's source file.
std::string refusal(const char* file, const Case& c) {
    // For {"pn_create_font", 0, "out"} with file "font" the pattern reads ^code 1003, In function
    // pn_create_font, In file src/api/c/font\.cpp:[0-9]+, Invalid argument at index 0, Expected :
    // out != NULL, each ending in a newline, then $; the escaped dot matches only a dot, [0-9]+
    // takes any line number, and the anchors allow no other output.
    return std::string("^code 1003\nIn function ") + c.function +
           "\nIn file src/api/c/" + file +
           "\\.cpp:[0-9]+\nInvalid argument at index " +
           std::to_string(c.index) + "\nExpected : " + c.name + " != NULL\n$";
}

// Nothing in this file makes a window or starts a thread, so each child is
// forked as the process stands ("fast") rather than started anew: a tenth
// of the time, most of all under the sanitizers.
void expectRefused(const char* file, const std::vector<Case>& cases) {
    // The flag is global to the test program, so setting it here keeps each of these tests on the
    // fast style whatever ran before.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Each case is its own death test, so a failing case is reported and the loop goes on to the
    // next.
    for (const Case& c : cases) {
        // The trace names both the function and the argument, since one function appears once for
        // each argument it checks.
        SCOPED_TRACE(std::string(c.function) + ", " + c.name);
        EXPECT_EXIT(runAndReport(c), ::testing::ExitedWithCode(0),
                    refusal(file, c));
    }
}

}  // namespace

// Indices count every argument from 0, out-arguments included: pn_get_window_grid takes rows,
// columns and the window, so its window is index 2, and pn_close_window's window is index 1 after
// its out-argument.
TEST(NullArguments, WindowFunctions) {
    // The file name becomes src/api/c/window.cpp in the expected text; the pn_create_window case
    // gives a NULL out-pointer, so its refusal must come before any window is made, as the note on
    // expectRefused requires.
    expectRefused("window", {
        {"pn_create_window", 0, "out",
         [] { return pn_create_window(nullptr, 80, 60, "t", nullptr, true); }},
        {"pn_get_window_context_handle", 0, "out",
         [] { return pn_get_window_context_handle(nullptr, WINDOW); }},
        {"pn_get_window_display_handle", 0, "out",
         [] { return pn_get_window_display_handle(nullptr, WINDOW); }},
        {"pn_get_window_width", 0, "out",
         [] { return pn_get_window_width(nullptr, WINDOW); }},
        {"pn_get_window_height", 0, "out",
         [] { return pn_get_window_height(nullptr, WINDOW); }},
        {"pn_get_window_grid", 0, "rows",
         [] { return pn_get_window_grid(nullptr, &i, WINDOW); }},
        {"pn_get_window_grid", 1, "columns",
         [] { return pn_get_window_grid(&i, nullptr, WINDOW); }},
        {"pn_close_window", 0, "out",
         [] { return pn_close_window(nullptr, WINDOW); }},
        {"pn_set_window_font", 0, "window",
         [] { return pn_set_window_font(nullptr, FONT); }},
        {"pn_set_window_font", 1, "font",
         [] { return pn_set_window_font(WINDOW, nullptr); }},
        {"pn_set_window_title", 0, "window",
         [] { return pn_set_window_title(nullptr, "t"); }},
        {"pn_set_window_position", 0, "window",
         [] { return pn_set_window_position(nullptr, 1, 1); }},
        {"pn_set_window_size", 0, "window",
         [] { return pn_set_window_size(nullptr, 100, 100); }},
        {"pn_set_window_colormap", 0, "window",
         [] { return pn_set_window_colormap(nullptr, PN_CMAP_HEAT); }},
        {"pn_get_window_context_handle", 1, "window",
         [] { return pn_get_window_context_handle(&ll, nullptr); }},
        {"pn_get_window_display_handle", 1, "window",
         [] { return pn_get_window_display_handle(&ll, nullptr); }},
        {"pn_get_window_width", 1, "window",
         [] { return pn_get_window_width(&i, nullptr); }},
        {"pn_get_window_height", 1, "window",
         [] { return pn_get_window_height(&i, nullptr); }},
        {"pn_get_window_grid", 2, "window",
         [] { return pn_get_window_grid(&i, &i, nullptr); }},
        {"pn_make_window_current", 0, "window",
         [] { return pn_make_window_current(nullptr); }},
        {"pn_hide_window", 0, "window", [] { return pn_hide_window(nullptr); }},
        {"pn_show_window", 0, "window", [] { return pn_show_window(nullptr); }},
        {"pn_close_window", 1, "window",
         [] { return pn_close_window(&flag, nullptr); }},
    });
}

// The drawing functions report the same source file as the window ones. Where cell numbers come
// between the window and the object, the object's index moves: pn_draw_image_to_cell(window, 0, 0,
// image, ...) has the image at index 3, and pn_setup_window_grid has the window at 2 after its two
// counts.
TEST(NullArguments, WindowDrawFunctions) {
    // The framebuffer case passes a real path, so only the window argument is NULL.
    expectRefused("window", {
        {"pn_draw_image", 0, "window",
         [] { return pn_draw_image(nullptr, IMAGE, true); }},
        {"pn_draw_image", 1, "image",
         [] { return pn_draw_image(WINDOW, nullptr, true); }},
        {"pn_draw_chart", 0, "window",
         [] { return pn_draw_chart(nullptr, CHART); }},
        {"pn_draw_chart", 1, "chart",
         [] { return pn_draw_chart(WINDOW, nullptr); }},
        {"pn_setup_window_grid", 2, "window",
         [] { return pn_setup_window_grid(2, 2, nullptr); }},
        {"pn_draw_image_to_cell", 0, "window",
         [] { return pn_draw_image_to_cell(nullptr, 0, 0, IMAGE, "t", true); }},
        {"pn_draw_image_to_cell", 3, "image",
         [] { return pn_draw_image_to_cell(WINDOW, 0, 0, nullptr, "t", true); }},
        {"pn_draw_chart_to_cell", 0, "window",
         [] { return pn_draw_chart_to_cell(nullptr, 0, 0, CHART, "t"); }},
        {"pn_draw_chart_to_cell", 3, "chart",
         [] { return pn_draw_chart_to_cell(WINDOW, 0, 0, nullptr, "t"); }},
        {"pn_swap_window_buffers", 0, "window",
         [] { return pn_swap_window_buffers(nullptr); }},
        {"pn_save_window_framebuffer", 1, "window",
         [] { return pn_save_window_framebuffer("/tmp/never.png", nullptr); }},
    });
}

// The pattern accepts only the text for the NULL font, so an error about the path that names no
// file would fail the pn_load_font_file case.
TEST(NullArguments, FontFunctions) {
    expectRefused("font", {
        {"pn_create_font", 0, "out",
         [] { return pn_create_font(nullptr); }},
        {"pn_load_font_file", 0, "font",
         [] { return pn_load_font_file(nullptr, "/nonexistent.ttf"); }},
        {"pn_load_system_font", 0, "font",
         [] { return pn_load_system_font(nullptr, "Vera"); }},
    });
}

// pn_get_chart_axes_limits takes six out-pointers before the chart, so the chart is index 6; all
// six point at the same float, which is enough because only the chart is NULL.
TEST(NullArguments, ChartFunctions) {
    // Each add-to-chart function is checked twice, first with the out-pointer at 0 NULL and then
    // with the chart at 1 NULL, where a real global receives the result.
    expectRefused("chart", {
        {"pn_create_chart", 0, "out",
         [] { return pn_create_chart(nullptr, PN_CHART_2D); }},
        {"pn_add_image_to_chart", 0, "out",
         [] { return pn_add_image_to_chart(nullptr, CHART, 2, 2, PN_RGBA, PN_FLOAT); }},
        {"pn_add_histogram_to_chart", 0, "out",
         [] { return pn_add_histogram_to_chart(nullptr, CHART, 4, PN_FLOAT); }},
        {"pn_add_plot_to_chart", 0, "out",
         [] {
             return pn_add_plot_to_chart(nullptr, CHART, 4, PN_FLOAT, PN_PLOT_LINE,
                                         PN_MARKER_NONE);
         }},
        {"pn_set_chart_axes_titles", 0, "chart",
         [] { return pn_set_chart_axes_titles(nullptr, "x", "y", "z"); }},
        {"pn_set_chart_axes_limits", 0, "chart",
         [] { return pn_set_chart_axes_limits(nullptr, 0, 1, 0, 1, 0, 1); }},
        {"pn_get_chart_axes_limits", 6, "chart",
         [] { return pn_get_chart_axes_limits(&f, &f, &f, &f, &f, &f, nullptr); }},
        {"pn_set_chart_legend_position", 0, "chart",
         [] { return pn_set_chart_legend_position(nullptr, 0.5f, 0.5f); }},
        {"pn_add_image_to_chart", 1, "chart",
         [] {
             // The chart is NULL while newImage is a real place, so the refusal must name the
             // chart, not the out-pointer.
             return pn_add_image_to_chart(&newImage, nullptr, 2, 2, PN_RGBA, PN_FLOAT);
         }},
        {"pn_add_histogram_to_chart", 1, "chart",
         [] { return pn_add_histogram_to_chart(&newHistogram, nullptr, 4, PN_FLOAT); }},
        {"pn_add_plot_to_chart", 1, "chart",
         [] {
             return pn_add_plot_to_chart(&newPlot, nullptr, 4, PN_FLOAT, PN_PLOT_LINE,
                                         PN_MARKER_NONE);
         }},
        {"pn_add_vector_field_to_chart", 0, "out",
         [] { return pn_add_vector_field_to_chart(nullptr, CHART, 4, PN_FLOAT); }},
        {"pn_add_vector_field_to_chart", 1, "chart",
         [] { return pn_add_vector_field_to_chart(&newField, nullptr, 4, PN_FLOAT); }},
        {"pn_add_surface_to_chart", 0, "out",
         [] {
             return pn_add_surface_to_chart(nullptr, CHART, 2, 2, PN_FLOAT, PN_PLOT_SURFACE,
                                            PN_MARKER_NONE);
         }},
        {"pn_add_surface_to_chart", 1, "chart",
         [] {
             return pn_add_surface_to_chart(&newSurface, nullptr, 2, 2, PN_FLOAT,
                                            PN_PLOT_SURFACE, PN_MARKER_NONE);
         }},
        {"pn_render_chart", 0, "window",
         [] { return pn_render_chart(nullptr, CHART, 0, 0, 50, 50); }},
        {"pn_render_chart", 1, "chart",
         [] { return pn_render_chart(WINDOW, nullptr, 0, 0, 50, 50); }},
    });
}

// Each image getter is checked with a NULL out-pointer at 0 and then a NULL image at 1; the
// out-pointers match each getter's result type, u for the sizes and the buffer, format and type
// for the two enums.
TEST(NullArguments, ImageFunctions) {
    // pn_render_image follows pn_render_chart: the window at 0, the drawn object at 1.
    expectRefused("image", {
        {"pn_create_image", 0, "out",
         [] { return pn_create_image(nullptr, 2, 2, PN_RGBA, PN_FLOAT); }},
        {"pn_get_image_width", 0, "out",
         [] { return pn_get_image_width(nullptr, IMAGE); }},
        {"pn_get_image_height", 0, "out",
         [] { return pn_get_image_height(nullptr, IMAGE); }},
        {"pn_get_image_pixelformat", 0, "out",
         [] { return pn_get_image_pixelformat(nullptr, IMAGE); }},
        {"pn_get_image_type", 0, "out",
         [] { return pn_get_image_type(nullptr, IMAGE); }},
        {"pn_get_pixel_buffer", 0, "out",
         [] { return pn_get_pixel_buffer(nullptr, IMAGE); }},
        {"pn_get_image_size", 0, "out",
         [] { return pn_get_image_size(nullptr, IMAGE); }},
        {"pn_set_image_alpha", 0, "image",
         [] { return pn_set_image_alpha(nullptr, 0.5f); }},
        {"pn_set_image_aspect_ratio", 0, "image",
         [] { return pn_set_image_aspect_ratio(nullptr, false); }},
        {"pn_get_image_width", 1, "image",
         [] { return pn_get_image_width(&u, nullptr); }},
        {"pn_get_image_height", 1, "image",
         [] { return pn_get_image_height(&u, nullptr); }},
        {"pn_get_image_pixelformat", 1, "image",
         [] { return pn_get_image_pixelformat(&format, nullptr); }},
        {"pn_get_image_type", 1, "image",
         [] { return pn_get_image_type(&type, nullptr); }},
        {"pn_get_pixel_buffer", 1, "image",
         [] { return pn_get_pixel_buffer(&u, nullptr); }},
        {"pn_get_image_size", 1, "image",
         [] { return pn_get_image_size(&u, nullptr); }},
        {"pn_render_image", 0, "window",
         [] { return pn_render_image(nullptr, IMAGE, 0, 0, 50, 50); }},
        {"pn_render_image", 1, "image",
         [] { return pn_render_image(WINDOW, nullptr, 0, 0, 50, 50); }},
    });
}

// Every histogram getter, three buffers and their three sizes, is checked for both arguments; the
// two setters take the histogram at 0.
TEST(NullArguments, HistogramFunctions) {
    expectRefused("histogram", {
        {"pn_create_histogram", 0, "out",
         [] { return pn_create_histogram(nullptr, 4, PN_FLOAT); }},
        {"pn_get_histogram_vertex_buffer", 0, "out",
         [] { return pn_get_histogram_vertex_buffer(nullptr, HISTOGRAM); }},
        {"pn_get_histogram_color_buffer", 0, "out",
         [] { return pn_get_histogram_color_buffer(nullptr, HISTOGRAM); }},
        {"pn_get_histogram_alpha_buffer", 0, "out",
         [] { return pn_get_histogram_alpha_buffer(nullptr, HISTOGRAM); }},
        {"pn_get_histogram_vertex_buffer_size", 0, "out",
         [] { return pn_get_histogram_vertex_buffer_size(nullptr, HISTOGRAM); }},
        {"pn_get_histogram_color_buffer_size", 0, "out",
         [] { return pn_get_histogram_color_buffer_size(nullptr, HISTOGRAM); }},
        {"pn_get_histogram_alpha_buffer_size", 0, "out",
         [] { return pn_get_histogram_alpha_buffer_size(nullptr, HISTOGRAM); }},
        {"pn_set_histogram_color", 0, "histogram",
         [] { return pn_set_histogram_color(nullptr, 1, 0, 0, 1); }},
        {"pn_set_histogram_legend", 0, "histogram",
         [] { return pn_set_histogram_legend(nullptr, "h"); }},
        {"pn_get_histogram_vertex_buffer", 1, "histogram",
         [] { return pn_get_histogram_vertex_buffer(&u, nullptr); }},
        {"pn_get_histogram_color_buffer", 1, "histogram",
         [] { return pn_get_histogram_color_buffer(&u, nullptr); }},
        {"pn_get_histogram_alpha_buffer", 1, "histogram",
         [] { return pn_get_histogram_alpha_buffer(&u, nullptr); }},
        {"pn_get_histogram_vertex_buffer_size", 1, "histogram",
         [] { return pn_get_histogram_vertex_buffer_size(&u, nullptr); }},
        {"pn_get_histogram_color_buffer_size", 1, "histogram",
         [] { return pn_get_histogram_color_buffer_size(&u, nullptr); }},
        {"pn_get_histogram_alpha_buffer_size", 1, "histogram",
         [] { return pn_get_histogram_alpha_buffer_size(&u, nullptr); }},
    });
}

// Plots have a radii buffer besides vertex, colour and alpha, so eight getters are checked for
// both arguments.
TEST(NullArguments, PlotFunctions) {
    expectRefused("plot", {
        {"pn_create_plot", 0, "out",
         [] {
             return pn_create_plot(nullptr, 4, PN_FLOAT, PN_CHART_2D, PN_PLOT_LINE,
                                   PN_MARKER_NONE);
         }},
        {"pn_get_plot_vertex_buffer", 0, "out",
         [] { return pn_get_plot_vertex_buffer(nullptr, PLOT); }},
        {"pn_get_plot_color_buffer", 0, "out",
         [] { return pn_get_plot_color_buffer(nullptr, PLOT); }},
        {"pn_get_plot_alpha_buffer", 0, "out",
         [] { return pn_get_plot_alpha_buffer(nullptr, PLOT); }},
        {"pn_get_plot_radii_buffer", 0, "out",
         [] { return pn_get_plot_radii_buffer(nullptr, PLOT); }},
        {"pn_get_plot_vertex_buffer_size", 0, "out",
         [] { return pn_get_plot_vertex_buffer_size(nullptr, PLOT); }},
        {"pn_get_plot_color_buffer_size", 0, "out",
         [] { return pn_get_plot_color_buffer_size(nullptr, PLOT); }},
        {"pn_get_plot_alpha_buffer_size", 0, "out",
         [] { return pn_get_plot_alpha_buffer_size(nullptr, PLOT); }},
        {"pn_get_plot_radii_buffer_size", 0, "out",
         [] { return pn_get_plot_radii_buffer_size(nullptr, PLOT); }},
        {"pn_set_plot_color", 0, "plot",
         [] { return pn_set_plot_color(nullptr, 1, 0, 0, 1); }},
        {"pn_set_plot_legend", 0, "plot",
         [] { return pn_set_plot_legend(nullptr, "p"); }},
        {"pn_set_plot_marker_size", 0, "plot",
         [] { return pn_set_plot_marker_size(nullptr, 4.f); }},
        {"pn_get_plot_vertex_buffer", 1, "plot",
         [] { return pn_get_plot_vertex_buffer(&u, nullptr); }},
        {"pn_get_plot_color_buffer", 1, "plot",
         [] { return pn_get_plot_color_buffer(&u, nullptr); }},
        {"pn_get_plot_alpha_buffer", 1, "plot",
         [] { return pn_get_plot_alpha_buffer(&u, nullptr); }},
        {"pn_get_plot_radii_buffer", 1, "plot",
         [] { return pn_get_plot_radii_buffer(&u, nullptr); }},
        {"pn_get_plot_vertex_buffer_size", 1, "plot",
         [] { return pn_get_plot_vertex_buffer_size(&u, nullptr); }},
        {"pn_get_plot_color_buffer_size", 1, "plot",
         [] { return pn_get_plot_color_buffer_size(&u, nullptr); }},
        {"pn_get_plot_alpha_buffer_size", 1, "plot",
         [] { return pn_get_plot_alpha_buffer_size(&u, nullptr); }},
        {"pn_get_plot_radii_buffer_size", 1, "plot",
         [] { return pn_get_plot_radii_buffer_size(&u, nullptr); }},
    });
}

// The refusal text names the argument field and the source file vector_field.cpp; the cases for
// each of the eight getters are listed in pairs, out-pointer then field.
TEST(NullArguments, VectorFieldFunctions) {
    expectRefused("vector_field", {
        {"pn_create_vector_field", 0, "out",
         [] { return pn_create_vector_field(nullptr, 4, PN_FLOAT, PN_CHART_2D); }},
        {"pn_set_vector_field_color", 0, "field",
         [] { return pn_set_vector_field_color(nullptr, 1, 0, 0, 1); }},
        {"pn_set_vector_field_legend", 0, "field",
         [] { return pn_set_vector_field_legend(nullptr, "v"); }},
        {"pn_get_vector_field_vertex_buffer", 0, "out",
         [] { return pn_get_vector_field_vertex_buffer(nullptr, FIELD); }},
        {"pn_get_vector_field_vertex_buffer", 1, "field",
         [] { return pn_get_vector_field_vertex_buffer(&u, nullptr); }},
        {"pn_get_vector_field_color_buffer", 0, "out",
         [] { return pn_get_vector_field_color_buffer(nullptr, FIELD); }},
        {"pn_get_vector_field_color_buffer", 1, "field",
         [] { return pn_get_vector_field_color_buffer(&u, nullptr); }},
        {"pn_get_vector_field_alpha_buffer", 0, "out",
         [] { return pn_get_vector_field_alpha_buffer(nullptr, FIELD); }},
        {"pn_get_vector_field_alpha_buffer", 1, "field",
         [] { return pn_get_vector_field_alpha_buffer(&u, nullptr); }},
        {"pn_get_vector_field_direction_buffer", 0, "out",
         [] { return pn_get_vector_field_direction_buffer(nullptr, FIELD); }},
        {"pn_get_vector_field_direction_buffer", 1, "field",
         [] { return pn_get_vector_field_direction_buffer(&u, nullptr); }},
        {"pn_get_vector_field_vertex_buffer_size", 0, "out",
         [] { return pn_get_vector_field_vertex_buffer_size(nullptr, FIELD); }},
        {"pn_get_vector_field_vertex_buffer_size", 1, "field",
         [] { return pn_get_vector_field_vertex_buffer_size(&u, nullptr); }},
        {"pn_get_vector_field_color_buffer_size", 0, "out",
         [] { return pn_get_vector_field_color_buffer_size(nullptr, FIELD); }},
        {"pn_get_vector_field_color_buffer_size", 1, "field",
         [] { return pn_get_vector_field_color_buffer_size(&u, nullptr); }},
        {"pn_get_vector_field_alpha_buffer_size", 0, "out",
         [] { return pn_get_vector_field_alpha_buffer_size(nullptr, FIELD); }},
        {"pn_get_vector_field_alpha_buffer_size", 1, "field",
         [] { return pn_get_vector_field_alpha_buffer_size(&u, nullptr); }},
        {"pn_get_vector_field_direction_buffer_size", 0, "out",
         [] { return pn_get_vector_field_direction_buffer_size(nullptr, FIELD); }},
        {"pn_get_vector_field_direction_buffer_size", 1, "field",
         [] { return pn_get_vector_field_direction_buffer_size(&u, nullptr); }},
    });
}

// Surfaces have the same three buffers as histograms, vertex, colour and alpha, and their sizes;
// the argument is named surface in the text.
TEST(NullArguments, SurfaceFunctions) {
    expectRefused("surface", {
        {"pn_create_surface", 0, "out",
         [] {
             // The pattern fixes index 0 even though the grid size comes after it, since in every
             // create case here the out-pointer is the first argument.
             return pn_create_surface(nullptr, 2, 2, PN_FLOAT, PN_PLOT_SURFACE,
                                      PN_MARKER_NONE);
         }},
        {"pn_set_surface_color", 0, "surface",
         [] { return pn_set_surface_color(nullptr, 1, 0, 0, 1); }},
        {"pn_set_surface_legend", 0, "surface",
         [] { return pn_set_surface_legend(nullptr, "s"); }},
        {"pn_get_surface_vertex_buffer", 0, "out",
         [] { return pn_get_surface_vertex_buffer(nullptr, SURFACE); }},
        {"pn_get_surface_vertex_buffer", 1, "surface",
         [] { return pn_get_surface_vertex_buffer(&u, nullptr); }},
        {"pn_get_surface_color_buffer", 0, "out",
         [] { return pn_get_surface_color_buffer(nullptr, SURFACE); }},
        {"pn_get_surface_color_buffer", 1, "surface",
         [] { return pn_get_surface_color_buffer(&u, nullptr); }},
        {"pn_get_surface_alpha_buffer", 0, "out",
         [] { return pn_get_surface_alpha_buffer(nullptr, SURFACE); }},
        {"pn_get_surface_alpha_buffer", 1, "surface",
         [] { return pn_get_surface_alpha_buffer(&u, nullptr); }},
        {"pn_get_surface_vertex_buffer_size", 0, "out",
         [] { return pn_get_surface_vertex_buffer_size(nullptr, SURFACE); }},
        {"pn_get_surface_vertex_buffer_size", 1, "surface",
         [] { return pn_get_surface_vertex_buffer_size(&u, nullptr); }},
        {"pn_get_surface_color_buffer_size", 0, "out",
         [] { return pn_get_surface_color_buffer_size(nullptr, SURFACE); }},
        {"pn_get_surface_color_buffer_size", 1, "surface",
         [] { return pn_get_surface_color_buffer_size(&u, nullptr); }},
        {"pn_get_surface_alpha_buffer_size", 0, "out",
         [] { return pn_get_surface_alpha_buffer_size(nullptr, SURFACE); }},
        {"pn_get_surface_alpha_buffer_size", 1, "surface",
         [] { return pn_get_surface_alpha_buffer_size(&u, nullptr); }},
    });
}
