#include <backend/opengl/chart_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_impl.hpp>
#include <backend/opengl/renderable_kit.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace glsl {

// The chart's lines and its tick sprites share the vertex stage, which
// passes nothing to the fragment stage.
const char* const chart_vs = R"(#version 330
uniform mat4 transform;
layout(location = 0) in vec3 point;
void main(void) {
    gl_Position = transform * vec4(point, 1);
}
)";

// Lines take the colour everywhere. Their program reads no fragment inputs,
// as a plain line plot's does: the software rasteriser then shades a line's
// pixels with less work than for a sprite (no point coordinate, no discard),
// and builds no set-up of primitives for it that the plots do not build
// anyway.
const char* const line_fs = R"(#version 330
uniform vec4 color;
out vec4 outputColor;
void main(void) {
    outputColor = color;
}
)";

// A tick is a bar 0.24 of the sprite thick across the whole sprite:
// horizontal on the Y axis, vertical on the others. The sprite's point
// coordinate is read as the text's texture coordinate is, so ticks and
// text share one set-up of primitives.
const char* const tick_fs = R"(#version 330
uniform vec4 color;
uniform bool isYAxis;
out vec4 outputColor;
void main(void) {
    bool yOff = isYAxis && abs(gl_PointCoord.y - 0.5) > 0.12;
    bool xOff = !isYAxis && abs(gl_PointCoord.x - 0.5) > 0.12;
    if (yOff || xOff) discard;
    outputColor = color;
}
)";

}  // namespace glsl

