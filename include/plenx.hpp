// plenx: C++ interface.
//
// Each class holds one handle of the C interface: copying an object makes a
// second handle to the same window, font, chart or renderable, and
// assigning one object to another makes it refer to the other's. What a
// handle refers to lives while any object, C handle or chart refers to it.
//
// Contents
//   1. Types shared with the C interface
//   2. Errors
//   3. Windows
//   4. Fonts
//   5. Charts
//   6. Images
//   7. Histograms
//   8. Plots
//   9. Vector fields
//  10. Surfaces
//  11. Buffer utilities
//
// Errors: every constructor and member throws plenx::Error on failure, with
// the code of the C interface and a message that names the member, except
// the destructors (which throw nothing), the get() of the renderables
// (which only return the handle) and the buffer utilities (section 11).
// After a member has thrown, pn_get_last_error has no text: the message is
// in the plenx::Error.
//
// Threads: OpenGL work runs on the calling thread, on the context current
// there. Members marked "Makes the window's context current" select their
// window's context on the calling thread (the Window constructor,
// makeCurrent, the draws, grid, swapBuffers and saveFrameBuffer). Members
// marked "Needs a current context" do OpenGL work in whatever context is
// current on the calling thread, and throw PN_ERR_UNKNOWN with an empty
// text when there is none. Unmarked members do no OpenGL work. Destructors
// and assignments need no context on any thread: the OpenGL names of what
// they release go in their own context, at once or when it is next
// current. A thread that ends releases the context selected on it, so
// that destroying its window frees it. Callers that use the library from
// several threads serialise their calls.
//
// The header compiles as C++11.
#pragma once

#include <plenx.h>

#include <cstddef>
#include <exception>
#include <stdexcept>

namespace plenx {

// 1. Types ------------------------------------------------------------------

/// Element type of buffer data; the values of pn_dtype. The short names
/// s8 ... u16 are older spellings of the same values.
enum dtype {
    CHAR = PN_CHAR,
    UNSIGNED_CHAR = PN_UNSIGNED_CHAR,
    INT = PN_INT,
    UNSIGNED_INT = PN_UNSIGNED_INT,
    FLOAT = PN_FLOAT,
    SHORT = PN_SHORT,
    UNSIGNED_SHORT = PN_UNSIGNED_SHORT,

    s8 = CHAR,
    u8 = UNSIGNED_CHAR,
    s32 = INT,
    u32 = UNSIGNED_INT,
    f32 = FLOAT,
    s16 = SHORT,
    u16 = UNSIGNED_SHORT
};

typedef pn_chart_type ChartType;
typedef pn_channel_format ChannelFormat;
typedef pn_plot_type PlotType;
typedef pn_marker_type MarkerType;
typedef pn_color_map ColorMap;
/// 0xRRGGBBAA: red, green, blue, alpha from the high byte down.
typedef pn_color Color;

class Window;
class Font;
class Chart;
class Image;
class Histogram;
class Plot;
class Surface;
class VectorField;

// 2. Errors -----------------------------------------------------------------

/// The exception of every class below: a code of pn_err and a message of at
/// most 1023 characters. Thrown by value, caught by reference. Copies are
/// member-wise.
class PN_API Error : public std::exception {
  public:
    /// PN_ERR_UNKNOWN, "Unknown Exception".
    Error();
    /// PN_ERR_UNKNOWN with the given text (its first 1023 characters; NULL
    /// is taken as empty).
    Error(const char* message);
    /// "Plenx Exception (<code text>:<code>):\nIn <file>:<line>".
    Error(const char* file, int line, pn_err code);
    /// "Plenx Exception (<code text>:<code>):\n<message>\nIn <file>:<line>".
    Error(const char* message, const char* file, int line, pn_err code);
    /// "Plenx Exception (<code text>:<code>):\n<message>In function
    /// <function>\nIn file <file>:<line>": the form the library throws, the
    /// message being the library's error text, which ends with a newline.
    /// The three forms with a code cut their message at 1022 characters;
    /// every form takes NULL texts as empty.
    Error(const char* message, const char* function, const char* file,
          int line, pn_err code);

