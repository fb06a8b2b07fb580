/*
 * plenx: interactive 2D and 3D charts drawn with OpenGL 3.3 core.
 *
 * C interface. Every function returns a pn_err code (PN_SUCCESS on success)
 * except pn_get_last_error and pn_err_to_string. After a failure, the text of
 * the error waits in a process-wide slot until pn_get_last_error takes it.
 *
 * Contents
 *   1. Export macro, error codes and enumerations
 *   2. Handles
 *   3. Errors
 *   4. Windows
 *   5. Fonts
 *   6. Charts
 *   7. Images
 *   8. Histograms
 *   9. Plots
 *  10. Vector fields
 *  11. Surfaces
 *  12. Buffer utilities
 *
 * Threads: OpenGL work runs on the calling thread, on the context current
 * there. A context is selected through the library by creating a window,
 * pn_make_window_current, or drawing into a window, setting up its grid,
 * swapping its buffers or saving its frame. A function that needs a
 * context on a thread without one returns PN_ERR_UNKNOWN with an empty text.
 *
 * Whose fault: "caller" codes mean an argument broke the stated rule;
 * "platform" codes mean the system (display, OpenGL, fonts, files) refused.
 */
#ifndef PLENX_H
#define PLENX_H

#include <stdbool.h>
#include <stddef.h>

#if defined(_WIN32)
#define PN_API __declspec(dllexport)
#elif defined(__GNUC__)
#define PN_API __attribute__((visibility("default")))
#else
#define PN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1. Error codes and enumerations ---------------------------------------- */

typedef enum {
    PN_SUCCESS = 0,
    PN_ERR_INVALID_SIZE = 1001,
    PN_ERR_INVALID_TYPE = 1002,
    PN_ERR_INVALID_ARGUMENT = 1003,
    PN_ERR_OPENGL = 2001,
    PN_ERR_FREETYPE = 3001,
    PN_ERR_FILE_IO = 4001,
    PN_ERR_NOT_SUPPORTED = 5001,
    PN_ERR_NOT_CONFIGURED = 5002,
    PN_ERR_FONT_CONFIG = 6001,
    PN_ERR_FREEIMAGE_UNKNOWN_FORMAT = 7001,
    PN_ERR_FREEIMAGE_BAD_ALLOC = 7002,
    PN_ERR_FREEIMAGE_SAVE_FAILED = 7003,
    PN_ERR_INTERNAL = 9001,
    PN_ERR_RUNTIME = 9002,
    PN_ERR_UNKNOWN = 9003
} pn_err;

typedef enum { PN_CHART_2D = 2, PN_CHART_3D = 3 } pn_chart_type;

/* Element type of buffer data. */
typedef enum {
    PN_CHAR = 0,
    PN_UNSIGNED_CHAR = 1,
    PN_INT = 2,
    PN_UNSIGNED_INT = 3,
    PN_FLOAT = 4,
    PN_SHORT = 5,
    PN_UNSIGNED_SHORT = 6
} pn_dtype;

/* Pixel layout of an image. */
typedef enum {
    PN_RED = 100,
    PN_RG = 200,
    PN_RGB = 300,
    PN_BGR = 301,
    PN_RGBA = 400,
    PN_BGRA = 401
} pn_channel_format;

typedef enum {
    PN_PLOT_LINE = 0,
    PN_PLOT_SCATTER = 1,
    PN_PLOT_SURFACE = 2
} pn_plot_type;

typedef enum {
    PN_MARKER_NONE = 0,
    PN_MARKER_POINT = 1,
    PN_MARKER_CIRCLE = 2,
    PN_MARKER_SQUARE = 3,
    PN_MARKER_TRIANGLE = 4,
    PN_MARKER_CROSS = 5,
    PN_MARKER_PLUS = 6,
    PN_MARKER_STAR = 7
} pn_marker_type;

