#pragma once

// The two-dimensional chart: a plot area inside margins that make room for
// its labels, titles and legend.

#include <backend/opengl/chart_impl.hpp>

namespace plenx {
namespace opengl {

/// The part of a 2D chart's viewport given to its renderables, one
/// rectangle of whole pixels: the box they are clipped to, in window pixels,
/// and the transform that maps the chart's [-1, 1] square onto the centres
/// of its outermost pixels, where the border is drawn.
struct PlotArea {
    glm::mat4 transform;
    int x;
    int y;
    int width;
    int height;
};

/// The two-dimensional chart: a plot area that is the viewport less its
/// margins, and at least half of it each way, a grid under the renderables,
/// a border with ticks on the left and bottom edges, labels, titles and a
/// legend.
class chart2d_impl : public AbstractChart {
  public:
    chart2d_impl();
    ~chart2d_impl() override;

    /// Draws into the viewport the caller has set: (x, y) and vpW by vpH in
    /// window pixels.
    void render(const int windowId, const int x, const int y,
                const int vPW, const int vPH, const glm::mat4& view,
                const glm::mat4& orient) override;

    /// The plot-area transform for a viewport of vpW by vpH pixels.
    glm::mat4 plotAreaTransform(const int vPW, const int vPH) const;

    /// The plot area of the viewport at (x, y) of vpW by vpH pixels.
    PlotArea plotArea(const int x, const int y, const int vPW,
                      const int vPH) const;

    int getEffectiveRightMargin() const { return effectiveRightMargin; }

    /// Where the ink of the tick labels shown lies as last laid out, X
    /// (`axis` 0) or Y (1), in pixels of the viewport up from its
    /// lower-left corner, along the axis: every label, or every 2nd, 4th or
    /// 8th where neighbours would come too close.
    const std::vector<font_impl::InkBox>& shownLabelInk(const int axis) const {
        return labelInk[axis == 0 ? 0 : 1];
    }

  protected:
    // The steps of render(), in the order they run.
    void drawGrid(const int windowId, const PlotArea& area);
    void drawClippedRenderables(const int windowId, const PlotArea& area,
                                const glm::mat4& view,
                                const glm::mat4& orient);
    void drawBorderAndTicks(const int windowId, const PlotArea& area);
    void drawText(const int windowId, const PlotArea& area, const int vPW,
                  const int vPH);

    /// Also whether a legend text changed.
    bool textIsStale(const int vPW, const int vPH) const override;
    /// Lays out the tick labels and titles, then the legend lines, in
    /// pixels of the viewport.
    void layOutText(const PlotArea& area, const int vPW, const int vPH);
    void layOutLabelsAndTitles(const PlotArea& area, const int vPW,
                               const int vPH);
    void layOutLegend(const PlotArea& area, const int vPW, const int vPH);

    void bindResources(const int windowId) override;
    void unbindResources() const override;
    void pushTicktextCoords(const float x, const float y,
                            const float z) override;
    void generateChartData() override;
    void generateTickLabels() override;

  private:
    /// The right margin used when drawing: `rightMargin`, or more where
    /// the last X label needs it.
    int effectiveRightMargin = 0;
    std::vector<std::string> laidOutLegends;
    std::vector<font_impl::InkBox> labelInk[2];
};

}  // namespace opengl
}  // namespace plenx