    ~Error() noexcept override;

    /// The message, always NUL-terminated.
    const char* what() const noexcept override;

    /// The error code: a value of pn_err (PN_ERR_UNKNOWN where none was
    /// given).
    pn_err code() const;

  private:
    char message[1024];
    pn_err errorCode;
};

// 3. Windows ----------------------------------------------------------------

/// An on-screen window with its own OpenGL 3.3 core context. Copies refer to
/// the same window; it closes when the last object or handle referring to it
/// is gone.
class PN_API Window {
  public:
    /// Opens a window and makes its context current on the calling thread;
    /// with `share` the contexts share buffers, textures, programs and colour
    /// maps (the new window keeps no reference to `share`). Hidden when
    /// `invisible`. PN_ERR_OPENGL (platform): no display, or the window
    /// cannot be made. PN_ERR_FONT_CONFIG, PN_ERR_FREETYPE (platform): the
    /// font "Vera" failed.
    Window(int width, int height, const char* title,
           const Window* share = nullptr, bool invisible = false);
    /// Another object of the same window.
    Window(const Window& other);
    /// Refers to the window of `other` from now on, releasing its own;
    /// itself: no change.
    Window& operator=(const Window& other);
    /// Releases this object's reference; the last one closes the window.
    ~Window();

    /// The handle, as the C functions take it.
    pn_window get() const;

    /// The font of grid-cell titles; the window keeps its own reference.
    /// NULL leaves the font as it is. PN_ERR_INVALID_ARGUMENT (caller): a
    /// font made in a window that does not share objects with this one.
    void setFont(Font* font);
    /// NULL leaves the title as it is.
    void setTitle(const char* title);
    /// Position of the window on the screen, in screen coordinates.
    void setPos(int x, int y);
    /// Size of the window in screen coordinates.
    void setSize(unsigned int width, unsigned int height);
    /// Colour map of the images this window draws; other values than the
    /// maps of ColorMap select the default one.
    void setColorMap(ColorMap colorMap);

    /// Native GLX context and X display handles, recorded at creation.
    long long context() const;
    long long display() const;
    /// Framebuffer size in pixels.
    int width() const;
    int height() const;
    /// Rows and columns of the grid (1 and 1 until grid is called).
    int gridRows() const;
    int gridCols() const;

    /// Hiding raises the close flag, showing clears it.
    void hide();
    void show();
    /// The close flag: raised by the close button, Escape and hide.
    bool close();

    /// Makes the window's context current on the calling thread.
    void makeCurrent();

    /// Make the window's context current, draw over the whole window and
    /// present the frame. The image keeps `keepAspectRatio` for later draws.
    /// The window keeps no reference to what it drew.
    void draw(const Image& image, const bool keepAspectRatio = true);
    void draw(const Chart& chart);

    /// Makes the window's context current, clears the window and divides it
    /// into rows x columns cells, resetting every cell's view.
    /// PN_ERR_INVALID_ARGUMENT (caller): rows or columns below 1.
    void grid(int rows, int columns);

    /// Make the window's context current and draw into one grid cell, with
    /// `title` above it unless it is NULL; do not present.
    /// PN_ERR_INVALID_ARGUMENT (caller): a cell outside the grid.
    void draw(int row, int column, const Image& image,
              const char* title = nullptr, const bool keepAspectRatio = true);
    void draw(int row, int column, const Chart& chart,
              const char* title = nullptr);

    /// Makes the window's context current, presents the frame (keeping a
    /// copy for saveFrameBuffer), polls events and clears for the next one.
    void swapBuffers();

