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
 * A thread that ends releases the context selected on it, so that
 * destroying its window frees it.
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
 * Never fails; the text is static and must not be freed. Any thread. */
PN_API const char* pn_err_to_string(const pn_err err);

/* Hands out the last error text (at most 1024 characters, NUL-terminated)
 * in a new array and empties the stored text. The array comes from malloc:
 * the caller owns it and releases it with free (C++ callers with std::free,
 * never delete[]). With a non-null length and no text: *message = NULL,
 * *length = 0. With a null length, *message always receives an array
 * (maybe ""). Out of memory: *message = NULL (and *length = 0). Never
 * fails otherwise; needs no context. */
PN_API void pn_get_last_error(char** message, int* length);

/* 4. Windows -------------------------------------------------------------- */

/* Opens a window of width x height screen units with its own OpenGL 3.3
 * core context, sharing buffers, textures, programs and colour maps with
 * `share` when given (NULL for none), hidden when `invisible`. Its context
 * becomes current on the calling thread. The caller owns the window and
 * destroys it with pn_destroy_window; *out is written only on success.
 * PN_ERR_OPENGL (platform): no display, or GLFW cannot create the window;
 * GLFW's own reason is printed to standard error; (caller) a side below 1
 * or above what X and OpenGL draw (16384 pixels with most drivers).
 * PN_ERR_FONT_CONFIG, PN_ERR_FREETYPE (platform): the font "Vera" failed. */
PN_API pn_err pn_create_window(pn_window* out, const int width, const int height,
                               const char* title, const pn_window share,
                               const bool invisible);

/* Destroys a window and its context. NULL does nothing. The context that
 * was current stays current, unless it was this window's: then none is.
 * Charts, renderables and fonts made while its context was current keep
 * working in the other windows of its share group; once the group's last
 * window is gone they can only be destroyed. Always PN_SUCCESS. */
PN_API pn_err pn_destroy_window(pn_window window);

/* The font used for the titles of grid cells. The window keeps its own
 * reference: the caller may destroy the font handle afterwards. Needs no
 * context.
 * PN_ERR_INVALID_ARGUMENT (caller): a font made in a window that does not
 * share objects with this one; the window keeps its font. */
PN_API pn_err pn_set_window_font(pn_window window, const pn_font font);

/* Sets the title bar text; a NULL title leaves the title as it is. Always
 * PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_window_title(pn_window window, const char* title);

/* Moves the window to (x, y) on the screen, in screen units. Always
 * PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_window_position(pn_window window, const int x, const int y);

/* Asks the window system for a new size in screen units. The framebuffer
 * size (pn_get_window_width and _height) follows once the window system has
 * applied it, on a later swap or draw. Needs no context.
 * PN_ERR_INVALID_ARGUMENT (caller): a side below 1 or above the largest
 * the window may have (see pn_create_window); the window keeps its size. */
PN_API pn_err pn_set_window_size(pn_window window, const unsigned int width,
                                 const unsigned int height);

/* Colour map of the images this window draws with pn_draw_image and
 * pn_draw_image_to_cell; values outside the enumeration select
 * PN_CMAP_DEFAULT. Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_window_colormap(pn_window window, const pn_color_map colorMap);

/* Native GLX context and X display handles, recorded when the window was
 * made, for callers that draw into the library's buffers with their own
 * OpenGL calls. Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_get_window_context_handle(long long* out, const pn_window window);
PN_API pn_err pn_get_window_display_handle(long long* out, const pn_window window);

/* Framebuffer width and height in pixels (the size the last resize event
 * reported). Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_get_window_width(int* out, const pn_window window);
PN_API pn_err pn_get_window_height(int* out, const pn_window window);

/* Rows and columns of the window's grid: 1 and 1 until
 * pn_setup_window_grid. Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_get_window_grid(int* rows, int* columns, const pn_window window);

/* Makes the window's context current on the calling thread: what is
 * created afterwards on this thread belongs to its share group.
 * PN_ERR_INVALID_ARGUMENT (caller): NULL window; nothing changes. */
PN_API pn_err pn_make_window_current(const pn_window window);

/* Hiding raises the close flag, showing clears it. Always PN_SUCCESS;
 * needs no context. */
PN_API pn_err pn_hide_window(const pn_window window);
PN_API pn_err pn_show_window(const pn_window window);