/* Colour maps; any other value selects PN_CMAP_DEFAULT. */
typedef enum {
    PN_CMAP_DEFAULT = 0,
    PN_CMAP_SPECTRUM = 1,
    PN_CMAP_RAINBOW = 2,
    PN_CMAP_RED = 3,
    PN_CMAP_MOOD = 4,
    PN_CMAP_HEAT = 5,
    PN_CMAP_BLUE = 6,
    PN_CMAP_INFERNO = 7,
    PN_CMAP_MAGMA = 8,
    PN_CMAP_PLASMA = 9,
    PN_CMAP_VIRIDIS = 10
} pn_color_map;

/* A 32-bit colour: red, green, blue, alpha from the high byte down. */
typedef unsigned int pn_color;

/* 2. Handles -------------------------------------------------------------- */

/* Opaque handles. None is checked: pass only live handles of the right
 * kind. The destroy functions accept NULL and then do nothing. */
typedef void* pn_window;
typedef void* pn_font;
typedef void* pn_chart;
typedef void* pn_image;
typedef void* pn_histogram;
typedef void* pn_plot;
typedef void* pn_surface;
typedef void* pn_vector_field;

/* 3. Errors --------------------------------------------------------------- */

/* Fixed text of a code; "Unknown Error" for values not listed above.
 * Never fails; the text is static. Any thread. */
PN_API const char* pn_err_to_string(const pn_err err);

/* Hands out the last error text (at most 1024 characters) in a new array
 * that the caller releases with delete[], and empties the stored text.
 * With a non-null length and no text: *message = NULL, *length = 0.
 * With a null length, *message always receives an array (maybe ""). */
PN_API void pn_get_last_error(char** message, int* length);

/* 4. Windows -------------------------------------------------------------- */

/* Opens a window with its own OpenGL 3.3 core context, sharing objects and
 * colour maps with `share` when given, hidden when `invisible`. Its context
 * becomes current on the calling thread.
 * PN_ERR_OPENGL (platform): no display, or GLFW cannot create the window.
 * PN_ERR_FONT_CONFIG, PN_ERR_FREETYPE (platform): the font "Vera" failed. */
PN_API pn_err pn_create_window(pn_window* out, const int width, const int height,
                               const char* title, const pn_window share,
                               const bool invisible);

/* Destroys a window and its context. NULL does nothing. The context that
 * was current stays current, unless it was this window's: then none is. */
PN_API pn_err pn_destroy_window(pn_window window);

/* The font used for grid cell titles; the window keeps a reference. */
PN_API pn_err pn_set_window_font(pn_window window, const pn_font font);
/* A NULL title leaves the title as it is. */
PN_API pn_err pn_set_window_title(pn_window window, const char* title);
PN_API pn_err pn_set_window_position(pn_window window, const int x, const int y);
PN_API pn_err pn_set_window_size(pn_window window, const unsigned int width,
                                 const unsigned int height);

/* Colour map of images drawn by this window. */
PN_API pn_err pn_set_window_colormap(pn_window window, const pn_color_map colorMap);

/* Native GLX context and X display handles, recorded at creation. */
PN_API pn_err pn_get_window_context_handle(long long* out, const pn_window window);
PN_API pn_err pn_get_window_display_handle(long long* out, const pn_window window);

/* Framebuffer size in pixels. */
PN_API pn_err pn_get_window_width(int* out, const pn_window window);
PN_API pn_err pn_get_window_height(int* out, const pn_window window);
PN_API pn_err pn_get_window_grid(int* rows, int* columns, const pn_window window);

/* Makes the window's context current on the calling thread. */
PN_API pn_err pn_make_window_current(const pn_window window);

/* Hiding raises the close flag, showing clears it. */
PN_API pn_err pn_hide_window(const pn_window window);
PN_API pn_err pn_show_window(const pn_window window);

/* The close flag: raised by the close button, Escape and hiding. */
PN_API pn_err pn_close_window(bool* out, const pn_window window);

/* Draws over the whole window and presents the frame. */
PN_API pn_err pn_draw_image(const pn_window window, const pn_image image,
                            const bool keepAspectRatio);
PN_API pn_err pn_draw_chart(const pn_window window, const pn_chart chart);