    /// Writes the last presented frame to a .png or .bmp file; makes the
    /// window's context current. Files are written as
    /// pn_save_window_framebuffer writes them: a failed save leaves a file
    /// that was there as it was, unless it was written in place (one with
    /// hard links, or in a folder that refuses the caller a new file).
    /// PN_ERR_INVALID_ARGUMENT (caller): NULL path.
    /// PN_ERR_FREEIMAGE_UNKNOWN_FORMAT, PN_ERR_FREEIMAGE_SAVE_FAILED (caller
    /// or platform), PN_ERR_FREEIMAGE_BAD_ALLOC (platform).
    void saveFrameBuffer(const char* fullPath);

  private:
    pn_window handle;
};

// 4. Fonts ------------------------------------------------------------------

/// A font for the titles of grid cells (Window::setFont). Copies share the
/// loaded font.
class PN_API Font {
  public:
    /// An empty font: it draws no text until a font is loaded. Needs a
    /// current context. PN_ERR_OPENGL (platform): its shaders failed.
    Font();
    /// Another object of the same font: loading through either changes
    /// both.
    Font(const Font& other);
    /// Refers to the font of `other` from now on, releasing its own;
    /// itself: no change.
    Font& operator=(const Font& other);
    /// Releases this object's reference; a window given the font keeps its
    /// own.
    ~Font();

    /// The handle, as the C font functions take it.
    pn_font get() const;

    /// Loads a font file; the file loaded already does nothing. Needs a
    /// current context. PN_ERR_FREETYPE (caller or platform): the file
    /// cannot be loaded; the font keeps what it had loaded before.
    void loadFontFile(const char* const fileFullPath);
    /// Loads the file fontconfig finds for `fontName`. Needs a current
    /// context. PN_ERR_FONT_CONFIG (platform), PN_ERR_FREETYPE (no matching
    /// file).
    void loadSystemFont(const char* const fontName);

  private:
    pn_font handle;
};

// 5. Charts -----------------------------------------------------------------

/// A 2D or 3D chart with its axes, grid, tick labels and titles (and on 2D
/// charts a legend), and the renderables added to it, drawn in the order
/// added. Copies refer to the same chart. The plot area of a 2D chart,
/// inside margins that make room for its labels and titles, keeps at least
/// half the viewport's width and height: where the margins would take
/// more, they are narrowed in proportion, and the text beside the plot runs
/// out of the viewport, which cuts it.
///
/// A 3D chart lays out its labels and titles from the size their text
/// measures, for each viewport it is drawn into: Z labels left of their
/// ticks, X and Y labels below theirs (a label whose neighbour is in the
/// way goes at most a line lower), the Z title upright left of the Z labels
/// or across above them, the X and Y titles beyond their axis's labels.
/// Every text keeps a few pixels inside the viewport and clear of the other
/// texts and of the axis lines and ticks. Where that does not fit beside
/// the box, the whole scene (box, ticks and everything the chart holds) is
/// drawn smaller about the viewport's centre, just enough, down to half its
/// size; a chart whose text fits keeps its box where it is. Where even that
/// is not enough, titles are left out (Y first, then X, then Z), and the
/// labels of an axis whose ticks lie too close for them are thinned to
/// every 2nd (4th, 8th) tick, always the two ends among them, rather than
/// printed over each other.
class PN_API Chart {
  public:
    /// Needs a current context. PN_ERR_INVALID_ARGUMENT (caller): a type
    /// other than PN_CHART_2D and PN_CHART_3D. PN_ERR_FONT_CONFIG,
    /// PN_ERR_FREETYPE (platform): the chart font "Vera" of the context's
    /// share group could not be loaded.
    explicit Chart(const ChartType chartType);
    /// Another object of the same chart, of the same type.
    Chart(const Chart& other);
    /// Refers to the chart of `other` from now on, releasing its own;
    /// itself: no change.
    Chart& operator=(const Chart& other);
    /// Releases this object's reference; the chart lives on while a copy,
    /// a C handle or a window's draw still refers to it.
    ~Chart();

    /// The handle, as the C chart functions take it.
    pn_chart get() const;