/* Writes the close flag: raised by the close button, Escape and
 * pn_hide_window (the window is only hidden, never destroyed); cleared by
 * pn_show_window and by drawing into the window. Window events arrive
 * while frames are presented. Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_close_window(bool* out, const pn_window window);

/* Draws over the whole window and presents the frame: makes the window's
 * context current, shows the window again if its close flag was raised
 * (and clears the flag), clears to white, draws, presents (keeping a copy
 * for pn_save_window_framebuffer) and polls window events. The view of
 * cell 0 (mouse pan, zoom, rotation) applies. pn_draw_image also sets the
 * image's keep-aspect-ratio flag to `keepAspectRatio`, and draws it through
 * the window's colour map. Errors of the drawing are passed on: see
 * pn_render_chart.
 * PN_ERR_INVALID_ARGUMENT (caller): the chart or image, or a renderable on
 * the chart, was made in a window that shares no objects with this one
 * (the same for the cell draws and the render calls). */
PN_API pn_err pn_draw_image(const pn_window window, const pn_image image,
                            const bool keepAspectRatio);
PN_API pn_err pn_draw_chart(const pn_window window, const pn_chart chart);

/* Makes the window's context current, clears the window and divides it into
 * rows x columns cells; resets every cell's view.
 * PN_ERR_INVALID_ARGUMENT (caller): rows or columns below 1, or more rows
 * or columns than the framebuffer has pixels; the grid stays as it was. */
PN_API pn_err pn_setup_window_grid(const int rows, const int columns,
                                   const pn_window window);

/* Makes the window's context current and draws into one grid cell (row 0
 * at the top, column 0 at the left), with a title above it in the window's
 * font unless `title` is NULL; shows a closed window again, as the draws
 * above do, but neither clears nor presents: draw every cell, then call
 * pn_swap_window_buffers. The image is drawn through the window's colour
 * map, keeping its proportions when `keepAspectRatio`.
 * PN_ERR_INVALID_ARGUMENT (caller): cell outside the grid. */
PN_API pn_err pn_draw_image_to_cell(const pn_window window, const int row,
                                    const int column, const pn_image image,
                                    const char* title, const bool keepAspectRatio);
PN_API pn_err pn_draw_chart_to_cell(const pn_window window, const int row,
                                    const int column, const pn_chart chart,
                                    const char* title);

/* Makes the window's context current, presents the frame (keeping a copy
 * for pn_save_window_framebuffer), polls events and clears for the next
 * frame. Always PN_SUCCESS. */
PN_API pn_err pn_swap_window_buffers(const pn_window window);

/* Writes the last presented frame to a .png or .bmp file (an existing file's
 * content decides the format before its name does); an empty frame before
 * the first one is presented or after a resize. Makes the window's context
 * current. A link is written through: the file it names is replaced, or
 * made. A new file, and an existing one, are written whole into a new file
 * made beside them, which then takes the name, with the old file's mode, and
 * its owner and group where the caller may set them; then the folder, where
 * the caller may read it, is flushed to the disk, so that the name survives
 * a power cut (should that flush fail, the frame is saved all the same and
 * the reason printed on standard output). Any path the system opens is saved
 * so, however close to PATH_MAX. An existing file is written in place only
 * when it has other names (hard links, which all get the frame), when its
 * name no longer leads to it, or when the folder refuses the caller a new
 * file or its taking the name (a folder the caller may not write; another
 * user's file in a sticky folder). A device, or a pipe with a reader, is
 * written directly.
 * PN_ERR_INVALID_ARGUMENT (caller): NULL path.
 * PN_ERR_FREEIMAGE_UNKNOWN_FORMAT (caller): format not recognised.
 * PN_ERR_FREEIMAGE_SAVE_FAILED (caller or platform): not BMP or PNG, or the
 * file cannot be written: a file the caller may not write, a pipe without a
 * reader (refused at once, never waited for), no room, inode, quota or
 * descriptor for the new file or its folder, a failed write. A file that
 * was there is then left as it was, byte for byte, unless it was being
 * written in place (the cases above): only then can a failed write damage
 * it.
 * PN_ERR_FREEIMAGE_BAD_ALLOC (platform).
 * PN_ERR_OPENGL (platform): the frame could not be read back. */
PN_API pn_err pn_save_window_framebuffer(const char* fullPath,
                                         const pn_window window);

/* 5. Fonts ---------------------------------------------------------------- */

/* An empty font, for pn_set_window_font once loaded. Needs a current
 * context; its texture belongs to that share group. The caller owns the
 * handle; *out is written only on success. */
PN_API pn_err pn_create_font(pn_font* out);