/* Makes the window's context current, clears the window and divides it into
 * rows x columns cells; resets every cell's view.
 * PN_ERR_INVALID_ARGUMENT (caller): rows or columns below 1. */
PN_API pn_err pn_setup_window_grid(const int rows, const int columns,
                                   const pn_window window);

/* Draws into one grid cell, with a title above it unless `title` is NULL;
 * does not present. PN_ERR_INVALID_ARGUMENT (caller): cell outside the grid. */
PN_API pn_err pn_draw_image_to_cell(const pn_window window, const int row,
                                    const int column, const pn_image image,
                                    const char* title, const bool keepAspectRatio);
PN_API pn_err pn_draw_chart_to_cell(const pn_window window, const int row,
                                    const int column, const pn_chart chart,
                                    const char* title);

/* Makes the window's context current, presents the frame (keeping a copy
 * for pn_save_window_framebuffer), polls events and clears for the next
 * frame. */
PN_API pn_err pn_swap_window_buffers(const pn_window window);

/* Writes the last presented frame to a .png or .bmp file (an existing
 * file's content decides the format before its name does); an empty frame
 * before the first one is presented or after a resize. Makes the window's
 * context current.
 * PN_ERR_INVALID_ARGUMENT (caller): NULL path.
 * PN_ERR_FREEIMAGE_UNKNOWN_FORMAT (caller): format not recognised.
 * PN_ERR_FREEIMAGE_SAVE_FAILED (caller or platform): not BMP or PNG, or the
 * file cannot be written. PN_ERR_FREEIMAGE_BAD_ALLOC (platform).
 * PN_ERR_OPENGL (platform): the frame could not be read back. */
PN_API pn_err pn_save_window_framebuffer(const char* fullPath,
                                         const pn_window window);

/* 5. Fonts ---------------------------------------------------------------- */

/* An empty font. Needs a current context. */
PN_API pn_err pn_create_font(pn_font* out);
PN_API pn_err pn_destroy_font(pn_font font);

/* PN_ERR_FREETYPE (caller or platform): the file cannot be loaded; the
 * font keeps what it had loaded before. */
PN_API pn_err pn_load_font_file(pn_font font, const char* const fileFullPath);

/* PN_ERR_FONT_CONFIG (platform), PN_ERR_FREETYPE (no matching file). */
PN_API pn_err pn_load_system_font(pn_font font, const char* const fontName);

/* 6. Charts --------------------------------------------------------------- */

/* A 2D or 3D chart. Needs a current context.
 * PN_ERR_INVALID_ARGUMENT (caller): chartType is not 2 or 3.
 * PN_ERR_FONT_CONFIG, PN_ERR_FREETYPE (platform): the chart font "Vera"
 * of the context's share group could not be loaded. */
PN_API pn_err pn_create_chart(pn_chart* out, const pn_chart_type chartType);
PN_API pn_err pn_destroy_chart(pn_chart chart);

/* A NULL title keeps the current one. */
PN_API pn_err pn_set_chart_axes_titles(pn_chart chart, const char* xTitle,
                                       const char* yTitle, const char* zTitle);
PN_API pn_err pn_set_chart_axes_limits(pn_chart chart, const float xmin,
                                       const float xmax, const float ymin,
                                       const float ymax, const float zmin,
                                       const float zmax);
/* NULL out-pointers are skipped. */
PN_API pn_err pn_get_chart_axes_limits(float* xmin, float* xmax, float* ymin,
                                       float* ymax, float* zmin, float* zmax,
                                       const pn_chart chart);
PN_API pn_err pn_set_chart_legend_position(pn_chart chart, const float x,
                                           const float y);

/* Creates a renderable, adds it to the chart and hands out its handle.
 * Plots and vector fields take the chart's dimensions.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR, for all but images.
 * PN_ERR_INVALID_ARGUMENT (caller): a histogram asked of a 3D chart, a
 * surface asked of a 2D chart.
 * PN_ERR_INVALID_SIZE (caller): a buffer larger than 4 GiB - 1 bytes. */