    /// Titles of the axes. A NULL title keeps the current one; an empty one
    /// is not drawn.
    void setAxesTitles(const char* xTitle, const char* yTitle,
                       const char* zTitle = nullptr);
    /// Data range shown along each axis; the z range matters on 3D charts.
    /// Each axis maps [min, max] onto its length however narrow the range
    /// (the data is offset before it is scaled, so that a range of 0.0005
    /// around -84.4 draws as precisely as one around 0); max below min
    /// mirrors the axis, and only equal limits (or NaN or infinite ones)
    /// leave it unscaled, offset so that min lies at its start.
    /// The labels of an axis, one at each of its 9 ticks, name the values
    /// between the limits, computed in double precision: with two decimals,
    /// or with the fewest more (up to six) at which every two neighbouring
    /// labels read differently ("1000.00000" to "1000.00012" for 1000 to
    /// 1000.0001). Where even six are not enough, small values are written
    /// with an exponent when that is shorter ("1.0e-30" to "2.0e-30", zero
    /// as "0"), others keep the decimals they need. Equal limits give labels
    /// of two decimals.
    void setAxesLimits(const float xmin, const float xmax, const float ymin,
                       const float ymax, const float zmin = 0.f,
                       const float zmax = 0.f);
    /// Reads the limits back; NULL pointers are skipped.
    void getAxesLimits(float* xmin, float* xmax, float* ymin, float* ymax,
                       float* zmin = nullptr, float* zmax = nullptr);
    /// Where the legend of a 2D chart goes (3D charts draw none): (x, y) is
    /// where its first line starts, the left end of that line's baseline;
    /// (0.4, 0.9) for a new chart. x and y are fractions of the plot area,
    /// the box whose outermost pixels the border is drawn on; they are
    /// neither data units nor fractions of the viewport: 0 at the plot
    /// area's left or bottom pixel, 1 at its right or top one. From that
    /// point the legend is moved left by the gap R between the plot area and
    /// the viewport's right edge (8 pixels, or a little more than half the
    /// last X tick label's width where that is more) and down by the gap T
    /// above the plot area (8 pixels); both less in a viewport too small for
    /// the margins (see the class). In pixels from the lower left corner
    /// of the chart's viewport, for a plot area of w x h pixels whose left
    /// edge is L pixels from the viewport's and whose bottom edge is B
    /// pixels up:
    ///   column  L - R + x (w - 1),   row  B - T + y (h - 1).
    /// A chart with limits 0 to 1 drawn in an 800 x 600 window has a plot
    /// area of 680 x 543 pixels at L = 101, B = 49, with R = 19 and T = 8:
    /// (0, 0) is column 82, row 41, and (1, 1) column 761, row 583.
    /// The lines follow one another downward, one text line apart (19
    /// pixels with Vera), one per renderable in the order added, each in its
    /// renderable's colour; a renderable without a legend text leaves its
    /// line empty. The legend is drawn over the data and is not clipped to
    /// the plot area: place it where there is no data.
    void setLegendPosition(const float x, const float y);

    /// The chart keeps a reference to the renderable and draws it, once per
    /// add; any renderable goes on any chart.
    ///
    /// An image on a chart is not placed at data coordinates: the chart's
    /// limits play no part. On a 2D chart it is centred in the plot area. While
    /// it keeps its proportions (the default; see Image::keepAspectRatio) a
    /// picture wider than high spans the plot area's width, any other its
    /// height, and the other side follows the picture's proportions (what
    /// reaches past the plot area is cut off); otherwise it fills the plot
    /// area. On a 3D chart it stands in the box's middle across the X axis, its
    /// width along Y and its height along Z; the view's rotation does not turn
    /// it. It is drawn through the colour map of the window that last drew that
    /// image itself (the Window::draw members), the default grey map until one
    /// has; the colour map of the window that draws the chart does not reach
    /// it.
    void add(const Image& image);
    void add(const Histogram& histogram);
    void add(const Plot& plot);
    void add(const Surface& surface);
    void add(const VectorField& vectorField);

