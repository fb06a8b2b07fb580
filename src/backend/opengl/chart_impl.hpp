#pragma once

// Charts: the frame (border, grid, ticks, tick labels, titles, legend) around
// the renderables added to them. All chart geometry lives in decoration
// coordinates, -1 to 1 on every axis; the axis limits only set the label
// texts and are handed to the renderables, which scale their own data.

#include <backend/opengl/abstract_renderable.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <memory>
#include <string>
#include <vector>

namespace plenx {
namespace opengl {

class font_impl;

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
    void setAxesLimits(const float pXmin, const float pXmax, const float pYmin,
                       const float pYmax, const float pZmin, const float pZmax);
    /// Writes each limit whose pointer is not null.
    void getAxesLimits(float* pXmin, float* pXmax, float* pYmin, float* pYmax,
                       float* pZmin, float* pZmax) const;

    float xmax() const { return xMax; }
    float xmin() const { return xMin; }
    float ymax() const { return yMax; }
    float ymin() const { return yMin; }
    float zmax() const { return zMax; }
    float zmin() const { return zMin; }

    /// A null title keeps the one the chart has; an empty one is not drawn.
    void setAxesTitles(const char* pXTitle, const char* pYTitle,
                       const char* pZTitle);

    /// Anchor of the legend (2D charts), stored unchanged.
    void setLegendPosition(const float pX, const float pY);

    /// The chart keeps the renderable alive and draws it, once per add.
    void addRenderable(const std::shared_ptr<AbstractRenderable>& pRenderable);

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

  protected:
    /// Binds the chart's vertex array object of the window, making it first.
    virtual void bindResources(const int pWindowId) = 0;
    virtual void unbindResources() const = 0;
    /// Records the anchor of one tick label.
    virtual void pushTicktextCoords(const float pX, const float pY,
                                    const float pZ) = 0;
    /// Builds the decoration buffer and the tick-label anchors.
    virtual void generateChartData() = 0;
    /// Rebuilds the tick-label texts from the limits.
    virtual void generateTickLabels() = 0;

    /// Queues one axis's labels in `pFont` (drawn with its next queued
    /// draw); `pOffset` is the index of the axis's first anchor and tells
    /// which axis it is.
    void queueTickLabels(font_impl& pFont, const int pW, const int pH,
                         const std::vector<std::string>& pLabels,
                         const glm::mat4& pTransform, const int pOffset,
                         const bool pUseZ) const;

    /// The labels of one axis with limits lo and hi, in tick order; returns
    /// the length of the longest label other than the centre one.
    size_t makeAxisLabels(std::vector<std::string>& pLabels, const float pLo,
                          const float pHi) const;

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
    ShaderProgram borderProgram;
    ShaderProgram tickProgram;
    GLint pointAttribLoc = -1;
    GLint borderColorLoc = -1;
    GLint borderTransformLoc = -1;
    GLint tickTransformLoc = -1;
    GLint tickColorLoc = -1;
    GLint isYAxisLoc = -1;
    float legendX = 0.4f;
    float legendY = 0.9f;
    VaoMap vaoMap;
    std::vector<std::shared_ptr<AbstractRenderable>> renderables;
};

/// The two-dimensional chart: a plot area that is the viewport less its
/// margins, a grid under the renderables, a border with ticks on the left
/// and bottom edges, labels, titles and a legend.
class chart2d_impl : public AbstractChart {
  public:
    chart2d_impl();
    ~chart2d_impl() override;

    /// Draws into the viewport the caller has set: (x, y) and vpW by vpH in
    /// window pixels.
    void render(const int pWindowId, const int pX, const int pY,
                const int pVPW, const int pVPH, const glm::mat4& pView,
                const glm::mat4& pOrient) override;

    /// The plot-area transform for a viewport of vpW by vpH pixels.
    glm::mat4 plotAreaTransform(const int pVPW, const int pVPH) const;

  protected:
    void bindResources(const int pWindowId) override;
    void unbindResources() const override;
    void pushTicktextCoords(const float pX, const float pY,
                            const float pZ) override;
    void generateChartData() override;
    void generateTickLabels() override;
};

}  // namespace opengl
}  // namespace plenx