/* Releases the handle. NULL does nothing. A window the font was set on
 * keeps it alive. Always PN_SUCCESS. */
PN_API pn_err pn_destroy_font(pn_font font);

/* Loads a font file (any format FreeType reads) into the font. Needs a
 * current context.
 * PN_ERR_FREETYPE (caller or platform): the file cannot be loaded, or the
 * path names no regular file (a pipe, a device, a folder: refused at once);
 * the font keeps what it had loaded before. */
PN_API pn_err pn_load_font_file(pn_font font, const char* const fileFullPath);

/* Loads the file that fontconfig finds for the name (for example "Vera";
 * the closest match on the system is taken). Needs a current context.
 * PN_ERR_FONT_CONFIG (platform): fontconfig failed.
 * PN_ERR_FREETYPE (platform): no matching file, or it cannot be loaded. */
PN_API pn_err pn_load_system_font(pn_font font, const char* const fontName);

/* 6. Charts --------------------------------------------------------------- */

/* A 2D chart (border, grid, ticks, tick labels, axis titles and a legend)
 * or a 3D chart (the box's grid, axis lines, ticks, tick labels and axis
 * titles), every axis limit 0 until pn_set_chart_axes_limits (set them
 * before drawing). The plot area of a 2D chart, inside margins that make
 * room for its labels and titles, keeps at least half the viewport's width
 * and height: where the margins would take more, they are narrowed in
 * proportion, and the text beside the plot runs out of the viewport, which
 * cuts it.
 * A 3D chart lays out its labels and titles from the size their text
 * measures, for each viewport it is drawn into: Z labels left of their
 * ticks, X and Y labels below theirs (a label whose neighbour is in the way
 * goes at most a line lower), the Z title upright left of the Z labels or
 * across above them, the X and Y titles beyond their axis's labels. Every
 * text keeps a few pixels inside the viewport and clear of the other texts
 * and of the axis lines and ticks. Where that does not fit beside the box,
 * the whole scene (box, ticks and everything the chart holds) is drawn
 * smaller about the viewport's centre, just enough, down to half its size;
 * a chart whose text fits keeps its box where it is. Where even that is not
 * enough, titles are left out (Y first, then X, then Z), and the labels of
 * an axis whose ticks lie too close for them are thinned to every 2nd (4th,
 * 8th) tick, always the two ends among them, rather than printed over each
 * other. Needs a current context. The caller owns the handle;
 * *out is written only on success.
 * PN_ERR_INVALID_ARGUMENT (caller): chartType is not 2 or 3.
 * PN_ERR_FONT_CONFIG, PN_ERR_FREETYPE (platform): the chart font "Vera"
 * of the context's share group could not be loaded. */
PN_API pn_err pn_create_chart(pn_chart* out, const pn_chart_type chartType);

/* Releases the handle, and with the chart its references to the
 * renderables added to it. NULL does nothing. OpenGL objects are released
 * in their share group, at once when a context of it is current, else when
 * one next is. Always PN_SUCCESS. */
PN_API pn_err pn_destroy_chart(pn_chart chart);

/* Replaces the axis titles; a NULL title keeps the current one. The texts
 * are copied. Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_chart_axes_titles(pn_chart chart, const char* xTitle,
                                       const char* yTitle, const char* zTitle);

/* Sets the range each axis shows and regenerates the tick labels. Any
 * values are taken: each axis maps [min, max] onto its length however
 * narrow the range (the data is offset before it is scaled, so that a
 * range of 0.0005 around -84.4 draws as precisely as one around 0), max
 * below min mirrors the axis, and only equal limits (or NaN or infinite
 * ones) leave it unscaled, offset so that min lies at its start. Every
 * renderable of the chart draws in these units (see the buffers of
 * sections 7 to 9).
 * The labels of an axis, one at each of its 9 ticks, name the values
 * between the limits, computed in double precision: with two decimals, or
 * with the fewest more (up to six) at which every two neighbouring labels
 * read differently ("1000.00000" to "1000.00012" for 1000 to 1000.0001).
 * Where even six are not enough, small values are written with an exponent
 * when that is shorter ("1.0e-30" to "2.0e-30", zero as "0"), others keep
 * the decimals they need. Equal limits give labels of two decimals.
 * Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_chart_axes_limits(pn_chart chart, const float xmin,
                                       const float xmax, const float ymin,
                                       const float ymax, const float zmin,
                                       const float zmax);

/* Writes the six axis limits; NULL out-pointers are skipped. Always
 * PN_SUCCESS; needs no context. */