PN_API pn_err pn_add_image_to_chart(pn_image* out, pn_chart chart,
                                    const unsigned int width,
                                    const unsigned int height,
                                    const pn_channel_format format,
                                    const pn_dtype type);
PN_API pn_err pn_add_histogram_to_chart(pn_histogram* out, pn_chart chart,
                                        const unsigned int nbins,
                                        const pn_dtype type);
PN_API pn_err pn_add_plot_to_chart(pn_plot* out, pn_chart chart,
                                   const unsigned int numPoints,
                                   const pn_dtype type,
                                   const pn_plot_type plotType,
                                   const pn_marker_type markerType);
PN_API pn_err pn_add_vector_field_to_chart(pn_vector_field* out, pn_chart chart,
                                           const unsigned int numPoints,
                                           const pn_dtype type);
/* A surface or 3D scatter of xPoints x yPoints grid points on a 3D chart;
 * see pn_create_surface. */
PN_API pn_err pn_add_surface_to_chart(pn_surface* out, pn_chart chart,
                                      const unsigned int xPoints,
                                      const unsigned int yPoints,
                                      const pn_dtype type,
                                      const pn_plot_type plotType,
                                      const pn_marker_type markerType);

/* Sets the viewport of the current context to (x, y, width, height) and
 * renders the chart there, without clearing or presenting; `window` names
 * the window whose per-window state is used.
 * PN_ERR_FONT_CONFIG, PN_ERR_FREETYPE (platform): the chart font of the
 * current context's share group could not be loaded. */
PN_API pn_err pn_render_chart(const pn_window window, const pn_chart chart,
                              const int x, const int y, const int width,
                              const int height);

/* 7. Images --------------------------------------------------------------- */

/* An image of width x height pixels whose pixel buffer the caller fills;
 * every element type is accepted. Needs a current context. Rows follow each
 * other without padding, the first row drawn at the top.
 * PN_ERR_INVALID_SIZE (caller): pixel buffer larger than 4 GiB - 1 bytes. */
PN_API pn_err pn_create_image(pn_image* out, const unsigned int width,
                              const unsigned int height,
                              const pn_channel_format format,
                              const pn_dtype type);
PN_API pn_err pn_destroy_image(pn_image image);
/* Overall alpha of pictures of one to three components. */
PN_API pn_err pn_set_image_alpha(pn_image image, const float alpha);
/* Whether render calls and charts keep the picture's proportions (the
 * default); the window's draw functions set it themselves. */
PN_API pn_err pn_set_image_aspect_ratio(pn_image image, const bool keep);
PN_API pn_err pn_get_image_width(unsigned int* out, const pn_image image);
PN_API pn_err pn_get_image_height(unsigned int* out, const pn_image image);
PN_API pn_err pn_get_image_pixelformat(pn_channel_format* out, const pn_image image);
PN_API pn_err pn_get_image_type(pn_dtype* out, const pn_image image);
/* The pixel unpack buffer that the caller fills, and its size in bytes. */
PN_API pn_err pn_get_pixel_buffer(unsigned int* out, const pn_image image);
PN_API pn_err pn_get_image_size(unsigned int* out, const pn_image image);
/* Renders into the viewport (x, y, width, height) of the current context,
 * which it sets, without clearing or presenting; see pn_render_chart. An
 * image that no window has drawn uses the default grey colour map. */
PN_API pn_err pn_render_image(const pn_window window, const pn_image image,
                              const int x, const int y, const int width,
                              const int height);

/* 8. Histograms ----------------------------------------------------------- */

/* A histogram of nbins bars, not attached to a chart. Needs a current context.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR.
 * PN_ERR_INVALID_SIZE (caller): a buffer larger than 4 GiB - 1 bytes. */
PN_API pn_err pn_create_histogram(pn_histogram* out, const unsigned int nbins,
                                  const pn_dtype type);
PN_API pn_err pn_destroy_histogram(pn_histogram histogram);
/* Components are clamped to [0, 1]. */
PN_API pn_err pn_set_histogram_color(pn_histogram histogram, const float red,
                                     const float green, const float blue,
                                     const float alpha);