    /// A new image, added to this chart, on 2D and 3D charts alike, placed
    /// and coloured as add(const Image&) says. Needs a current context; the
    /// errors are those of the Image constructor.
    Image image(const unsigned int width, const unsigned int height,
                const ChannelFormat format, const dtype type);
    /// A new histogram, added to this chart. Needs a current context.
    /// PN_ERR_INVALID_ARGUMENT (caller): a chart that is not 2D; nothing is
    /// made and the chart is unchanged. Otherwise the errors of the
    /// Histogram constructor.
    Histogram histogram(const unsigned int nbins, const dtype type);
    /// A new plot, added to this chart: two-dimensional on a 2D chart,
    /// three-dimensional on a 3D one. Needs a current context; the errors
    /// are those of the Plot constructor.
    Plot plot(const unsigned int numPoints, const dtype type,
              const PlotType plotType = PN_PLOT_LINE,
              const MarkerType markerType = PN_MARKER_NONE);
    /// A new surface, added to this chart. Needs a current context.
    /// PN_ERR_INVALID_ARGUMENT (caller): a chart that is not 3D; nothing is
    /// made and the chart is unchanged. Otherwise the errors of the Surface
    /// constructor.
    Surface surface(const unsigned int xPoints, const unsigned int yPoints,
                    const dtype type, const PlotType plotType = PN_PLOT_SURFACE,
                    const MarkerType markerType = PN_MARKER_NONE);
    /// A new vector field, added to this chart, in the chart's dimensions.
    /// Needs a current context; the errors are those of the VectorField
    /// constructor.
    VectorField vectorField(const unsigned int numPoints, const dtype type);

    /// PN_CHART_2D or PN_CHART_3D.
    ChartType getChartType() const;

    /// Sets the viewport of the current context to (x, y, width, height)
    /// and draws the chart there, without clearing or presenting; `window`
    /// names the window whose per-window state is used, and its context
    /// must be the one current (see Window::makeCurrent).
    /// PN_ERR_INVALID_ARGUMENT (caller): a negative width or height, a far
    /// edge (x + width or y + height) past INT_MAX, or `window` is not the
    /// window whose context the library made current on this thread;
    /// nothing is drawn.
    /// PN_ERR_FONT_CONFIG, PN_ERR_FREETYPE (platform): the chart font of the
    /// current context's share group could not be loaded.
    void render(const Window& window, const int x, const int y,
                const int width, const int height) const;

  private:
    pn_chart handle;
};

// 6. Images -----------------------------------------------------------------

/// A picture of width x height pixels whose pixel buffer the caller fills;
/// rows follow each other without padding, the first row drawn at the top.
/// Copies refer to the same image.
class PN_API Image {
  public:
    /// Every element type is accepted. Needs a current context.
    /// PN_ERR_INVALID_SIZE (caller): pixel buffer of 4 GiB or more.
    Image(const unsigned int width, const unsigned int height,
          const ChannelFormat format, const dtype type);
    /// Another object of the same image.
    Image(const Image& other);
    /// Refers to the image of `other` from now on, releasing its own;
    /// itself: no change.
    Image& operator=(const Image& other);
    /// Releases this object's reference; a chart the image was added to
    /// keeps its own.
    ~Image();

    /// The handle, as the C image functions take it; never throws.
    pn_image get() const;

    /// Overall alpha of pictures of one to three components, as given.
    void setAlpha(const float alpha);
    /// Whether render calls and charts keep the picture's proportions (the
    /// default); the window's draws set it themselves.
    void keepAspectRatio(const bool keep);

    /// Size in pixels, format and element type, as given at creation.
    unsigned int width() const;
    unsigned int height() const;
    ChannelFormat pixelFormat() const;
    dtype channelType() const;
    /// The id of the pixel buffer that the caller fills (see
    /// updatePixelBuffer), and its size in bytes.
    unsigned int pixels() const;
    unsigned int size() const;