PN_API pn_err pn_get_chart_axes_limits(float* xmin, float* xmax, float* ymin,
                                       float* ymax, float* zmin, float* zmax,
                                       const pn_chart chart);

/* Where the legend of a 2D chart goes (3D charts draw none): (x, y) is
 * where its first line starts, the left end of that line's baseline;
 * (0.4, 0.9) for a new chart. x and y are fractions of the plot area, the
 * box whose outermost pixels the border is drawn on; they are neither
 * data units nor fractions of the viewport: 0 at the plot area's left or
 * bottom pixel, 1 at its right or top one. From that point the legend is
 * moved left by the gap R between the plot area and the viewport's right
 * edge (8 pixels, or a little more than half the last X tick label's
 * width where that is more) and down by the gap T above the plot area
 * (8 pixels); both less in a viewport too small for the margins (see
 * pn_create_chart). In pixels from the lower left corner of the chart's
 * viewport, for a plot area of w x h pixels whose left edge is L pixels
 * from the viewport's and whose bottom edge is B pixels up:
 *   column  L - R + x (w - 1),   row  B - T + y (h - 1).
 * A chart with limits 0 to 1 drawn in an 800 x 600 window has a plot area
 * of 680 x 543 pixels at L = 101, B = 49, with R = 19 and T = 8: (0, 0) is
 * column 82, row 41, and (1, 1) column 761, row 583.
 * The lines follow one another downward, one text line apart (19 pixels
 * with Vera), one per renderable in the order added, each in its
 * renderable's colour; a renderable without a legend text leaves its line
 * empty. The legend is drawn over the data and is not clipped to the plot
 * area: place it where there is no data. Always PN_SUCCESS; needs no
 * context. */
PN_API pn_err pn_set_chart_legend_position(pn_chart chart, const float x,
                                           const float y);

/* Creates a renderable, adds it to the chart and hands out its handle, as
 * pn_create_image, pn_create_histogram, pn_create_plot and
 * pn_create_vector_field do (same buffers, same codes); plots and vector
 * fields take the chart's number of dimensions. The chart keeps its own
 * reference: destroying the handle leaves the renderable in the chart.
 * Needs a current context. *out is written only on success; on failure
 * the chart is unchanged.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR, for all but images.
 * PN_ERR_INVALID_ARGUMENT (caller): a histogram asked of a 3D chart, a
 * surface asked of a 2D chart.
 * PN_ERR_INVALID_SIZE (caller): a buffer larger than 4 GiB - 1 bytes;
 * (platform) a buffer OpenGL could not allocate.
 *
 * An image on a chart is not placed at data coordinates: the chart's limits
 * play no part. On a 2D chart it is centred in the plot area. While it keeps
 * its proportions (the default; see pn_set_image_aspect_ratio) a picture
 * wider than high spans the plot area's width, any other its height, and the
 * other side follows the picture's proportions (what reaches past the plot
 * area is cut off); otherwise it fills the plot area. On a 3D chart it stands
 * in the box's middle across the X axis, its width along Y and its height
 * along Z; the view's rotation does not turn it. It is drawn through the
 * colour map of the window that last drew that image itself
 * (pn_draw_image, pn_draw_image_to_cell), the default grey map until one
 * has; the colour map of the window that draws the chart does not reach
 * it. */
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
/* A surface or 3D scatter on a 3D chart, of xPoints rows of yPoints
 * points each; see pn_create_surface. */
PN_API pn_err pn_add_surface_to_chart(pn_surface* out, pn_chart chart,
                                      const unsigned int xPoints,
                                      const unsigned int yPoints,
                                      const pn_dtype type,
                                      const pn_plot_type plotType,
                                      const pn_marker_type markerType);

/* Sets the viewport of the current context to (x, y, width, height) and
 * renders the chart there, without making a context current, clearing or
 * presenting; `window` names the window whose per-window state is used,
 * which must be the window whose context is current (see
 * pn_make_window_current). Needs a current context.
 * PN_ERR_INVALID_ARGUMENT (caller): a negative width or height, a far
 * edge (x + width or y + height) past INT_MAX, or `window` is not the
 * window whose context the library made current on this thread; nothing
 * is drawn.
 * PN_ERR_FONT_CONFIG, PN_ERR_FREETYPE (platform): the chart font of the
 * current context's share group could not be loaded. */
PN_API pn_err pn_render_chart(const pn_window window, const pn_chart chart,
                              const int x, const int y, const int width,
                              const int height);

/* 7. Images --------------------------------------------------------------- */

