#pragma once

// Charts: the frame (border, grid, ticks, tick labels, titles, legend) around
// the renderables added to them. All chart geometry lives in decoration
// coordinates, -1 to 1 on every axis; the axis limits only set the label
// texts and are handed to the renderables, which scale their own data.

#include <backend/opengl/abstract_renderable.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/font_impl.hpp>
#include <backend/opengl/gl.hpp>

#include <memory>
#include <string>
#include <vector>

namespace plenx {
namespace opengl {

class font_impl;

/// A run of vertices of a buffer, as one draw call takes it.
struct DrawRange {
    GLint first = 0;
    GLsizei count = 0;
};

/// Where each part of a chart's decoration buffer lies: recorded where the
/// buffer is built, read where it is drawn.
struct Decoration {
    DrawRange border;    ///< the frame around the plot area
    DrawRange ticks[3];  ///< tick marks of the x, y and z axes
    DrawRange grid;      ///< grid lines through the ticks
};

/// The chart font of the share group whose context is current on this
/// thread: made and loaded with the system font "Vera" on first use. A load
/// that throws leaves no font behind, so the next call tries again.
std::shared_ptr<font_impl> getChartFont();

class AbstractChart : public AbstractRenderable {
  public:
    AbstractChart(const int leftMargin, const int rightMargin,
                  const int topMargin, const int bottomMargin);
    ~AbstractChart() override;

    /// Stores the limits unchanged and regenerates the tick labels.
    void setAxesLimits(const float xmin, const float xmax, const float ymin,
                       const float ymax, const float zmin, const float zmax);
    /// Writes each limit whose pointer is not null.
    void getAxesLimits(float* xmin, float* xmax, float* ymin, float* ymax,
                       float* zmin, float* zmax) const;

    float xmax() const { return xMax; }
    float xmin() const { return xMin; }
    float ymax() const { return yMax; }
    float ymin() const { return yMin; }
    float zmax() const { return zMax; }
    float zmin() const { return zMin; }

    /// A null title keeps the one the chart has; an empty one is not drawn.
    void setAxesTitles(const char* xText, const char* yText,
                       const char* zText);

    /// Anchor of the legend (2D charts), stored unchanged.
    void setLegendPosition(const float x, const float y);

    /// The chart keeps the renderable alive and draws it, once per add.
    void addRenderable(const std::shared_ptr<AbstractRenderable>& renderable);

    // Read-only views of the chart's state.
    const std::vector<std::string>& getXLabels() const { return xLabels; }
    const std::vector<std::string>& getYLabels() const { return yLabels; }
    const std::vector<std::string>& getZLabels() const { return zLabels; }
    const std::string& getXTitle() const { return xTitle; }
    const std::string& getYTitle() const { return yTitle; }
    const std::string& getZTitle() const { return zTitle; }
    float getLegendX() const { return legendX; }
    float getLegendY() const { return legendY; }
    int getLeftMargin() const { return leftMargin; }
    int getEffectiveLeftMargin() const { return effectiveLeftMargin; }
    int getRightMargin() const { return rightMargin; }
    int getTopMargin() const { return topMargin; }
    int getBottomMargin() const { return bottomMargin; }
    int getTickCount() const { return tickCount; }
    int getTickSize() const { return tickSize; }
    size_t renderableCount() const { return renderables.size(); }
    /// Where the parts of the decoration buffer lie.
    const Decoration& getDecoration() const { return decoration; }
    /// The laid-out labels and titles, run 0, all black; a 2D chart adds one
    /// run per renderable's legend line.
    const TextBlock& textBlock() const { return text; }

    /// The chart and every renderable it draws were made in `group`.
    bool drawableIn(const ShareGroup* group) const override;

  protected:
    /// Binds the chart's vertex array object of the window, making it first.
    virtual void bindResources(const int windowId) = 0;
    virtual void unbindResources() const = 0;