    /// Sets the viewport of the current context to (x, y, width, height)
    /// and draws the image there, with the colour map it last got from a
    /// window, without clearing or presenting; see Chart::render, also for
    /// PN_ERR_INVALID_ARGUMENT. Needs the context of `window` current.
    void render(const Window& window, const int x, const int y,
                const int width, const int height) const;

  private:
    pn_image handle;
};

// 7. Histograms -------------------------------------------------------------

/// Bars of nbins values, drawn on 2D charts. Copies refer to the same
/// histogram.
class PN_API Histogram {
  public:
    /// Needs a current context. PN_ERR_INVALID_TYPE (caller): CHAR.
    /// PN_ERR_INVALID_SIZE (caller): a buffer of 4 GiB or more.
    Histogram(const unsigned int nbins, const dtype type);
    /// Another object of the same histogram.
    Histogram(const Histogram& other);
    /// Refers to the histogram of `other` from now on, releasing its own;
    /// itself: no change.
    Histogram& operator=(const Histogram& other);
    /// Releases this object's reference; a chart the histogram was added to
    /// keeps its own.
    ~Histogram();

    /// The handle, as the C histogram functions take it; never throws.
    pn_histogram get() const;

    /// The colour of every bar, as 0xRRGGBBAA.
    void setColor(const Color color);
    /// The colour of every bar; components are clamped to [0, 1] (NaN: 0).
    void setColor(const float red, const float green, const float blue,
                  const float alpha);
    /// The legend text of the chart; NULL is taken as empty.
    void setLegend(const char* legend);

    /// Id of the buffer of bin values, nbins entries of the element type.
    unsigned int vertices() const;
    /// Ids of the per-bin colour (3 floats) and alpha (1 float) buffers.
    /// Asking for one switches per-bin colours or alphas on for good; the
    /// buffer is made on the first request. Need a current context, of the
    /// histogram's share group (another: PN_ERR_INVALID_ARGUMENT, caller).
    unsigned int colors() const;
    unsigned int alphas() const;
    /// Buffer sizes in bytes; they switch nothing.
    unsigned int verticesSize() const;
    unsigned int colorsSize() const;
    unsigned int alphasSize() const;

  private:
    pn_histogram handle;
};

// 8. Plots ------------------------------------------------------------------

/// A line or scatter plot of numPoints points: two-dimensional for
/// PN_CHART_2D, three-dimensional for any other chart type. Copies refer to
/// the same plot.
class PN_API Plot {
  public:
    /// Needs a current context. PN_ERR_INVALID_TYPE (caller): CHAR.
    /// PN_ERR_INVALID_SIZE (caller): a buffer of 4 GiB or more.
    Plot(const unsigned int numPoints, const dtype type,
         const ChartType chartType = PN_CHART_2D,
         const PlotType plotType = PN_PLOT_LINE,
         const MarkerType markerType = PN_MARKER_NONE);
    /// Another object of the same plot.
    Plot(const Plot& other);
    /// Refers to the plot of `other` from now on, releasing its own;
    /// itself: no change.
    Plot& operator=(const Plot& other);
    /// Releases this object's reference; a chart the plot was added to
    /// keeps its own.
    ~Plot();

    /// The handle, as the C plot functions take it; never throws.
    pn_plot get() const;

    /// The colour of the markers, of a 2D plot's line and of the legend
    /// line while per-point colours are off, as 0xRRGGBBAA. A 3D plot's
    /// line does not take it: it is coloured by height, its hue running
    /// from red at the chart's z max through yellow, green, cyan, blue and
    /// magenta back to red at z min (the colour buffer decides once
    /// per-point colours are on).
    void setColor(const Color color);
    /// The same colour by components, clamped to [0, 1] (NaN: 0).
    void setColor(const float red, const float green, const float blue,
                  const float alpha);
    /// The legend text of the chart; NULL is taken as empty.
    void setLegend(const char* legend);
    /// Marker size in pixels of every point while per-point sizes are off:
    /// the marker's whole width, a diameter; 12 at first. A marker of size s
    /// is drawn in a square of s x s pixels centred on its point: a square
    /// fills it, a circle has diameter s, the other shapes reach its edges,
    /// and a point is a dot of diameter s / 5.
    void setMarkerSize(const float markerSize);

