#include <backend/opengl/chart2d_impl.hpp>

#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_impl.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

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
// Neighbouring labels of an axis keep at least this many pixels apart:
// side by side (X) a little less than a space, one over the other (Y) the
// room a line of text leaves.
constexpr float LABEL_GAP_ACROSS = 4.f;
constexpr float LABEL_GAP_UP = 2.f;

// Text is drawn from whole pixels, so that its glyphs meet the pixels one
// to one.
float whole(const float v) { return std::floor(v + 0.5f); }

// The margins at the two ends of one side of the viewport, `side` pixels
// long: as the text asks for them, or, where they would leave the plot area
// less than half the side, cut in proportion so that it is half (rounded
// up). Wide integers: the side may be anything an int holds.
void fitMargins(const int side, int64_t& low, int64_t& high) {
    const int64_t length = std::max(side, 0);
    const int64_t room = length - (length + 1) / 2;
    const int64_t asked = low + high;
    if (asked <= room) return;
    low = (low * room + asked / 2) / asked;
    high = room - low;
}

}  // namespace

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
    // included: whole pixels, the scissor box of the renderables. The
    // margins never take more than half the viewport: the plot area ends
    // inside it wherever the viewport lies.
    const int half = tickSize / 2;
    int64_t left = effectiveLeftMargin + half;
    int64_t right = effectiveRightMargin;
    int64_t bottom = bottomMargin + half;
    int64_t top = topMargin;
    fitMargins(vPW, left, right);
    fitMargins(vPH, bottom, top);
    const int64_t width = std::max<int64_t>(0, vPW - left - right);
    const int64_t height = std::max<int64_t>(0, vPH - bottom - top);
    PlotArea area;
    area.x = static_cast<int>(x + left);
    area.y = static_cast<int>(y + bottom);
    area.width = static_cast<int>(width);
    area.height = static_cast<int>(height);

    // [-1, 1] goes onto the centres of the box's outermost pixel columns
    // and rows: the border is drawn on them, renderables reach them and are
    // clipped where the border ends.
    const float w = static_cast<float>(vPW);
    const float h = static_cast<float>(vPH);
    glm::mat4 t(1.f);
    t[0][0] = static_cast<float>(width - 1) / w;
    t[1][1] = static_cast<float>(height - 1) / h;
    t[3][0] = static_cast<float>(2 * left + width) / w - 1.f;
    t[3][1] = static_cast<float>(2 * bottom + height) / h - 1.f;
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

    // However small the viewport, the plot area keeps half of it; text
    // that does not fit beside it is cut at the viewport's edges.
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
    // X under the X labels. The labels keep their places at the plot area
    // also where its margins were cut to keep it half the viewport: what
    // does not fit runs out of the viewport, which cuts it.
    const font_impl& font = *labelFont;
    const float w = static_cast<float>(vPW);
    const float h = static_cast<float>(vPH);
    const float tick = static_cast<float>(tickSize);
    auto at = [&](const float px, const float py) {
        const glm::vec4 c = area.transform * glm::vec4(px, py, 0.f, 1.f);
        return glm::vec2((c.x + 1.f) * w * 0.5f, (c.y + 1.f) * h * 0.5f);
    };
    // The labels of an axis, each at its tick, in tick order. Where the
    // ticks lie too close for them (a small viewport, long labels), only
    // every 2nd, 4th or 8th label is shown, the two ends among them, or the
    // middle one alone, rather than labels printed over each other.
    const int half = (tickCount - 1) / 2;
    auto addThinned = [&](const std::vector<std::string>& labels,
                          const std::vector<glm::vec2>& pens,
                          const bool across) {
        std::vector<font_impl::InkBox>& ink = labelInk[across ? 0 : 1];
        ink.clear();
        for (size_t i = 0; i < labels.size(); ++i)
            ink.push_back(font.inkBox(labels[i], TEXT_SIZE).placedAt(pens[i]));
        // Whether the labels of every `every`-th tick keep apart from their
        // neighbours along the axis.
        auto apart = [&](const int every) {
            const font_impl::InkBox* before = nullptr;
            for (int step = -half; step <= half; step += every) {
                const font_impl::InkBox& b = ink[tickIndex(step)];
                if (before &&
                    (across ? before->right + LABEL_GAP_ACROSS > b.left
                            : before->top + LABEL_GAP_UP > b.bottom))
                    return false;
                before = &b;
            }
            return true;
        };
        int every = 1;
        while (every < 2 * half && !apart(every)) every *= 2;
        // Where even the two ends are too long for the axis, its middle
        // one alone.
        const bool middleOnly = !apart(every);
        std::vector<font_impl::InkBox> shown;
        for (int step = -half; step <= half; ++step) {
            if (middleOnly ? step != 0 : !shownEvery(step, half, every))
                continue;
            const size_t i = tickIndex(step);
            const float pos[2] = {pens[i].x, pens[i].y};
            text.add(font, pos, labels[i], TEXT_SIZE);
            shown.push_back(ink[i]);
        }
        ink = std::move(shown);
    };
    // Where the Y labels start: the Y title keeps its column left of them,
    // and moves left with them where the margin was cut.
    float yLabelsFrom = Y_LABELS_FROM;
    std::vector<glm::vec2> pens;
    for (size_t i = 0; i < yLabels.size(); ++i) {
        const glm::vec2 a = at(tickTextX[i], tickTextY[i]);
        const float width = font.textWidth(yLabels[i], TEXT_SIZE);
        pens.emplace_back(whole(a.x - tick - width), whole(a.y - Y_LABEL_DROP));
        yLabelsFrom = std::min(yLabelsFrom, pens.back().x);
    }
    addThinned(yLabels, pens, false);
    pens.clear();
    for (size_t i = 0; i < xLabels.size(); ++i) {
        const size_t k = static_cast<size_t>(tickCount) + i;
        const glm::vec2 a = at(tickTextX[k], tickTextY[k]);
        const float width = font.textWidth(xLabels[i], TEXT_SIZE);
        // Centred under the tick, or as near as the viewport allows.
        const float x = std::min(a.x - 0.5f * width, w - width);
        pens.emplace_back(whole(std::max(0.f, x)), whole(a.y - X_LABEL_DROP));
    }
    addThinned(xLabels, pens, true);
    if (!yTitle.empty()) {
        const glm::vec2 a = at(-1.f, 0.f);
        const float width = font.textWidth(yTitle, TEXT_SIZE);
        const float x =
            std::min(Y_TITLE_X, yLabelsFrom - (Y_LABELS_FROM - Y_TITLE_X));
        const float pos[2] = {x, whole(std::max(0.f, a.y - 0.5f * width))};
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

}  // namespace opengl
}  // namespace plenx
