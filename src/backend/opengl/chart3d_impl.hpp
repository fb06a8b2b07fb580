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

    /// One text as laid out, in pixels of the viewport up from its
    /// lower-left corner: a tick label of an axis (0 X, 1 Y, 2 Z) beside
    /// the tick `step` ticks from the axis's middle (-4 to 4), or the title
    /// of an axis.
    struct Text3D {
        const std::string* text;
        glm::vec2 pen;     ///< where the text starts, on its baseline
        font_impl::InkBox ink;  ///< the pixels its glyphs cover
        bool vertical;
        bool title;
        int axis;
        int step;
    };

    /// Lays the texts out for a vpW by vpH viewport, unless they are laid
    /// out for it already, as a draw into such a viewport does: the shown
    /// labels, Z from the bottom up, X from the left corner and Y from its
    /// far end to the front corner, then the titles shown, Z, X, Y. Labels
    /// or titles that do not fit are left out. Needs a current context
    /// (the font).
    const std::vector<Text3D>& layOut(const int vPW, const int vPH);

    /// The size of the scene as last laid out, a fraction of its fixed
    /// size: 1 where the texts fit beside the box, less where the box,
    /// its ticks and the renderables were shrunk about the viewport's
    /// centre to make room for them.
    float sceneScale() const { return scale; }

    /// The transform of the box, its ticks and label anchors as drawn: the
    /// fixed one, shrunk by the scene's scale.
    glm::mat4 sceneTransform() const;

  protected:
    // The steps of render(), in the order they run.
    void drawGrid(const int windowId);
    void drawRenderablesInViewport(const int windowId, const int x,
                                   const int y, const int vPW,
                                   const int vPH, const glm::mat4& view,
                                   const glm::mat4& orient);
    void drawAxisLinesAndTicks(const int windowId);

    /// Lays out the tick labels and titles in pixels of the viewport, as
    /// their ink measures: each label beside its tick, each title beyond
    /// its axis's labels, every text whole inside the viewport, clear of
    /// the others and of the box's lines and ticks; the scene shrunk as
    /// far as that needs.
    void layOutText(const int vPW, const int vPH);

    void bindResources(const int windowId) override;
    void unbindResources() const override;
    void pushTicktextCoords(const float x, const float y,
                            const float z) override;
    void generateChartData() override;
    void generateTickLabels() override;

  private:
    class Layout;

    std::vector<Text3D> laidOutTexts;
    float scale = 1.f;
};

}  // namespace opengl
}  // namespace plenx