    /// Id of the position buffer: 2 or 3 components of the element type
    /// per point.
    unsigned int vertices() const;
    /// Ids of the per-point colour (3 floats), alpha (1 float) and marker
    /// size (1 float: the marker's whole width in pixels, a diameter, not a
    /// radius, whatever the member's name) buffers. Asking for one switches
    /// per-point colours, alphas or marker sizes on for good; the buffer is
    /// made on the first request. Need a current context, of the plot's
    /// share group (another: PN_ERR_INVALID_ARGUMENT, caller).
    unsigned int colors() const;
    unsigned int alphas() const;
    unsigned int radii() const;
    /// Buffer sizes in bytes; they switch nothing.
    unsigned int verticesSize() const;
    unsigned int colorsSize() const;
    unsigned int alphasSize() const;
    unsigned int radiiSize() const;

  private:
    pn_plot handle;
};

// 9. Vector fields ----------------------------------------------------------

/// An arrow at each of numPoints points, along the direction given for it:
/// two-dimensional for PN_CHART_2D (for 2D charts), three-dimensional for
/// any other chart type (for 3D charts). Positions are in the chart's axis
/// units, directions in data units: they go through the chart's limits as
/// the positions do. A zero direction, or a position or direction that is
/// not finite, draws no arrow. Copies refer to the same vector field.
///
/// Every arrow has the same length, whatever its direction's length, which the
/// picture does not show (colour the arrows for that). On a 2D chart an arrow
/// is 1/30 of the plot area long: (w - 1) / 30 pixels when it points along x,
/// (h - 1) / 30 along y, for a plot area of w x h pixels (about 22 and 18
/// pixels in an 800 x 600 window); it grows and shrinks with the plot area and
/// with the view's zoom. On a 3D chart it is 1/30.8 as long as the box's edge
/// along the same direction (before the view is zoomed), and turns and zooms
/// with the data. An arrow does not end at its point: it runs from three
/// quarters of its length behind the point to a quarter ahead of it (0.23 in
/// 3D), so that the point lies inside the head, about halfway between its base
/// and its tip. The head is half the arrow's length long and as wide; the shaft
/// is a quarter of that length wide.
class PN_API VectorField {
  public:
    /// Needs a current context. PN_ERR_INVALID_TYPE (caller): CHAR.
    /// PN_ERR_INVALID_SIZE (caller): a buffer of 4 GiB or more.
    VectorField(const unsigned int numPoints, const dtype type,
                const ChartType chartType = PN_CHART_2D);
    /// Another object of the same vector field.
    VectorField(const VectorField& other);
    /// Refers to the vector field of `other` from now on, releasing its
    /// own; itself: no change.
    VectorField& operator=(const VectorField& other);
    /// Releases this object's reference; a chart the field was added to
    /// keeps its own.
    ~VectorField();

    /// The handle, as the C vector field functions take it; never throws.
    pn_vector_field get() const;

    /// The colour of every arrow, as 0xRRGGBBAA.
    void setColor(const Color color);
    /// The colour of every arrow; components are clamped to [0, 1] (NaN: 0).
    void setColor(const float red, const float green, const float blue,
                  const float alpha);
    /// The legend text of the chart; NULL is taken as empty.
    void setLegend(const char* legend);