namespace plenx {
namespace opengl {

namespace {

constexpr float BLACK[] = {0.f, 0.f, 0.f, 1.f};
constexpr float GRAY[] = {0.85f, 0.85f, 0.85f, 1.f};

// Text of 2D charts, in pixels of the viewport: every text at one size;
// the Y title reads upward along the column Y_TITLE_X, and the Y labels
// keep right of Y_LABELS_FROM, clear of the title's descenders. Baselines
// lie Y_LABEL_DROP under a Y tick and X_LABEL_DROP under the border.
constexpr size_t TEXT_SIZE = 16;
constexpr float Y_TITLE_X = 16.f;
constexpr float Y_LABELS_FROM = 24.f;
constexpr float Y_LABEL_DROP = 5.76f;
constexpr float X_LABEL_DROP = 21.12f;

// Text is drawn from whole pixels, so that its glyphs meet the pixels one
// to one.
float whole(const float v) { return std::floor(v + 0.5f); }

}  // namespace

std::shared_ptr<font_impl> getChartFont() {
    requireContext();
    const std::shared_ptr<ShareGroup>& group = currentContext().group;
    if (!group) {
        PN_THROW("std::shared_ptr<plenx::opengl::font_impl> "
                 "plenx::opengl::getChartFont()",
                 "The current context belongs to no share group",
                 PN_ERR_INTERNAL);
    }
    // Fonts hold programs, buffers and textures of one share group, so each
    // group has its own chart font. It goes with the group's last window.
    std::lock_guard<std::mutex> lock(group->chartFontMutex);
    if (!group->chartFont) {
        auto font = std::make_shared<font_impl>();
        font->loadSystemFont("Vera");  // on failure nothing is kept
        group->chartFont = std::move(font);
    }
    return group->chartFont;
}

AbstractChart::AbstractChart(const int leftMargin, const int rightMargin,
                             const int topMargin, const int bottomMargin)
    : leftMargin(leftMargin),
      effectiveLeftMargin(leftMargin),
      rightMargin(rightMargin),
      topMargin(topMargin),
      bottomMargin(bottomMargin),
      lineProgram(glsl::chart_vs, glsl::line_fs),
      tickProgram(glsl::chart_vs, glsl::tick_fs) {
    CheckGL("Begin AbstractChart::AbstractChart");
    labelFont = getChartFont();

    lineColorLoc = lineProgram.getUniformLocation("color");
    lineTransformLoc = lineProgram.getUniformLocation("transform");
    tickColorLoc = tickProgram.getUniformLocation("color");
    tickTransformLoc = tickProgram.getUniformLocation("transform");
    isYAxisLoc = tickProgram.getUniformLocation("isYAxis");
    CheckGL("End AbstractChart::AbstractChart");
}

AbstractChart::~AbstractChart() {
    CheckGL("Begin AbstractChart::~AbstractChart");
    vaoMap.clear();
    decorVBO.reset();
    CheckGL("End AbstractChart::~AbstractChart");
}

bool AbstractChart::drawableIn(const ShareGroup* group) const {
    if (!AbstractRenderable::drawableIn(group)) return false;
    return std::all_of(renderables.begin(), renderables.end(),
                       [group](const auto& r) { return r->drawableIn(group); });
}

void AbstractChart::setAxesLimits(const float xmin, const float xmax,
                                  const float ymin, const float ymax,
                                  const float zmin, const float zmax) {
    xMin = xmin;
    xMax = xmax;
    yMin = ymin;
    yMax = ymax;
    zMin = zmin;
    zMax = zmax;
    generateTickLabels();
    textStale = true;
}

void AbstractChart::getAxesLimits(float* xmin, float* xmax, float* ymin,
                                  float* ymax, float* zmin,
                                  float* zmax) const {
    float* const outs[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
    const float values[6] = {xMin, xMax, yMin, yMax, zMin, zMax};
    for (int i = 0; i < 6; ++i) {
        if (outs[i]) *outs[i] = values[i];
    }
}

void AbstractChart::setAxesTitles(const char* xText, const char* yText,
                                  const char* zText) {
    if (xText) xTitle = xText;
    if (yText) yTitle = yText;
    if (zText) zTitle = zText;
    textStale = true;
}

void AbstractChart::setLegendPosition(const float x, const float y) {
    legendX = x;
    legendY = y;
    textStale = true;
}

void AbstractChart::addRenderable(
    const std::shared_ptr<AbstractRenderable>& renderable) {
    renderables.push_back(renderable);
    textStale = true;
}

void AbstractChart::drawDecorationLines(const int windowId,
                                        const DrawRange& range,
                                        const GLenum mode,
                                        const float color[4],
                                        const glm::mat4& transform) {
    bindResources(windowId);
    lineProgram.bind();
    glUniformMatrix4fv(lineTransformLoc, 1, GL_FALSE,
                       glm::value_ptr(transform));
    glUniform4fv(lineColorLoc, 1, color);
    glDrawArrays(mode, range.first, range.count);
    lineProgram.unbind();
}

void AbstractChart::drawTicks(const DrawRange& range, const bool isYAxis,
                              const glm::mat4& transform) {
    glPointSize(static_cast<GLfloat>(tickSize));
    tickProgram.bind();
    glUniform4fv(tickColorLoc, 1, BLACK);
    glUniformMatrix4fv(tickTransformLoc, 1, GL_FALSE,
                       glm::value_ptr(transform));
    glUniform1i(isYAxisLoc, isYAxis ? 1 : 0);
    glDrawArrays(GL_POINTS, range.first, range.count);
    tickProgram.unbind();
    glPointSize(1.f);
}

void AbstractChart::drawRenderables(const int windowId, const int x,
                                    const int y, const int vPW,
                                    const int vPH, const glm::mat4& view,
                                    const glm::mat4& orient) {
    for (const auto& renderable : renderables) {
        renderable->setLimits(xMin, xMax, yMin, yMax, zMin, zMax);
        renderable->render(windowId, x, y, vPW, vPH, view, orient);
    }
}

size_t AbstractChart::makeAxisLabels(std::vector<std::string>& labels,
                                     const float lo, const float hi) const {
    const int half = (tickCount - 1) / 2;
    const float mid = (lo + hi) * 0.5f;
    const float step = (hi - lo) / static_cast<float>(tickCount - 1);
    size_t longest = 0;
    labels.push_back(toString(mid, 2));
    for (int j = 1; j <= half; ++j) {
        labels.push_back(toString(mid - static_cast<float>(j) * step, 2));
        labels.push_back(toString(mid + static_cast<float>(j) * step, 2));
        const size_t n = labels.size();
        longest = std::max({longest, labels[n - 2].size(),
                            labels[n - 1].size()});
    }
    return longest;
}

bool AbstractChart::textIsStale(const int vPW, const int vPH) const {
    return textStale || vPW != textWidth || vPH != textHeight;
}

void AbstractChart::textLaidOut(const int vPW, const int vPH) {
    textWidth = vPW;
    textHeight = vPH;
    textStale = false;
}

// 2D chart ------------------------------------------------------------------

chart2d_impl::chart2d_impl() : AbstractChart(64, 8, 8, 44) {
    generateChartData();
    generateTickLabels();
}

chart2d_impl::~chart2d_impl() = default;

void chart2d_impl::pushTicktextCoords(const float x, const float y,
                                      const float z) {
    (void)z;
    tickTextX.push_back(x);
    tickTextY.push_back(y);
}

void chart2d_impl::generateChartData() {
    CheckGL("Begin chart2d_impl::generateChartData");
    const int half = (tickCount - 1) / 2;
    const float step = 2.f / static_cast<float>(tickCount - 1);

    std::vector<float> decorData;
    // Vertices so far, where the next part starts.
    auto here = [&] { return static_cast<GLint>(decorData.size() / 2); };
    auto finish = [&](DrawRange& range, const GLint first) {
        range.first = first;
        range.count = static_cast<GLsizei>(here() - first);
    };
    auto pushTick = [&](const float x, const float y) {
        decorData.push_back(x);
        decorData.push_back(y);
        pushTicktextCoords(x, y, 0.f);
    };
    auto pushLine = [&](const float x0, const float y0, const float x1,
                        const float y1) {
        decorData.insert(decorData.end(), {x0, y0, x1, y1});
    };

    GLint first = here();
    decorData.insert(decorData.end(), {-1, -1, 1, -1, 1, 1, -1, 1});
    finish(decoration.border, first);

    // Y ticks along the left edge, then X ticks along the bottom edge: the
    // centre tick first, then the pairs outward.
    first = here();
    pushTick(-1.f, 0.f);
    for (int j = 1; j <= half; ++j) {
        pushTick(-1.f, -static_cast<float>(j) * step);
        pushTick(-1.f, static_cast<float>(j) * step);
    }
    finish(decoration.ticks[1], first);
    first = here();
    pushTick(0.f, -1.f);
    for (int j = 1; j <= half; ++j) {
        pushTick(-static_cast<float>(j) * step, -1.f);
        pushTick(static_cast<float>(j) * step, -1.f);
    }
    finish(decoration.ticks[0], first);

    // Grid lines through every tick inside the border: the lines through
    // the outermost ticks would run along the border, which covers them.
    first = here();
    pushLine(-1.f, 0.f, 1.f, 0.f);
    pushLine(0.f, -1.f, 0.f, 1.f);
    for (int j = 1; j < half; ++j) {
        const float d = static_cast<float>(j) * step;
        pushLine(-1.f, -d, 1.f, -d);
        pushLine(-1.f, d, 1.f, d);
        pushLine(-d, -1.f, -d, 1.f);
        pushLine(d, -1.f, d, 1.f);
    }
    finish(decoration.grid, first);

    decorVBO.reset();
    decorVBO = createBuffer(GL_ARRAY_BUFFER, decorData.size() * sizeof(float),
                            GL_STATIC_DRAW, decorData.data());
    CheckGL("End chart2d_impl::generateChartData");
}

void chart2d_impl::generateTickLabels() {
    xLabels.clear();
    yLabels.clear();
    zLabels.clear();
    makeAxisLabels(yLabels, yMin, yMax);
    makeAxisLabels(xLabels, xMin, xMax);

    // Margins with room for the labels as the chart font draws them. The
    // border runs through the plot area's outermost pixels; the Y labels
    // end a tick's length left of it and start right of the Y title, and
    // the last X label, centred under the right edge, ends inside the
    // viewport.
    const font_impl& font = *labelFont;
    float widestY = 0.f;
    for (const std::string& label : yLabels)
        widestY = std::max(widestY, font.textWidth(label, TEXT_SIZE));
    const int half = tickSize / 2;
    const int forYLabels = static_cast<int>(std::ceil(
        Y_LABELS_FROM + widestY + static_cast<float>(tickSize) - 0.5f));
    effectiveLeftMargin = std::max(leftMargin + 32 + half, forYLabels) - half;
    const float lastX =
        xLabels.empty() ? 0.f : font.textWidth(xLabels.back(), TEXT_SIZE);
    effectiveRightMargin = std::max(
        rightMargin, static_cast<int>(std::ceil(0.5f * lastX + 1.5f)));
}

void chart2d_impl::bindResources(const int windowId) {
    CheckGL("Begin chart2d_impl::bindResources");
    vaoMap.bind(windowId, [this] {
        glEnableVertexAttribArray(static_cast<GLuint>(pointAttribLoc));
        glBindBuffer(GL_ARRAY_BUFFER, decorVBO.get());
        glVertexAttribPointer(static_cast<GLuint>(pointAttribLoc), 2, GL_FLOAT,
                              GL_FALSE, 0, nullptr);
    });
    CheckGL("End chart2d_impl::bindResources");
}

void chart2d_impl::unbindResources() const { glBindVertexArray(0); }

glm::mat4 chart2d_impl::plotAreaTransform(const int vPW,
                                          const int vPH) const {
    return plotArea(0, 0, vPW, vPH).transform;
}

PlotArea chart2d_impl::plotArea(const int x, const int y, const int vPW,
                                 const int vPH) const {
    // The viewport less its margins, the half tick at the left and bottom
    // included: whole pixels, the scissor box of the renderables.
    const int half = tickSize / 2;
    const int left = effectiveLeftMargin + half;
    const int bottom = bottomMargin + half;
    PlotArea area;
    area.x = x + left;
    area.y = y + bottom;
    area.width = std::max(0, vPW - left - effectiveRightMargin);
    area.height = std::max(0, vPH - bottom - topMargin);

    // [-1, 1] goes onto the centres of the box's outermost pixel columns
    // and rows: the border is drawn on them, renderables reach them and are
    // clipped where the border ends.
    const float w = static_cast<float>(vPW);
    const float h = static_cast<float>(vPH);
    glm::mat4 t(1.f);
    t[0][0] = static_cast<float>(area.width - 1) / w;
    t[1][1] = static_cast<float>(area.height - 1) / h;
    t[3][0] = static_cast<float>(2 * left + area.width) / w - 1.f;
    t[3][1] = static_cast<float>(2 * bottom + area.height) / h - 1.f;
    area.transform = t;
    return area;
}

void chart2d_impl::render(const int windowId, const int x, const int y,
                          const int vPW, const int vPH,
                          const glm::mat4& view, const glm::mat4& orient) {
    CheckGL("Begin chart2d_impl::render");
    requireContext();
    const PlotArea area = plotArea(x, y, vPW, vPH);
    // A 2D chart paints in order, all at depth 0: with the depth test on,
    // everything drawn after the grid would be hidden wherever a grid line
    // lies.
    const CapabilityScope paintInOrder(GL_DEPTH_TEST, false);

    // A viewport smaller than the margins leaves a plot area without
    // room: the renderables are clipped to nothing, the frame and its
    // texts are drawn where the area collapsed.
    drawGrid(windowId, area);
    drawClippedRenderables(windowId, area, view, orient);
    drawBorderAndTicks(windowId, area);
    drawText(windowId, area, vPW, vPH);
    CheckGL("End chart2d_impl::render");
}

void chart2d_impl::drawGrid(const int windowId, const PlotArea& area) {
    drawDecorationLines(windowId, decoration.grid, GL_LINES, GRAY,
                        area.transform);
    unbindResources();
}

void chart2d_impl::drawClippedRenderables(const int windowId,
                                          const PlotArea& area,
                                          const glm::mat4& view,
                                          const glm::mat4& orient) {
    // The renderables are handed the plot area as the rectangle they draw
    // into (a picture keeps its proportions in it), mapped and clipped to
    // it.
    const ScissorScope clip(area.x, area.y, area.width, area.height);
    drawRenderables(windowId, area.x, area.y, area.width, area.height,
                    view * area.transform, orient);
}

void chart2d_impl::drawBorderAndTicks(const int windowId,
                                      const PlotArea& area) {
    drawDecorationLines(windowId, decoration.border, GL_LINE_LOOP, BLACK,
                        area.transform);
    drawTicks(decoration.ticks[1], true, area.transform);
    drawTicks(decoration.ticks[0], false, area.transform);
    unbindResources();
}

void chart2d_impl::drawText(const int windowId, const PlotArea& area,
                            const int vPW, const int vPH) {
    // Laid out when something they show changed, drawn from the block's
    // buffer otherwise. Legend lines take their renderables' colours as
    // they are now.
    if (textIsStale(vPW, vPH)) layOutText(area, vPW, vPH);
    for (size_t i = 0; i < renderables.size(); ++i)
        text.setColor(i + 1, renderables[i]->getColor());
    labelFont->draw(windowId, text, vPW, vPH);
}

bool chart2d_impl::textIsStale(const int vPW, const int vPH) const {
    if (AbstractChart::textIsStale(vPW, vPH)) return true;
    if (laidOutLegends.size() != renderables.size()) return true;
    for (size_t i = 0; i < renderables.size(); ++i) {
        if (renderables[i]->getLegend() != laidOutLegends[i]) return true;
    }
    return false;
}

void chart2d_impl::layOutText(const PlotArea& area, const int vPW,
                              const int vPH) {
    text.clear(vPW, vPH);
    layOutLabelsAndTitles(area, vPW, vPH);
    text.endRun();
    layOutLegend(area, vPW, vPH);
    textLaidOut(vPW, vPH);
}

void chart2d_impl::layOutLabelsAndTitles(const PlotArea& area,
                                         const int vPW, const int vPH) {
    // In pixels of the viewport, all black: tick labels at their ticks,
    // then the titles centred on their axes, Y reading upward at the left,
    // X under the X labels.
    const font_impl& font = *labelFont;
    const float w = static_cast<float>(vPW);
    const float h = static_cast<float>(vPH);
    const float tick = static_cast<float>(tickSize);
    auto at = [&](const float px, const float py) {
        const glm::vec4 c = area.transform * glm::vec4(px, py, 0.f, 1.f);
        return glm::vec2((c.x + 1.f) * w * 0.5f, (c.y + 1.f) * h * 0.5f);
    };
    for (size_t i = 0; i < yLabels.size(); ++i) {
        const glm::vec2 a = at(tickTextX[i], tickTextY[i]);
        const float width = font.textWidth(yLabels[i], TEXT_SIZE);
        const float pos[2] = {whole(a.x - tick - width),
                              whole(a.y - Y_LABEL_DROP)};
        text.add(font, pos, yLabels[i], TEXT_SIZE);
    }
    for (size_t i = 0; i < xLabels.size(); ++i) {
        const size_t k = static_cast<size_t>(tickCount) + i;
        const glm::vec2 a = at(tickTextX[k], tickTextY[k]);
        const float width = font.textWidth(xLabels[i], TEXT_SIZE);
        // Centred under the tick, or as near as the viewport allows.
        const float x = std::min(a.x - 0.5f * width, w - width);
        const float pos[2] = {whole(std::max(0.f, x)),
                              whole(a.y - X_LABEL_DROP)};
        text.add(font, pos, xLabels[i], TEXT_SIZE);
    }
    if (!yTitle.empty()) {
        const glm::vec2 a = at(-1.f, 0.f);
        const float width = font.textWidth(yTitle, TEXT_SIZE);
        const float pos[2] = {Y_TITLE_X,
                              whole(std::max(0.f, a.y - 0.5f * width))};
        text.add(font, pos, yTitle, TEXT_SIZE, true);
    }
    if (!xTitle.empty()) {
        const glm::vec2 a = at(0.f, -1.f);
        const float width = font.textWidth(xTitle, TEXT_SIZE);
        const float pos[2] = {whole(a.x - 0.5f * width),
                              whole(a.y - 4.f * tick)};
        text.add(font, pos, xTitle, TEXT_SIZE);
    }
}

void chart2d_impl::layOutLegend(const PlotArea& area, const int vPW,
                                const int vPH) {
    // One line per renderable, each a run of its own, from the anchor down
    // a line height at a time; a renderable without a legend keeps its line
    // empty. The anchor goes through the chart's transform and lands at
    // that fraction of the viewport.
    const font_impl& font = *labelFont;
    const glm::vec4 p =
        area.transform * glm::vec4(legendX, legendY, 0.f, 1.f);
    const float x = whole(p.x * static_cast<float>(vPW));
    float y = whole(p.y * static_cast<float>(vPH));
    const float step = font.lineHeight(TEXT_SIZE);
    laidOutLegends.resize(renderables.size());
    for (size_t i = 0; i < renderables.size(); ++i) {
        const std::string& legend = renderables[i]->getLegend();
        const float pos[2] = {x, y};
        text.add(font, pos, legend, TEXT_SIZE);
        text.endRun();
        laidOutLegends[i] = legend;
        y -= step;
    }
}

// 3D chart ------------------------------------------------------------------

namespace {

// The fixed eye of 3D charts and what it sees: the cube from -1 to 1, from
// above its front left corner, with room around it for labels.
struct FixedView3D {
    glm::mat4 view;
    glm::mat4 projection;
    glm::mat4 decoration;  // projection * view * MODEL
};

const FixedView3D& fixedView3D() {
    static const FixedView3D fixed = [] {
        FixedView3D f;
        f.view = glm::lookAtRH(glm::vec3(-1.f, 0.5f, 1.f),
                               glm::vec3(1.f, -1.f, -1.f),
                               glm::vec3(0.f, 1.f, 0.f));
        f.projection =
            glm::orthoRH_NO(-1.75f, 1.75f, -1.75f, 1.75f, -0.001f, 1000.f);
        f.decoration = f.projection * f.view * MODEL;
        return f;
    }();
    return fixed;
}

}  // namespace

chart3d_impl::chart3d_impl() : AbstractChart(32, 32, 32, 32) {
    generateChartData();
    generateTickLabels();
}

chart3d_impl::~chart3d_impl() = default;

const glm::mat4& chart3d_impl::decorationTransform() {
    return fixedView3D().decoration;
}

glm::mat4 chart3d_impl::renderableTransform(const glm::mat4& view) {
    const FixedView3D& fixed = fixedView3D();
    return fixed.projection * view * fixed.view;
}

chart3d_impl::LabelArea chart3d_impl::labelArea(const int vPW,
                                                const int vPH) const {
    return {vPW - effectiveLeftMargin - rightMargin - tickSize,
            vPH - tickSize - topMargin - bottomMargin};
}

void chart3d_impl::pushTicktextCoords(const float x, const float y,
                                      const float z) {
    tickTextX.push_back(x);
    tickTextY.push_back(y);
    tickTextZ.push_back(z);
}

void chart3d_impl::generateChartData() {
    CheckGL("Begin chart3d_impl::generateChartData");
    const int half = (tickCount - 1) / 2;
    const float step = 2.f / static_cast<float>(tickCount - 1);

    std::vector<float> decorData;
    // Vertices so far, where the next part starts.
    auto here = [&] { return static_cast<GLint>(decorData.size() / 3); };
    auto finish = [&](DrawRange& range, const GLint first) {
        range.first = first;
        range.count = static_cast<GLsizei>(here() - first);
    };
    auto pushPoint = [&](const float x, const float y, const float z) {
        decorData.insert(decorData.end(), {x, y, z});
    };
    auto pushTick = [&](const float x, const float y, const float z) {
        pushPoint(x, y, z);
        pushTicktextCoords(x, y, z);
    };
    // The ticks of one axis, centre first, then the pairs outward: `at`
    // gives the tick at offset d along the axis.
    auto pushTicks = [&](DrawRange& range, auto at) {
        const GLint first = here();
        at(0.f);
        for (int j = 1; j <= half; ++j) {
            at(-static_cast<float>(j) * step);
            at(static_cast<float>(j) * step);
        }
        finish(range, first);
    };

    // The three axis lines, meeting at the front corners of the floor: Z up
    // the left, X along the lower left and Y along the lower right.
    GLint first = here();
    pushPoint(-1.f, -1.f, 1.f);
    pushPoint(-1.f, -1.f, -1.f);
    pushPoint(-1.f, -1.f, -1.f);
    pushPoint(1.f, -1.f, -1.f);
    pushPoint(1.f, -1.f, -1.f);
    pushPoint(1.f, 1.f, -1.f);
    finish(decoration.border, first);

    // Ticks on the lines; their anchors go Z, Y, X.
    pushTicks(decoration.ticks[2],
              [&](const float d) { pushTick(-1.f, -1.f, d); });
    pushTicks(decoration.ticks[1],
              [&](const float d) { pushTick(1.f, d, -1.f); });
    pushTicks(decoration.ticks[0],
              [&](const float d) { pushTick(d, -1.f, -1.f); });

    // Grid lines through the ticks on the faces away from the eye: the
    // floor z = -1 and the walls x = -1 and y = 1. A face is one fixed
    // coordinate; its lines run along one of the other two axes, at an
    // offset on the third.
    struct GridFace {
        int axis;
        float at;
        int along[2];
    };
    const GridFace faces[3] = {{2, -1.f, {0, 1}}, {0, -1.f, {1, 2}},
                               {1, 1.f, {0, 2}}};
    auto pushGridLine = [&](const GridFace& face, const int along,
                            const float offset) {
        float ends[2][3];
        for (int e = 0; e < 2; ++e) {
            ends[e][face.axis] = face.at;
            ends[e][along] = e == 0 ? -1.f : 1.f;
            ends[e][3 - face.axis - along] = offset;
            pushPoint(ends[e][0], ends[e][1], ends[e][2]);
        }
    };
    first = here();
    for (const GridFace& face : faces) {
        for (const int along : face.along) pushGridLine(face, along, 0.f);
    }
    for (int j = 1; j <= half; ++j) {
        const float a = static_cast<float>(j) * step;
        for (const GridFace& face : faces) {
            for (const int along : face.along) {
                pushGridLine(face, along, -a);
                pushGridLine(face, along, a);
            }
        }
    }
    finish(decoration.grid, first);

    decorVBO.reset();
    decorVBO = createBuffer(GL_ARRAY_BUFFER, decorData.size() * sizeof(float),
                            GL_STATIC_DRAW, decorData.data());
    CheckGL("End chart3d_impl::generateChartData");
}

void chart3d_impl::generateTickLabels() {
    xLabels.clear();
    yLabels.clear();
    zLabels.clear();
    makeAxisLabels(zLabels, zMin, zMax);
    makeAxisLabels(yLabels, yMin, yMax);
    makeAxisLabels(xLabels, xMin, xMax);
}

void chart3d_impl::bindResources(const int windowId) {
    CheckGL("Begin chart3d_impl::bindResources");
    vaoMap.bind(windowId, [this] {
        glEnableVertexAttribArray(static_cast<GLuint>(pointAttribLoc));
        glBindBuffer(GL_ARRAY_BUFFER, decorVBO.get());
        glVertexAttribPointer(static_cast<GLuint>(pointAttribLoc), 3, GL_FLOAT,
                              GL_FALSE, 0, nullptr);
    });
    CheckGL("End chart3d_impl::bindResources");
}

void chart3d_impl::unbindResources() const { glBindVertexArray(0); }

void chart3d_impl::render(const int windowId, const int x, const int y,
                          const int vPW, const int vPH,
                          const glm::mat4& view, const glm::mat4& orient) {
    CheckGL("Begin chart3d_impl::render");
    requireContext();
    // Nothing fits into a viewport without area, and the label layout
    // divides by its size.
    if (vPW <= 0 || vPH <= 0) return;

    drawGrid(windowId);
    drawRenderablesInViewport(windowId, x, y, vPW, vPH, view, orient);
    drawAxisLinesAndTicks(windowId);
    drawLabelsAndTitles(windowId, vPW, vPH);
    CheckGL("End chart3d_impl::render");
}

void chart3d_impl::drawGrid(const int windowId) {
    drawDecorationLines(windowId, decoration.grid, GL_LINES, GRAY,
                        decorationTransform());
    unbindResources();
}

void chart3d_impl::drawRenderablesInViewport(const int windowId, const int x,
                                             const int y, const int vPW,
                                             const int vPH,
                                             const glm::mat4& view,
                                             const glm::mat4& orient) {
    // Renderables are clipped to the viewport only: turned or zoomed by the
    // cell, they may leave the box.
    const ScissorScope clip(x, y, vPW, vPH);
    drawRenderables(windowId, x, y, vPW, vPH, renderableTransform(view),
                    orient);
}

void chart3d_impl::drawAxisLinesAndTicks(const int windowId) {
    // The axis lines lie on edges of the grid's faces, at the very depth of
    // the grid lines there; drawn later, they win at equal depth. Anything
    // in front of them still hides them.
    const DepthFuncScope equalDepthWins(GL_LEQUAL);
    const glm::mat4& transform = decorationTransform();
    drawDecorationLines(windowId, decoration.border, GL_LINES, BLACK,
                        transform);
    drawTicks(decoration.ticks[2], true, transform);
    drawTicks(decoration.ticks[1], false, transform);
    drawTicks(decoration.ticks[0], false, transform);
    unbindResources();
}

void chart3d_impl::drawLabelsAndTitles(const int windowId, const int vPW,
                                       const int vPH) {
    // Labels and titles are laid out in pixels of the label area, which is
    // stretched over the whole viewport, when something they show changed;
    // drawn from the block's buffer otherwise. Without room for the area
    // there is no text.
    const LabelArea area = labelArea(vPW, vPH);
    if (area.width <= 0 || area.height <= 0) return;
    if (textIsStale(vPW, vPH)) layOutText(area, vPW, vPH);
    labelFont->draw(windowId, text, vPW, vPH);
}

void chart3d_impl::layOutText(const LabelArea& area, const int vPW,
                              const int vPH) {
    text.clear(area.width, area.height);
    layOutTickLabels(area, zLabels, 0);
    layOutTickLabels(area, yLabels, tickCount);
    layOutTickLabels(area, xLabels, 2 * tickCount);

    // Titles at the middle of their axis line: Z left of it reading
    // upward, lifted by half its length; Y right of and under the Y line;
    // X left of and under the X line.
    const font_impl& font = *labelFont;
    const glm::mat4& transform = decorationTransform();
    const float w = static_cast<float>(area.width);
    const float h = static_cast<float>(area.height);
    const float tick = static_cast<float>(tickSize);
    const float tickW = tick * w / static_cast<float>(vPW);
    const float tickH = tick * h / static_cast<float>(vPH);
    auto anchor = [&](const float px, const float py, const float pz) {
        const glm::vec4 c = transform * glm::vec4(px, py, pz, 1.f);
        return glm::vec2((c.x / c.w + 1.f) * w * 0.5f,
                         (c.y / c.w + 1.f) * h * 0.5f);
    };
    // Half the title's estimated width: 8 pixels a character, halved
    // in whole characters.
    auto lift = [](const std::string& title) {
        return 16.f * static_cast<float>(title.length() / 2);
    };
    if (!zTitle.empty()) {
        const glm::vec2 b = anchor(-1.f, -1.f, 0.f);
        const float pos[2] = {b.x - 6.f * tickW, b.y + lift(zTitle)};
        text.add(font, pos, zTitle, 16, true);
    }
    if (!yTitle.empty()) {
        const glm::vec2 b = anchor(1.f, 0.f, -1.f);
        const double shift = 0.5 * (static_cast<double>(tickW) +
                                    static_cast<double>(lift(yTitle)));
        const float pos[2] = {
            static_cast<float>(static_cast<double>(b.x) + shift),
            b.y - 4.f * tickH};
        text.add(font, pos, yTitle, 16);
    }
    if (!xTitle.empty()) {
        const glm::vec2 b = anchor(0.f, -1.f, -1.f);
        const float pos[2] = {b.x - (tickW + lift(xTitle)),
                              b.y - 4.f * tickH};
        text.add(font, pos, xTitle, 16);
    }
    text.endRun();  // all black
    textLaidOut(vPW, vPH);
}

void chart3d_impl::layOutTickLabels(const LabelArea& area,
                                    const std::vector<std::string>& labels,
                                    const int offset) {
    const font_impl& font = *labelFont;
    const glm::mat4& transform = decorationTransform();
    const float w = static_cast<float>(area.width);
    const float h = static_cast<float>(area.height);
    for (size_t i = 0; i < labels.size(); ++i) {
        const size_t k = static_cast<size_t>(offset) + i;
        const glm::vec4 p(tickTextX[k], tickTextY[k], tickTextZ[k], 1.f);
        const glm::vec4 c = transform * p;
        float x = (c.x / c.w + 1.f) * w * 0.5f;
        float y = (c.y / c.w + 1.f) * h * 0.5f;
        // Estimated width: 8 pixels a character at size 16.
        const float width =
            static_cast<float>(labels[i].length()) * 0.5f * 16.f;
        if (offset < tickCount) {
            x -= static_cast<float>(tickSize) + width;
            y = static_cast<float>(static_cast<double>(y) - 5.76);
        } else if (offset < 2 * tickCount) {
            x -= width * 0.5f;
            y = static_cast<float>(static_cast<double>(y) - 21.12);
        } else {
            x -= width;
            y -= 16.f;
        }
        const float pos[2] = {x, y};
        text.add(font, pos, labels[i], 16);
    }
}

}  // namespace opengl
}  // namespace plenx