PN_API pn_err pn_set_histogram_legend(pn_histogram histogram, const char* legend);
PN_API pn_err pn_get_histogram_vertex_buffer(unsigned int* out,
                                             const pn_histogram histogram);
/* Asking for the colour or alpha buffer id switches per-bin colours or
 * alphas on for good. The size getters switch nothing. */
PN_API pn_err pn_get_histogram_color_buffer(unsigned int* out,
                                            const pn_histogram histogram);
PN_API pn_err pn_get_histogram_alpha_buffer(unsigned int* out,
                                            const pn_histogram histogram);
PN_API pn_err pn_get_histogram_vertex_buffer_size(unsigned int* out,
                                                  const pn_histogram histogram);
PN_API pn_err pn_get_histogram_color_buffer_size(unsigned int* out,
                                                 const pn_histogram histogram);
PN_API pn_err pn_get_histogram_alpha_buffer_size(unsigned int* out,
                                                 const pn_histogram histogram);

/* 9. Plots ---------------------------------------------------------------- */

/* Two-dimensional for PN_CHART_2D, three-dimensional otherwise.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR.
 * PN_ERR_INVALID_SIZE (caller): a buffer larger than 4 GiB - 1 bytes. */
PN_API pn_err pn_create_plot(pn_plot* out, const unsigned int numPoints,
                             const pn_dtype type, const pn_chart_type chartType,
                             const pn_plot_type plotType,
                             const pn_marker_type markerType);
PN_API pn_err pn_destroy_plot(pn_plot plot);
PN_API pn_err pn_set_plot_color(pn_plot plot, const float red, const float green,
                                const float blue, const float alpha);
PN_API pn_err pn_set_plot_legend(pn_plot plot, const char* legend);
PN_API pn_err pn_set_plot_marker_size(pn_plot plot, const float markerSize);
PN_API pn_err pn_get_plot_vertex_buffer(unsigned int* out, const pn_plot plot);
/* Asking for these ids switches per-point colours, alphas or marker sizes
 * on for good. The size getters switch nothing. */