/* An image of width x height pixels whose pixel buffer the caller fills;
 * every element type is accepted. Needs a current context; its buffer and
 * texture belong to that share group. The caller owns the handle; *out is
 * written only on success.
 *
 * The pixel buffer (pn_get_pixel_buffer, pn_get_image_size bytes): rows
 * follow each other without padding, the first row drawn at the top; a
 * row is width pixels, a pixel its components in the order of the format,
 * each one element of `type`:
 *   PN_RED       one value;
 *   PN_RG        red, green (blue comes from the colour map's last entry);
 *   PN_RGB       red, green, blue;   PN_BGR  blue, green, red;
 *   PN_RGBA      red, green, blue, alpha;   PN_BGRA  blue, green, red, alpha.
 * Values become 0 to 1 before the colour map: integer types are divided by
 * their type's maximum (255 for PN_UNSIGNED_CHAR, 32767 for PN_SHORT, ...;
 * negative values show as 0), floats are clamped to [0, 1]. Each channel
 * then picks its colour from the colour map: entry (length - 1) x value.
 * The default grey map keeps colours as they are; a PN_RED picture shows
 * as the colour map itself. Four components carry their own alpha; one to
 * three take the image's alpha (pn_set_image_alpha).
 * PN_ERR_INVALID_SIZE (caller): pixel buffer larger than 4 GiB - 1 bytes,
 * or a side above GL_MAX_TEXTURE_SIZE; (platform) a buffer or texture
 * OpenGL could not allocate. */
PN_API pn_err pn_create_image(pn_image* out, const unsigned int width,
                              const unsigned int height,
                              const pn_channel_format format,
                              const pn_dtype type);

/* Releases the handle. NULL does nothing. A chart that holds the image
 * keeps drawing it. Always PN_SUCCESS. */
PN_API pn_err pn_destroy_image(pn_image image);

/* Overall alpha of pictures of one to three components, 1 at first; taken
 * as given, without clamping. Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_image_alpha(pn_image image, const float alpha);

/* Whether render calls and charts keep the picture's proportions (the
 * default); the window's draw functions set it themselves. Always
 * PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_image_aspect_ratio(pn_image image, const bool keep);

/* Width and height in pixels, pixel format and element type, as given at
 * creation. Always PN_SUCCESS; need no context. */
PN_API pn_err pn_get_image_width(unsigned int* out, const pn_image image);
PN_API pn_err pn_get_image_height(unsigned int* out, const pn_image image);
PN_API pn_err pn_get_image_pixelformat(pn_channel_format* out, const pn_image image);
PN_API pn_err pn_get_image_type(pn_dtype* out, const pn_image image);

/* The OpenGL pixel unpack buffer that the caller fills (see
 * pn_create_image), and its size in bytes. The image owns the buffer; it
 * is uploaded on every render. Always PN_SUCCESS; need no context. */
PN_API pn_err pn_get_pixel_buffer(unsigned int* out, const pn_image image);
PN_API pn_err pn_get_image_size(unsigned int* out, const pn_image image);

/* Renders into the viewport (x, y, width, height) of the current context,
 * which it sets, without making a context current, clearing or presenting;
 * see pn_render_chart, also for PN_ERR_INVALID_ARGUMENT. The image uses the
 * colour map a window last drew it with, the default grey map before that.
 * Needs a current context. */
PN_API pn_err pn_render_image(const pn_window window, const pn_image image,
                              const int x, const int y, const int width,
                              const int height);

/* 8. Histograms ----------------------------------------------------------- */

/* A histogram of nbins bars, not attached to a chart (see
 * pn_add_histogram_to_chart). Needs a current context; its buffers belong
 * to that share group. The caller owns the handle; *out is written only on
 * success.
 *
 * Buffers, each of nbins entries, bin 0 at the left:
 *   vertex  one value of `type` per bin, taken as a number (not
 *           normalised). The bins split the plot area's width evenly,
 *           whatever the x limits; each bar rises from the bottom of the
 *           plot area to value / ymax of its height (ymax of the chart).
 *   colour  red, green, blue: three floats from 0 to 1 per bin.
 *   alpha   one float from 0 to 1 per bin.
 * Until its buffer id is asked for, every bar takes the histogram's colour
 * (0.8, 0.6, 0 at first) and is opaque.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR.
 * PN_ERR_INVALID_SIZE (caller): a buffer larger than 4 GiB - 1 bytes;
 * (platform) a buffer OpenGL could not allocate. */
