/*
 * C entry points for windows behind pn_window handles. They cover creation with a share window;
 * font, title, position, size, color map and grid settings; context and display queries; showing
 * and hiding; drawing images and charts whole or into grid cells; buffer swaps; and saving the
 * framebuffer. Each body runs in guard after the listed non-null checks by argument position.
 * Setters and queries go to the window's impl(), while drawing goes through the common::Window
 * itself.
 */
#include <backend/frame.hpp>
#include <backend/chart.hpp>
#include <backend/font.hpp>
#include <backend/handle.hpp>
#include <backend/image.hpp>
#include <backend/window.hpp>

#include <plenx.h>

using namespace plenx;

pn_err pn_create_window(pn_window* out, const int width, const int height,
                        const char* title, const pn_window share,
                        const bool invisible) {
    // Only out is checked. share is passed through getWindow without a check, and title and
    // invisible go to the constructor as given.
    return guard({PN_NONNULL(0, out)}, [&] {
        *out = getHandle(new common::Window(width, height, title,
                                            getWindow(share), invisible));
    });
}

pn_err pn_destroy_window(pn_window window) {
    // No argument check is listed, so the handle goes to getWindow and delete as given.
    return guard([&] { delete getWindow(window); });
}

pn_err pn_set_window_font(pn_window window, const pn_font font) {
    // The font's impl() is handed to the window's impl(), so the window receives the backend font
    // object rather than the handle.
    return guard(
        {PN_NONNULL(0, window), PN_NONNULL(1, font)},
        [&] { getWindow(window)->impl()->setFont(getFont(font)->impl()); });
}

pn_err pn_set_window_title(pn_window window, const char* title) {
    return guard({PN_NONNULL(0, window)},
                 [&] { getWindow(window)->impl()->setTitle(title); });
}

pn_err pn_set_window_position(pn_window window, const int x, const int y) {
    return guard({PN_NONNULL(0, window)},
                 [&] { getWindow(window)->impl()->setPos(x, y); });
}

pn_err pn_set_window_size(pn_window window, const unsigned int width,
                          const unsigned int height) {
    return guard({PN_NONNULL(0, window)},
                 [&] { getWindow(window)->impl()->setSize(width, height); });
}

pn_err pn_set_window_colormap(pn_window window, const pn_color_map colorMap) {
    return guard({PN_NONNULL(0, window)}, [&] {
        // The C color map is converted by enumValue before it reaches the backend.
        getWindow(window)->impl()->setColorMap(enumValue(colorMap));
    });
}

pn_err pn_get_window_context_handle(long long* out, const pn_window window) {
    // The value of context() is written to out as a long long; the display query below works the
    // same way.
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, window)},
                 [&] { *out = getWindow(window)->impl()->context(); });
}

pn_err pn_get_window_display_handle(long long* out, const pn_window window) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, window)},
                 [&] { *out = getWindow(window)->impl()->display(); });
}

pn_err pn_get_window_width(int* out, const pn_window window) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, window)},
                 [&] { *out = getWindow(window)->impl()->width(); });
}

pn_err pn_get_window_height(int* out, const pn_window window) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, window)},
                 [&] { *out = getWindow(window)->impl()->height(); });
}

pn_err pn_get_window_grid(int* rows, int* columns, const pn_window window) {
    // rows and columns are both checked and then handed to getGrid, which fills them.
    return guard(
        {PN_NONNULL(0, rows), PN_NONNULL(1, columns), PN_NONNULL(2, window)},
        [&] { getWindow(window)->impl()->getGrid(rows, columns); });
}

pn_err pn_make_window_current(const pn_window window) {
    return guard({PN_NONNULL(0, window)}, [&] {
        // MakeContextCurrent receives the raw pointer held by impl(), while the window keeps
        // ownership of the object.
        opengl::MakeContextCurrent(getWindow(window)->impl().get());
    });
}

pn_err pn_hide_window(const pn_window window) {
    return guard({PN_NONNULL(0, window)},
                 [&] { getWindow(window)->impl()->hide(); });
}

pn_err pn_show_window(const pn_window window) {
    return guard({PN_NONNULL(0, window)},
                 [&] { getWindow(window)->impl()->show(); });
}

pn_err pn_close_window(bool* out, const pn_window window) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, window)},
                 [&] { *out = getWindow(window)->impl()->close(); });
}

pn_err pn_draw_image(const pn_window window, const pn_image image,
                     const bool keepAspectRatio) {
    // The image is passed by reference here, while the cell form below passes the pointer from
    // getImage.
    return guard(
        {PN_NONNULL(0, window), PN_NONNULL(1, image)},
        [&] { getWindow(window)->draw(*getImage(image), keepAspectRatio); });
}

pn_err pn_draw_chart(const pn_window window, const pn_chart chart) {
    return guard({PN_NONNULL(0, window), PN_NONNULL(1, chart)},
                 [&] { getWindow(window)->draw(*getChart(chart)); });
}

pn_err pn_setup_window_grid(const int rows, const int columns,
                            const pn_window window) {
    // The window is the third parameter, hence index 2. rows and columns are not checked here.
    return guard({PN_NONNULL(2, window)},
                 [&] { getWindow(window)->impl()->grid(rows, columns); });
}

pn_err pn_draw_image_to_cell(const pn_window window, const int row,
                             const int column, const pn_image image,
                             const char* title, const bool keepAspectRatio) {
    return guard({PN_NONNULL(0, window), PN_NONNULL(3, image)}, [&] {
        // Index 3 is the image. title is not among the checked arguments and reaches draw as
        // given.
        getWindow(window)->draw(row, column, getImage(image), title,
                                keepAspectRatio);
    });
}

pn_err pn_draw_chart_to_cell(const pn_window window, const int row,
                             const int column, const pn_chart chart,
                             const char* title) {
    return guard({PN_NONNULL(0, window), PN_NONNULL(3, chart)}, [&] {
        getWindow(window)->draw(row, column, *getChart(chart), title);
    });
}

pn_err pn_swap_window_buffers(const pn_window window) {
    return guard({PN_NONNULL(0, window)},
                 [&] { getWindow(window)->impl()->swapBuffers(); });
}

pn_err pn_save_window_framebuffer(const char* fullPath, const pn_window window) {
    // Only the window, at index 1, is checked; fullPath goes to saveFrameBuffer as given.
    return guard({PN_NONNULL(1, window)},
                 [&] { getWindow(window)->impl()->saveFrameBuffer(fullPath); });
}
