#include <backend/opengl/chart_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_impl.hpp>

#include <algorithm>
#include <mutex>

namespace glsl {

const std::string chart_vs =
    "#version 330\n"
    "uniform mat4 transform;\n"
    "in vec3 point;\n"
    "void main(void) {\n"
    "    gl_Position = transform * vec4(point, 1);\n"
    "}\n";

const std::string chart_fs =
    "#version 330\n"
    "uniform vec4 color;\n"
    "out vec4 outputColor;\n"
    "void main(void) {\n"
    "    outputColor = color;\n"
    "}\n";

// A tick is a bar 0.24 of the sprite thick across the whole sprite:
// horizontal on the Y axis, vertical on the others.
const std::string tick_fs =
    "#version 330\n"
    "uniform bool isYAxis;\n"
    "uniform vec4 tick_color;\n"
    "out vec4 outputColor;\n"
    "void main(void) {\n"
    "    bool yOff = isYAxis && abs(gl_PointCoord.y - 0.5) > 0.12;\n"
    "    bool xOff = !isYAxis && abs(gl_PointCoord.x - 0.5) > 0.12;\n"
    "    if (yOff || xOff) discard;\n"
    "    outputColor = tick_color;\n"
    "}\n";

}  // namespace glsl

namespace plenx {
namespace opengl {

namespace {

const float BLACK[] = {0.f, 0.f, 0.f, 1.f};
const float GRAY[] = {0.85f, 0.85f, 0.85f, 1.f};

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

AbstractChart::AbstractChart(const int pLeftMargin, const int pRightMargin,
                             const int pTopMargin, const int pBottomMargin)
    : leftMargin(pLeftMargin),
      effectiveLeftMargin(pLeftMargin),
      rightMargin(pRightMargin),
      topMargin(pTopMargin),
      bottomMargin(pBottomMargin),
      borderProgram(glsl::chart_vs.c_str(), glsl::chart_fs.c_str()),
      tickProgram(glsl::chart_vs.c_str(), glsl::tick_fs.c_str()) {
    CheckGL("Begin AbstractChart::AbstractChart");
    getChartFont();

    pointAttribLoc = borderProgram.getAttributeLocation("point");
    borderColorLoc = borderProgram.getUniformLocation("color");
    borderTransformLoc = borderProgram.getUniformLocation("transform");
    tickColorLoc = tickProgram.getUniformLocation("tick_color");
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

void AbstractChart::setAxesLimits(const float pXmin, const float pXmax,
                                  const float pYmin, const float pYmax,
                                  const float pZmin, const float pZmax) {
    xMin = pXmin;
    xMax = pXmax;
    yMin = pYmin;
    yMax = pYmax;
    zMin = pZmin;
    zMax = pZmax;
    generateTickLabels();
}

void AbstractChart::getAxesLimits(float* pXmin, float* pXmax, float* pYmin,
                                  float* pYmax, float* pZmin,
                                  float* pZmax) const {
    float* const outs[6] = {pXmin, pXmax, pYmin, pYmax, pZmin, pZmax};
    const float values[6] = {xMin, xMax, yMin, yMax, zMin, zMax};
    for (int i = 0; i < 6; ++i) {
        if (outs[i]) *outs[i] = values[i];
    }
}

void AbstractChart::setAxesTitles(const char* pXTitle, const char* pYTitle,
                                  const char* pZTitle) {
    if (pXTitle) xTitle = pXTitle;
    if (pYTitle) yTitle = pYTitle;
    if (pZTitle) zTitle = pZTitle;
}

void AbstractChart::setLegendPosition(const float pX, const float pY) {
    legendX = pX;
    legendY = pY;
}

void AbstractChart::addRenderable(
    const std::shared_ptr<AbstractRenderable>& pRenderable) {
    renderables.push_back(pRenderable);
}

void AbstractChart::drawDecorationLines(const int pWindowId,
                                        const DrawRange& pRange,
                                        const GLenum pMode,
                                        const float pColor[4],
                                        const glm::mat4& pTransform) {
    bindResources(pWindowId);
    borderProgram.bind();
    glUniformMatrix4fv(borderTransformLoc, 1, GL_FALSE,
                       glm::value_ptr(pTransform));
    glUniform4fv(borderColorLoc, 1, pColor);
    glDrawArrays(pMode, pRange.first, pRange.count);
    borderProgram.unbind();
}

void AbstractChart::drawTicks(const DrawRange& pRange, const bool pIsYAxis,
                              const glm::mat4& pTransform) {
    glPointSize(static_cast<GLfloat>(tickSize));
    tickProgram.bind();
    glUniform4fv(tickColorLoc, 1, BLACK);
    glUniformMatrix4fv(tickTransformLoc, 1, GL_FALSE,
                       glm::value_ptr(pTransform));
    glUniform1i(isYAxisLoc, pIsYAxis ? 1 : 0);
    glDrawArrays(GL_POINTS, pRange.first, pRange.count);
    tickProgram.unbind();
    glPointSize(1.f);
}

void AbstractChart::drawRenderables(const int pWindowId, const int pX,
                                    const int pY, const int pVPW,
                                    const int pVPH, const glm::mat4& pView,
                                    const glm::mat4& pOrient) {
    for (const auto& renderable : renderables) {
        renderable->setLimits(xMin, xMax, yMin, yMax, zMin, zMax);
        renderable->render(pWindowId, pX, pY, pVPW, pVPH, pView, pOrient);
    }
}

size_t AbstractChart::makeAxisLabels(std::vector<std::string>& pLabels,
                                     const float pLo, const float pHi) const {
    const int half = (tickCount - 1) / 2;
    const float mid = (pLo + pHi) * 0.5f;
    const float step = (pHi - pLo) / static_cast<float>(tickCount - 1);
    size_t longest = 0;
    pLabels.push_back(toString(mid, 2));
    for (int j = 1; j <= half; ++j) {
        pLabels.push_back(toString(mid - static_cast<float>(j) * step, 2));
        pLabels.push_back(toString(mid + static_cast<float>(j) * step, 2));
        const size_t n = pLabels.size();
        longest = std::max({longest, pLabels[n - 2].size(),
                            pLabels[n - 1].size()});
    }
    return longest;
}

void AbstractChart::queueTickLabels(font_impl& pFont, const int pW,
                                    const int pH,
                                    const std::vector<std::string>& pLabels,
                                    const glm::mat4& pTransform,
                                    const int pOffset,
                                    const bool pUseZ) const {
    pFont.setOthro2D(pW, pH);
    const float w = static_cast<float>(pW);
    const float h = static_cast<float>(pH);
    for (size_t i = 0; i < pLabels.size(); ++i) {
        const size_t k = static_cast<size_t>(pOffset) + i;
        const glm::vec4 p(tickTextX[k], tickTextY[k],
                          pUseZ ? tickTextZ[k] : 0.f, 1.f);
        const glm::vec4 c = pTransform * p;
        float x = (c.x / c.w + 1.f) * w * 0.5f;
        float y = (c.y / c.w + 1.f) * h * 0.5f;
        // Estimated width: 8 pixels a character at size 16.
        const float width =
            static_cast<float>(pLabels[i].length()) * 0.5f * 16.f;
        if (pOffset < tickCount) {
            x -= static_cast<float>(tickSize) + width;
            y = static_cast<float>(static_cast<double>(y) - 5.76);
        } else if (pOffset < 2 * tickCount) {
            x -= width * 0.5f;
            y = static_cast<float>(static_cast<double>(y) - 21.12);
        } else {
            x -= width;
            y -= 16.f;
        }
        const float pos[2] = {x, y};
        pFont.queue(pos, pLabels[i].c_str(), 16, false);
    }
}

// 2D chart ------------------------------------------------------------------

chart2d_impl::chart2d_impl() : AbstractChart(64, 8, 8, 44) {
    generateChartData();
    generateTickLabels();
}

chart2d_impl::~chart2d_impl() = default;

void chart2d_impl::pushTicktextCoords(const float pX, const float pY,
                                      const float pZ) {
    (void)pZ;
    tickTextX.push_back(pX);
    tickTextY.push_back(pY);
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

    // Grid lines through every tick.
    first = here();
    pushLine(-1.f, 0.f, 1.f, 0.f);
    pushLine(0.f, -1.f, 0.f, 1.f);
    for (int j = 1; j <= half; ++j) {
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
    const size_t longest = makeAxisLabels(yLabels, yMin, yMax);
    effectiveLeftMargin = std::max(static_cast<int>(longest), leftMargin) + 32;
    makeAxisLabels(xLabels, xMin, xMax);
}

void chart2d_impl::bindResources(const int pWindowId) {
    CheckGL("Begin chart2d_impl::bindResources");
    vaoMap.bind(pWindowId, [this] {
        glEnableVertexAttribArray(static_cast<GLuint>(pointAttribLoc));
        glBindBuffer(GL_ARRAY_BUFFER, decorVBO.get());
        glVertexAttribPointer(static_cast<GLuint>(pointAttribLoc), 2, GL_FLOAT,
                              GL_FALSE, 0, nullptr);
    });
    CheckGL("End chart2d_impl::bindResources");
}

void chart2d_impl::unbindResources() const { glBindVertexArray(0); }

glm::mat4 chart2d_impl::plotAreaTransform(const int pVPW,
                                          const int pVPH) const {
    const int half = tickSize / 2;
    const int lgap = effectiveLeftMargin + half;
    const int bgap = bottomMargin + half;
    const float w = static_cast<float>(pVPW);
    const float h = static_cast<float>(pVPH);
    const float gW = w - static_cast<float>(lgap + rightMargin);
    const float gH = h - static_cast<float>(bgap + topMargin);
    const float sx = gW / w;
    const float sy = gH / h;
    const float tx = static_cast<float>(lgap - rightMargin) / w;
    const float ty = static_cast<float>(bgap - topMargin) / h;
    glm::mat4 t(1.f);
    t[0][0] = sx;
    t[1][1] = sy;
    t[3][0] = sx * tx;
    t[3][1] = sy * ty;
    return t;
}

PlotArea chart2d_impl::plotArea(const int pX, const int pY, const int pVPW,
                                 const int pVPH) const {
    const int half = tickSize / 2;
    const int lgap = effectiveLeftMargin + half;
    const int bgap = bottomMargin + half;
    PlotArea area;
    area.transform = plotAreaTransform(pVPW, pVPH);
    area.x = pX + effectiveLeftMargin;
    area.y = pY + bgap;
    area.width = static_cast<int>(static_cast<float>(pVPW) -
                                  static_cast<float>(lgap + rightMargin));
    area.height = static_cast<int>(static_cast<float>(pVPH) -
                                   static_cast<float>(bgap + topMargin));
    return area;
}

void chart2d_impl::render(const int pWindowId, const int pX, const int pY,
                          const int pVPW, const int pVPH,
                          const glm::mat4& pView, const glm::mat4& pOrient) {
    CheckGL("Begin chart2d_impl::render");
    requireContext();
    const PlotArea area = plotArea(pX, pY, pVPW, pVPH);
    const std::shared_ptr<font_impl> font = getChartFont();
    // A 2D chart paints in order, all at depth 0: with the depth test on,
    // everything drawn after the grid would be hidden wherever a grid line
    // lies.
    const CapabilityScope paintInOrder(GL_DEPTH_TEST, false);

    drawGrid(pWindowId, area);
    drawClippedRenderables(pWindowId, area, pX, pY, pVPW, pVPH, pView,
                           pOrient);
    drawBorderAndTicks(pWindowId, area);
    drawLabelsAndTitles(pWindowId, area, *font);
    drawLegend(pWindowId, area, pVPH, *font);
    CheckGL("End chart2d_impl::render");
}

void chart2d_impl::drawGrid(const int pWindowId, const PlotArea& pArea) {
    drawDecorationLines(pWindowId, decoration.grid, GL_LINES, GRAY,
                        pArea.transform);
    unbindResources();
}

void chart2d_impl::drawClippedRenderables(const int pWindowId,
                                          const PlotArea& pArea, const int pX,
                                          const int pY, const int pVPW,
                                          const int pVPH,
                                          const glm::mat4& pView,
                                          const glm::mat4& pOrient) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(pArea.x, pArea.y, pArea.width, pArea.height);
    drawRenderables(pWindowId, pX, pY, pVPW, pVPH, pView * pArea.transform,
                    pOrient);
    glDisable(GL_SCISSOR_TEST);
}

void chart2d_impl::drawBorderAndTicks(const int pWindowId,
                                      const PlotArea& pArea) {
    drawDecorationLines(pWindowId, decoration.border, GL_LINE_LOOP, BLACK,
                        pArea.transform);
    drawTicks(decoration.ticks[1], true, pArea.transform);
    drawTicks(decoration.ticks[0], false, pArea.transform);
    unbindResources();
}

void chart2d_impl::drawLabelsAndTitles(const int pWindowId,
                                       const PlotArea& pArea,
                                       font_impl& pFont) {
    // Tick labels, then the titles: Y reading upward at the left, X under
    // the tick labels. All black, so all in one draw.
    const glm::mat4& trans = pArea.transform;
    const float gW = static_cast<float>(pArea.width);
    const float gH = static_cast<float>(pArea.height);
    queueTickLabels(pFont, pArea.width, pArea.height, yLabels, trans, 0,
                    false);
    queueTickLabels(pFont, pArea.width, pArea.height, xLabels, trans,
                    tickCount, false);
    pFont.setOthro2D(pArea.width, pArea.height);
    if (!yTitle.empty()) {
        const float pos[2] = {16.f, (trans[3][1] + 1.f) * gH * 0.5f};
        pFont.queue(pos, yTitle.c_str(), 16, true);
    }
    if (!xTitle.empty()) {
        const glm::vec4 t = trans * glm::vec4(0.f, -1.f, 0.f, 1.f);
        const float pos[2] = {
            (t.x + 1.f) * gW * 0.5f,
            (t.y + 1.f) * gH * 0.5f -
                trans[1][1] * 4.f * static_cast<float>(tickSize)};
        pFont.queue(pos, xTitle.c_str(), 16, false);
    }
    pFont.renderQueued(pWindowId, BLACK);
}

void chart2d_impl::drawLegend(const int pWindowId, const PlotArea& pArea,
                              const int pVPH, font_impl& pFont) {
    // One line per renderable, in its colour, from the anchor down; a
    // renderable without a legend keeps its line empty.
    const float gW = static_cast<float>(pArea.width);
    const float gH = static_cast<float>(pArea.height);
    float ly = legendY;
    const float lstep = 16.f / static_cast<float>(pVPH);
    for (const auto& renderable : renderables) {
        const std::string& legend = renderable->getLegend();
        if (!legend.empty()) {
            const glm::vec4 p =
                pArea.transform * glm::vec4(legendX, ly, 0.f, 1.f);
            const float pos[2] = {p.x * gW, p.y * gH};
            pFont.render(pWindowId, pos, renderable->getColor(),
                         legend.c_str(), 16, false);
        }
        ly -= lstep;
    }
}

}  // namespace opengl
}  // namespace plenx