PN_API pn_err pn_create_histogram(pn_histogram* out, const unsigned int nbins,
                                  const pn_dtype type);

/* Releases the handle. NULL does nothing. A chart that holds the histogram
 * keeps drawing it. Always PN_SUCCESS. */
PN_API pn_err pn_destroy_histogram(pn_histogram histogram);

/* Colour of every bar while per-bin colours are off, and of its legend
 * line. Components are clamped to [0, 1] (NaN: 0); the bars stay opaque
 * whatever the alpha. Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_histogram_color(pn_histogram histogram, const float red,
                                     const float green, const float blue,
                                     const float alpha);

/* Text of the histogram's line in the chart's legend (copied; NULL or ""
 * draws none). Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_histogram_legend(pn_histogram histogram, const char* legend);

/* OpenGL ids of the buffers the caller fills (see pn_create_histogram);
 * the histogram owns them. Asking for the colour or alpha buffer id
 * switches per-bin colours or alphas on for good. The first request for
 * one of these two makes that buffer, in the current context, which must
 * be of the histogram's share group (another group: PN_ERR_INVALID_ARGUMENT
 * (caller), nothing made or switched; none: PN_ERR_UNKNOWN); the other
 * requests need no context. */
PN_API pn_err pn_get_histogram_vertex_buffer(unsigned int* out,
                                             const pn_histogram histogram);
PN_API pn_err pn_get_histogram_color_buffer(unsigned int* out,
                                            const pn_histogram histogram);
PN_API pn_err pn_get_histogram_alpha_buffer(unsigned int* out,
                                            const pn_histogram histogram);

/* Sizes of those buffers in bytes, made yet or not. The size getters
 * switch and make nothing. Always PN_SUCCESS; need no context. */
PN_API pn_err pn_get_histogram_vertex_buffer_size(unsigned int* out,
                                                  const pn_histogram histogram);
PN_API pn_err pn_get_histogram_color_buffer_size(unsigned int* out,
                                                 const pn_histogram histogram);
PN_API pn_err pn_get_histogram_alpha_buffer_size(unsigned int* out,
                                                 const pn_histogram histogram);

/* 9. Plots ---------------------------------------------------------------- */

/* A plot of numPoints points, not attached to a chart (see
 * pn_add_plot_to_chart): a line through the points for PN_PLOT_LINE, and
 * a marker at each point unless markerType is PN_MARKER_NONE; markers are
 * drawn over the line. Two-dimensional for PN_CHART_2D, three-dimensional
 * otherwise. Needs a current context; its buffers belong to that share
 * group. The caller owns the handle; *out is written only on success.
 *
 * Buffers, each of numPoints entries, point after point:
 *   vertex  x, y (2D) or x, y, z (3D) per point, each one element of
 *           `type`, in the chart's axis units (see
 *           pn_set_chart_axes_limits), taken as numbers (not normalised).
 *   colour  red, green, blue: three floats from 0 to 1 per point.
 *   alpha   one float from 0 to 1 per point.
 *   radii   one float per point: the marker's size in pixels, its whole
 *           width (a diameter, not a radius, whatever the buffer's name).
 * Until its buffer id is asked for, every point takes the plot's colour
 * (green at first; a 3D line is coloured by height instead, see
 * pn_set_plot_color), is opaque and has the plot's marker size (12 pixels
 * at first). A marker of size s is drawn in a square of s x s pixels
 * centred on its point: a square fills it, a circle has diameter s, the
 * other shapes reach its edges, and a point is a dot of diameter s / 5.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR.
 * PN_ERR_INVALID_SIZE (caller): a buffer larger than 4 GiB - 1 bytes;
 * (platform) a buffer OpenGL could not allocate. */
PN_API pn_err pn_create_plot(pn_plot* out, const unsigned int numPoints,
                             const pn_dtype type, const pn_chart_type chartType,
                             const pn_plot_type plotType,
                             const pn_marker_type markerType);

/* Releases the handle. NULL does nothing. A chart that holds the plot
 * keeps drawing it. Always PN_SUCCESS. */
PN_API pn_err pn_destroy_plot(pn_plot plot);