PN_API pn_err pn_get_plot_color_buffer(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_alpha_buffer(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_radii_buffer(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_vertex_buffer_size(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_color_buffer_size(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_alpha_buffer_size(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_radii_buffer_size(unsigned int* out, const pn_plot plot);

/* 10. Vector fields ------------------------------------------------------- */

/* An arrow at each of numPoints points, along that point's direction: in
 * two dimensions for PN_CHART_2D, in three otherwise. Arrows are of one
 * size whatever the direction's length; a zero direction, or a position or
 * direction that is not finite, draws no arrow. Directions are in data
 * units: they go through the chart's limits as the positions do. Buffers,
 * one entry per point: positions (2 or 3 components of `type`), directions
 * (2 or 3 floats), colours (3 floats), alphas (1 float). Needs a current
 * context.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR.
 * PN_ERR_INVALID_SIZE (caller): a buffer larger than 4 GiB - 1 bytes. */
PN_API pn_err pn_create_vector_field(pn_vector_field* out,
                                     const unsigned int numPoints,
                                     const pn_dtype type,
                                     const pn_chart_type chartType);
PN_API pn_err pn_destroy_vector_field(pn_vector_field field);
/* Components are clamped to [0, 1]. */
PN_API pn_err pn_set_vector_field_color(pn_vector_field field, const float red,
                                        const float green, const float blue,
                                        const float alpha);
PN_API pn_err pn_set_vector_field_legend(pn_vector_field field,
                                         const char* legend);
PN_API pn_err pn_get_vector_field_vertex_buffer(unsigned int* out,
                                                const pn_vector_field field);
/* Asking for the colour or alpha buffer id switches per-point colours or
 * alphas on for good. Directions are always read from their buffer; the
 * size getters switch nothing. */
PN_API pn_err pn_get_vector_field_color_buffer(unsigned int* out,
                                               const pn_vector_field field);
PN_API pn_err pn_get_vector_field_alpha_buffer(unsigned int* out,
                                               const pn_vector_field field);
PN_API pn_err pn_get_vector_field_direction_buffer(unsigned int* out,
                                                   const pn_vector_field field);
PN_API pn_err pn_get_vector_field_vertex_buffer_size(unsigned int* out,
                                                     const pn_vector_field field);
PN_API pn_err pn_get_vector_field_color_buffer_size(unsigned int* out,
                                                    const pn_vector_field field);
PN_API pn_err pn_get_vector_field_alpha_buffer_size(unsigned int* out,
                                                    const pn_vector_field field);
PN_API pn_err pn_get_vector_field_direction_buffer_size(
    unsigned int* out, const pn_vector_field field);

/* 11. Surfaces ------------------------------------------------------------ */

/* A grid of xPoints rows of yPoints points each, for 3D charts: point
 * (r, c) is entry r * yPoints + c of the vertex (x, y, z), colour (r, g, b
 * floats) and alpha (float) buffers, which the caller fills. PN_PLOT_SCATTER
 * makes a 3D scatter of the points, drawn as markers only (nothing with
 * PN_MARKER_NONE); any other plot type a mesh of triangles between
 * neighbouring points, coloured by height from red at the chart's z
 * maximum round the colour circle to red at its z minimum, with a marker
 * at every point unless markerType is PN_MARKER_NONE. Markers are 12
 * pixels wide and take the surface's colour. The surface is not attached
 * to a chart; the handle is the caller's until pn_destroy_surface (a chart
 * that holds the surface keeps drawing it). Needs a current context.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR.
 * PN_ERR_INVALID_SIZE (caller): a buffer (vertices, colours or the mesh's
 * own index buffer) of 4 GiB or more, which any grid of 2^32 points or more
 * needs. */
PN_API pn_err pn_create_surface(pn_surface* out, const unsigned int xPoints,
                                const unsigned int yPoints,
                                const pn_dtype type,
                                const pn_plot_type plotType,
                                const pn_marker_type markerType);
PN_API pn_err pn_destroy_surface(pn_surface surface);
/* Colour of the markers (the mesh is coloured by height). Components are
 * clamped to [0, 1]. */
PN_API pn_err pn_set_surface_color(pn_surface surface, const float red,
                                   const float green, const float blue,
                                   const float alpha);
PN_API pn_err pn_set_surface_legend(pn_surface surface, const char* legend);
PN_API pn_err pn_get_surface_vertex_buffer(unsigned int* out,
                                           const pn_surface surface);
/* Asking for the colour or alpha buffer id switches per-point colours or
 * alphas on for good, for the mesh and the markers; per-point alphas blend.
 * The size getters switch nothing. */
PN_API pn_err pn_get_surface_color_buffer(unsigned int* out,
                                          const pn_surface surface);
PN_API pn_err pn_get_surface_alpha_buffer(unsigned int* out,
                                          const pn_surface surface);
PN_API pn_err pn_get_surface_vertex_buffer_size(unsigned int* out,
                                                const pn_surface surface);
PN_API pn_err pn_get_surface_color_buffer_size(unsigned int* out,
                                               const pn_surface surface);
PN_API pn_err pn_get_surface_alpha_buffer_size(unsigned int* out,
                                               const pn_surface surface);

/* 12. Buffer utilities ---------------------------------------------------- */

/* Copies bufferSize bytes into the start of an array buffer (vertex, colour,
 * alpha, marker size) or of an image's pixel buffer; leaves that target's
 * binding at 0. Errors the caller has pending in OpenGL stay pending.
 * PN_ERR_INVALID_ARGUMENT (caller): the id names no buffer, bufferSize is
 * larger than the buffer, or bufferData is NULL with a size above 0. */
PN_API pn_err pn_update_vertex_buffer(const unsigned int bufferId,
                                      const size_t bufferSize,
                                      const void* bufferData);
PN_API pn_err pn_update_pixel_buffer(const unsigned int bufferId,
                                     const size_t bufferSize,
                                     const void* bufferData);

/* Waits until OpenGL has finished all work of the current context. */
PN_API pn_err pn_finish(void);

#ifdef __cplusplus
}
#endif

#endif /* PLENX_H */
