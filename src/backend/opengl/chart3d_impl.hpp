#pragma once

// The three-dimensional chart: a fixed view of the cube from -1 to 1, its
// axis lines with ticks, labels and titles around the renderables.

#include <backend/opengl/chart_impl.hpp>

namespace plenx {
namespace opengl {

/// The three-dimensional chart: the cube from -1 to 1 on every axis, seen
/// from a fixed eye through a fixed orthographic projection. A grid on the
/// three faces away from the eye, the renderables, then three axis lines
/// with ticks, their labels and the three titles; no legend. The view and
/// orientation handed to render() (a cell's mouse pan, zoom and rotation)
/// move the renderables only, never the box.
class chart3d_impl : public AbstractChart {
  public:
    chart3d_impl();
    ~chart3d_impl() override;

    /// Draws into the viewport the caller has set: (x, y) and vpW by vpH in
    /// window pixels. A viewport without area draws nothing.
    void render(const int windowId, const int x, const int y,
                const int vPW, const int vPH, const glm::mat4& view,
                const glm::mat4& orient) override;

    /// The fixed transform of the box, its ticks and label anchors:
    /// projection, look-at and the turn that stands the z axis up.
    static const glm::mat4& decorationTransform();

    /// The transform the renderables get: the fixed projection, the
    /// caller's `view`, then the fixed look-at. Each renderable adds the
    /// turn of its own axes.
    static glm::mat4 renderableTransform(const glm::mat4& view);

    /// The area that tick labels and titles are laid out in: the viewport
    /// less the margins and a tick, stretched over the whole viewport.
    struct LabelArea {
        int width;
        int height;
    };
    LabelArea labelArea(const int vPW, const int vPH) const;

  protected:
    // The steps of render(), in the order they run.
    void drawGrid(const int windowId);
    void drawRenderablesInViewport(const int windowId, const int x,
                                   const int y, const int vPW,
                                   const int vPH, const glm::mat4& view,
                                   const glm::mat4& orient);
    void drawAxisLinesAndTicks(const int windowId);
    void drawLabelsAndTitles(const int windowId, const int vPW,
                             const int vPH);

    /// Lays out the tick labels and titles in pixels of the label area.
    void layOutText(const LabelArea& area, const int vPW, const int vPH);
    /// Adds one axis's labels; `offset` is the index of the axis's first
    /// anchor and tells which axis it is.
    void layOutTickLabels(const LabelArea& area,
                          const std::vector<std::string>& labels,
                          const int offset);

    void bindResources(const int windowId) override;
    void unbindResources() const override;
    void pushTicktextCoords(const float x, const float y,
                            const float z) override;
    void generateChartData() override;
    void generateTickLabels() override;
};

}  // namespace opengl
}  // namespace plenx
