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

    /// Where the ink of each text lies as last laid out, in pixels of the
    /// viewport up from its lower-left corner: the labels, Z, X, then Y,
    /// each axis's from its lower end up, then the titles that are not
    /// empty, Z, X, Y.
    const std::vector<font_impl::InkBox>& textInk() const { return inkBoxes; }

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

    /// Lays out the tick labels and titles in pixels of the viewport, as
    /// their ink measures: each label beside its tick, each title beyond
    /// its axis's labels, every text whole inside the viewport and clear of
    /// the others.
    void layOutText(const int vPW, const int vPH);

    void bindResources(const int windowId) override;
    void unbindResources() const override;
    void pushTicktextCoords(const float x, const float y,
                            const float z) override;
    void generateChartData() override;
    void generateTickLabels() override;

  private:
    /// Where the texts' ink lies as last laid out (kept to reuse its
    /// storage).
    std::vector<font_impl::InkBox> inkBoxes;
};

}  // namespace opengl
}  // namespace plenx