/* Colour of the markers, of a 2D plot's line and of the legend line while
 * per-point colours are off. A 3D plot's line does not take it: it is
 * coloured by height, its hue running from red at the chart's z max through
 * yellow, green, cyan, blue and magenta back to red at z min (the colour
 * buffer decides once per-point colours are on). Components are clamped to
 * [0, 1] (NaN: 0); the plot stays opaque whatever the alpha. Always
 * PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_plot_color(pn_plot plot, const float red, const float green,
                                const float blue, const float alpha);

/* Text of the plot's line in the chart's legend (copied; NULL or "" draws
 * none). Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_plot_legend(pn_plot plot, const char* legend);

/* Size in pixels of every marker while per-point sizes are off: its whole
 * width, a diameter (see pn_create_plot); 12 at first, taken as given.
 * Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_plot_marker_size(pn_plot plot, const float markerSize);

/* OpenGL ids of the buffers the caller fills (see pn_create_plot); the
 * plot owns them. Asking for the colour, alpha or radii buffer id switches
 * per-point colours, alphas or marker sizes on for good. The first request
 * for one of these three makes that buffer, in the current context, which
 * must be of the plot's share group (another group: PN_ERR_INVALID_ARGUMENT
 * (caller), nothing made or switched; none: PN_ERR_UNKNOWN); the other
 * requests need no context. */