    /// Ids of the position buffer (2 or 3 components of the element type
    /// per point) and of the direction buffer (2 or 3 floats per point);
    /// they switch nothing.
    unsigned int vertices() const;
    unsigned int directions() const;
    /// Ids of the per-point colour (3 floats) and alpha (1 float) buffers.
    /// Asking for one switches per-point colours or alphas on for good; the
    /// buffer is made on the first request. Need a current context, of the
    /// field's share group (another: PN_ERR_INVALID_ARGUMENT, caller).
    unsigned int colors() const;
    unsigned int alphas() const;
    /// Buffer sizes in bytes; they switch nothing.
    unsigned int verticesSize() const;
    unsigned int colorsSize() const;
    unsigned int alphasSize() const;
    unsigned int directionsSize() const;

  private:
    pn_vector_field handle;
};

// 10. Surfaces --------------------------------------------------------------

/// A grid of points for 3D charts. xPoints is the number of rows and
/// yPoints the number of points in each row, whatever their names suggest:
/// neither count is tied to an axis. Point c of row r is entry
/// r * yPoints + c of the position, colour and alpha buffers, which the
/// caller fills, row after row. Every point's x, y and z are read from the
/// position buffer, three elements of the element type in the chart's axis
/// units (not normalised); the colour buffer holds three floats and the
/// alpha buffer one float per point. The counts only say how the mesh joins
/// the points: points c and c + 1 of rows r and r + 1 make two triangles.
/// PN_PLOT_SCATTER draws the points as markers only (nothing with
/// PN_MARKER_NONE); any other plot type the mesh, coloured by height, with
/// a marker at every point unless the marker type is PN_MARKER_NONE.
/// Markers are always 12 pixels wide, a diameter as a plot's marker size is
/// (see Plot::setMarkerSize). Copies refer to the same surface.
class PN_API Surface {
  public:
    /// Needs a current context. PN_ERR_INVALID_TYPE (caller): CHAR.
    /// PN_ERR_INVALID_SIZE (caller): a buffer of 4 GiB or more.
    Surface(unsigned int xPoints, unsigned int yPoints, dtype type,
            PlotType plotType = PN_PLOT_SURFACE,
            MarkerType markerType = PN_MARKER_NONE);
    /// Another object of the same surface.
    Surface(const Surface& other);
    /// Refers to the surface of `other` from now on, releasing its own;
    /// itself: no change.
    Surface& operator=(const Surface& other);
    /// Releases this object's reference; a chart the surface was added to
    /// keeps its own.
    ~Surface();

    /// The handle, as the C surface functions take it; never throws.
    pn_surface get() const;

    /// The colour of the markers (the mesh is coloured by height), as
    /// 0xRRGGBBAA.
    void setColor(const Color color);
    /// The colour of the markers; components are clamped to [0, 1] (NaN: 0).
    void setColor(const float red, const float green, const float blue,
                  const float alpha);
    /// The legend text; NULL is taken as empty.
    void setLegend(const char* legend);

    /// Id of the position buffer.
    unsigned int vertices() const;
    /// Ids of the per-point colour and alpha buffers. Asking for one
    /// switches per-point colours or alphas on for good, for the mesh and
    /// the markers; the buffer is made on the first request. Need a current
    /// context, of the surface's share group (another:
    /// PN_ERR_INVALID_ARGUMENT, caller).
    unsigned int colors() const;
    unsigned int alphas() const;
    /// Buffer sizes in bytes; they switch nothing.
    unsigned int verticesSize() const;
    unsigned int colorsSize() const;
    unsigned int alphasSize() const;

  private:
    pn_surface handle;
};

// 11. Buffer utilities ------------------------------------------------------
//
// These three throw the library's internal error type, which callers catch
// as std::logic_error; the full text of the failure is then available from
// pn_get_last_error. They need a current context.

/// Copies bufferSize bytes into the start of an array buffer.
PN_API void updateVertexBuffer(const unsigned int bufferId,
                               const size_t bufferSize, const void* bufferData);

/// Copies bufferSize bytes into the start of an image's pixel buffer.
PN_API void updatePixelBuffer(const unsigned int bufferId,
                              const size_t bufferSize, const void* bufferData);

/// Waits until OpenGL has finished all work of the current context.
PN_API void finish();

}  // namespace plenx