    /// Draws a range of the decoration buffer as lines (GL_LINES or
    /// GL_LINE_LOOP) of one colour. The vertex array stays bound.
    void drawDecorationLines(const int windowId, const DrawRange& range,
                             const GLenum mode, const float color[4],
                             const glm::mat4& transform);
    /// Draws a range of tick marks, bars across the Y axis (`isYAxis`) or
    /// along the others, with the decoration's vertex array bound.
    void drawTicks(const DrawRange& range, const bool isYAxis,
                   const glm::mat4& transform);
    /// Writes the chart's limits into every renderable and draws each, in
    /// the order they were added.
    void drawRenderables(const int windowId, const int x, const int y,
                         const int vPW, const int vPH, const glm::mat4& view,
                         const glm::mat4& orient);
    /// Records the anchor of one tick label.
    virtual void pushTicktextCoords(const float x, const float y,
                                    const float z) = 0;
    /// Builds the decoration buffer and the tick-label anchors.
    virtual void generateChartData() = 0;
    /// Rebuilds the tick-label texts from the limits.
    virtual void generateTickLabels() = 0;

    /// Ticks, their anchors and labels go in tick order: the middle tick
    /// first, then the pairs outward (-1, +1, -2, +2, ...). The place in
    /// that order of the tick `step` ticks from the axis's middle.
    static size_t tickIndex(const int step) {
        return step == 0  ? 0
               : step < 0 ? static_cast<size_t>(-2 * step - 1)
                          : static_cast<size_t>(2 * step);
    }

    /// Whether the label of the tick `step` ticks from the middle is shown
    /// where an axis of `half` ticks each side shows every `every`-th: the
    /// two ends are always among them.
    static bool shownEvery(const int step, const int half, const int every) {
        return (step + half) % every == 0;
    }

    /// Whether the texts need laying out again for a vpW by vpH viewport:
    /// something they show changed, or the viewport's size.
    virtual bool textIsStale(const int vPW, const int vPH) const;
    /// Records that the texts were laid out for a vpW by vpH viewport.
    void textLaidOut(const int vPW, const int vPH);

    /// The labels of one axis with limits lo and hi, in tick order, of the
    /// tick values taken in double precision: fixed with two decimals, or
    /// the fewest more at which neighbouring ticks read different values;
    /// where that is more than six, in exponent form with the fewest
    /// mantissa decimals (one at least) at which they do, when that is
    /// shorter. Returns the length of the longest label other than the
    /// centre one.
    size_t makeAxisLabels(std::vector<std::string>& labels, const float lo,
                          const float hi) const;

    std::vector<float> tickTextX;
    std::vector<float> tickTextY;
    std::vector<float> tickTextZ;
    std::vector<std::string> xLabels;
    std::vector<std::string> yLabels;
    std::vector<std::string> zLabels;
    int tickCount = 9;
    int tickSize = 10;
    int leftMargin;
    int effectiveLeftMargin;
    int rightMargin;
    int topMargin;
    int bottomMargin;
    float xMax = 0.f, xMin = 0.f;
    float yMax = 0.f, yMin = 0.f;
    float zMax = 0.f, zMin = 0.f;
    std::string xTitle = "X-Axis";
    std::string yTitle = "Y-Axis";
    std::string zTitle = "Z-Axis";
    GLBuffer decorVBO;
    Decoration decoration;
    /// Draw the decoration's lines and its tick sprites; both read the
    /// point from attribute 0.
    ShaderProgram lineProgram;
    ShaderProgram tickProgram;
    static constexpr GLint pointAttribLoc = 0;
    GLint lineColorLoc = -1;
    GLint lineTransformLoc = -1;
    GLint tickColorLoc = -1;
    GLint tickTransformLoc = -1;
    GLint isYAxisLoc = -1;
    float legendX = 0.4f;
    float legendY = 0.9f;
    std::vector<std::shared_ptr<AbstractRenderable>> renderables;
    /// Whether limits, titles, the legend anchor or the renderables changed
    /// since the chart's texts were last laid out.
    bool textStale = true;
    /// The texts as laid out, drawn frame after frame, and the viewport
    /// they were laid out for.
    TextBlock text;
    int textWidth = 0;
    int textHeight = 0;
    /// The chart font of the share group the chart was made in: what label
    /// widths are measured with.
    std::shared_ptr<font_impl> labelFont;
};

}  // namespace opengl
}  // namespace plenx