PN_API pn_err pn_get_plot_vertex_buffer(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_color_buffer(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_alpha_buffer(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_radii_buffer(unsigned int* out, const pn_plot plot);

/* Sizes of those buffers in bytes, made yet or not. The size getters
 * switch and make nothing. Always PN_SUCCESS; need no context. */
PN_API pn_err pn_get_plot_vertex_buffer_size(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_color_buffer_size(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_alpha_buffer_size(unsigned int* out, const pn_plot plot);
PN_API pn_err pn_get_plot_radii_buffer_size(unsigned int* out, const pn_plot plot);

/* 10. Vector fields ------------------------------------------------------- */

/* An arrow at each of numPoints points, along that point's direction: in
 * two dimensions for PN_CHART_2D (for 2D charts), in three otherwise (for
 * 3D charts). Not attached to a chart (see pn_add_vector_field_to_chart).
 * A zero direction, or a position or direction that is not finite, draws
 * no arrow. Needs a current context; its buffers belong to that share group.
 * The caller owns the handle; *out is written only on success.
 *
 * The arrows: every arrow has the same length, whatever its direction's
 * length, which the picture does not show (colour the arrows for that). On a
 * 2D chart an arrow is 1/30 of the plot area long: (w - 1) / 30 pixels when
 * it points along x, (h - 1) / 30 along y, for a plot area of w x h pixels
 * (about 22 and 18 pixels in an 800 x 600 window); it grows and shrinks with
 * the plot area and with the view's zoom. On a 3D chart it is 1/30.8 as long
 * as the box's edge along the same direction (before the view is zoomed), and
 * turns and zooms with the data. An arrow does not end at its point: it runs
 * from three quarters of its length behind the point to a quarter ahead of it
 * (0.23 in 3D), so that the point lies inside the head, about halfway between
 * its base and its tip. The head is half the arrow's length long and as wide;
 * the shaft is a quarter of that length wide.
 *
 * Buffers, each of numPoints entries, point after point:
 *   vertex     x, y (2D) or x, y, z (3D) per point, each one element of
 *              `type`, in the chart's axis units, taken as numbers (not
 *              normalised).
 *   direction  2 (2D) or 3 (3D) floats per point, in data units: they go
 *              through the chart's limits as the positions do.
 *   colour     red, green, blue: three floats from 0 to 1 per point.
 *   alpha      one float from 0 to 1 per point.
 * Until its buffer id is asked for, every arrow takes the field's colour
 * (green at first) and is opaque.
 * PN_ERR_INVALID_TYPE (caller): PN_CHAR.
 * PN_ERR_INVALID_SIZE (caller): a buffer larger than 4 GiB - 1 bytes;
 * (platform) a buffer OpenGL could not allocate. */
PN_API pn_err pn_create_vector_field(pn_vector_field* out,
                                     const unsigned int numPoints,
                                     const pn_dtype type,
                                     const pn_chart_type chartType);

/* Releases the handle. NULL does nothing. A chart that holds the field
 * keeps drawing it. Always PN_SUCCESS. */
PN_API pn_err pn_destroy_vector_field(pn_vector_field field);

/* Colour of every arrow while per-point colours are off, and of the legend
 * line. Components are clamped to [0, 1] (NaN: 0); the arrows stay opaque
 * whatever the alpha. Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_vector_field_color(pn_vector_field field, const float red,
                                        const float green, const float blue,
                                        const float alpha);

/* Text of the field's line in the chart's legend (copied; NULL or "" draws
 * none). Always PN_SUCCESS; needs no context. */
PN_API pn_err pn_set_vector_field_legend(pn_vector_field field,
                                         const char* legend);

/* OpenGL ids of the buffers the caller fills (see pn_create_vector_field);
 * the field owns them. Asking for the colour or alpha buffer id switches
 * per-point colours or alphas on for good; directions are always read from
 * their buffer. The first request for the colour or alpha id makes that
 * buffer, in the current context, which must be of the field's share group
 * (another group: PN_ERR_INVALID_ARGUMENT (caller), nothing made or
 * switched; none: PN_ERR_UNKNOWN); the other requests need no context. */
PN_API pn_err pn_get_vector_field_vertex_buffer(unsigned int* out,
                                                const pn_vector_field field);
PN_API pn_err pn_get_vector_field_color_buffer(unsigned int* out,
                                               const pn_vector_field field);
PN_API pn_err pn_get_vector_field_alpha_buffer(unsigned int* out,
                                               const pn_vector_field field);
PN_API pn_err pn_get_vector_field_direction_buffer(unsigned int* out,
                                                   const pn_vector_field field);

/* Sizes of those buffers in bytes, made yet or not. The size getters
 * switch and make nothing. Always PN_SUCCESS; need no context. */
PN_API pn_err pn_get_vector_field_vertex_buffer_size(unsigned int* out,
                                                     const pn_vector_field field);
PN_API pn_err pn_get_vector_field_color_buffer_size(unsigned int* out,
                                                    const pn_vector_field field);
PN_API pn_err pn_get_vector_field_alpha_buffer_size(unsigned int* out,
                                                    const pn_vector_field field);
PN_API pn_err pn_get_vector_field_direction_buffer_size(
    unsigned int* out, const pn_vector_field field);

/* 11. Surfaces ------------------------------------------------------------ */

/* A grid of points for 3D charts. xPoints is the number of rows and
 * yPoints the number of points in each row, whatever their names suggest:
 * neither count is tied to an axis. Point c of row r is entry
 * r * yPoints + c of the vertex, colour and alpha buffers, which the
 * caller fills, row after row. Every point's x, y and z are read from the
 * vertex buffer, three elements of `type` in the chart's axis units (not
 * normalised); the colour buffer holds three floats (r, g, b) and the
 * alpha buffer one float per point. The counts only say how the mesh joins
 * the points: points c and c + 1 of rows r and r + 1 make two triangles.
 * PN_PLOT_SCATTER makes a 3D scatter of the points, drawn as markers only
 * (nothing with PN_MARKER_NONE); any other plot type the mesh, coloured
 * by height from red at the chart's z maximum round the colour circle to
 * red at its z minimum, with a marker at every point unless markerType is
 * PN_MARKER_NONE. Markers are always 12 pixels wide, a diameter as a
 * plot's marker size is (see pn_create_plot), and take the surface's
 * colour. The surface is not attached to a chart; the handle is the
 * caller's until pn_destroy_surface (a chart that holds the surface keeps
 * drawing it). Needs a current context.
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
 * clamped to [0, 1] (NaN: 0). */
PN_API pn_err pn_set_surface_color(pn_surface surface, const float red,
                                   const float green, const float blue,
                                   const float alpha);
PN_API pn_err pn_set_surface_legend(pn_surface surface, const char* legend);
PN_API pn_err pn_get_surface_vertex_buffer(unsigned int* out,
                                           const pn_surface surface);
/* Asking for the colour or alpha buffer id switches per-point colours or
 * alphas on for good, for the mesh and the markers; per-point alphas blend.
 * The first request makes that buffer, in the current context, which must
 * be of the surface's share group (another group: PN_ERR_INVALID_ARGUMENT
 * (caller), nothing made or switched). The size getters switch nothing. */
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
 * binding at 0. Errors the caller has pending in OpenGL stay pending. Needs
 * a current context of the buffer's share group.
 * PN_ERR_INVALID_ARGUMENT (caller): the id names no buffer, bufferSize is
 * larger than the buffer, or bufferData is NULL with a size above 0. */
PN_API pn_err pn_update_vertex_buffer(const unsigned int bufferId,
                                      const size_t bufferSize,
                                      const void* bufferData);
PN_API pn_err pn_update_pixel_buffer(const unsigned int bufferId,
                                     const size_t bufferSize,
                                     const void* bufferData);

/* Waits until OpenGL has finished all work of the current context. Needs
 * a current context. */
PN_API pn_err pn_finish(void);

#ifdef __cplusplus
}
#endif

#endif /* PLENX_H */
