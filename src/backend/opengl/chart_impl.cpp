#include <backend/opengl/chart_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_impl.hpp>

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

// Tick labels have two decimals, more only where neighbouring ticks would
// read the same value with two.
constexpr int LABEL_DECIMALS = 2;

// Up to this many decimals the labels stay in fixed form; an axis that
// needs more is written in exponent form where that is shorter.
constexpr int FIXED_DECIMALS = 6;

// The most decimals searched in each form: enough for the ticks between
// neighbouring denormal floats in fixed form, and for any double in the
// mantissa of the exponent form.
constexpr int MOST_FIXED_DECIMALS = 60;
constexpr int MOST_MANTISSA_DECIMALS = 17;

// A tick value this small against the step is zero but for the rounding
// of the limits, and is written as zero.
constexpr double ZERO_SHARE_OF_STEP = 1e-6;

// One form of tick labels: a value written with a number of decimals.
using LabelForm = std::string (*)(double, int);

// Whether two labels read the same value: the same text, or zero with and
// without a minus.
bool sameReading(const std::string& a, const std::string& b) {
    if (a == b) return true;
    auto zero = [](const std::string& s) {
        return s.find_first_of("123456789") == std::string::npos;
    };
    return zero(a) && zero(b);
}

// The fewest decimals from `fewest` up to `most` at which every two
// neighbours of the values, given in their order along the axis, read
// different values in `form`; `most` when none does.
int decimalsApart(const std::vector<double>& along, const LabelForm form,
                  const int fewest, const int most) {
    for (int decimals = fewest; decimals < most; ++decimals) {
        bool apart = true;
        std::string previous = form(along.front(), decimals);
        for (size_t i = 1; i < along.size() && apart; ++i) {
            std::string next = form(along[i], decimals);
            apart = !sameReading(previous, next);
            previous = std::move(next);
        }
        if (apart) return decimals;
    }
    return most;
}

// The length of the longest label of the values in `form`.
size_t longestLabel(const std::vector<double>& values, const LabelForm form,
                    const int decimals) {
    size_t longest = 0;
    for (const double v : values)
        longest = std::max(longest, form(v, decimals).size());
    return longest;
}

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
    // The values in double precision from the limits as given, in tick
    // order: the centre first, then the pairs outward. Values that are
    // zero but for rounding are zero.
    const int half = (tickCount - 1) / 2;
    const double mid = (static_cast<double>(lo) + static_cast<double>(hi)) / 2;
    const double step = (static_cast<double>(hi) - static_cast<double>(lo)) /
                        static_cast<double>(tickCount - 1);
    auto tick = [&](const int j) {
        const double v = mid + static_cast<double>(j) * step;
        return std::fabs(v) < ZERO_SHARE_OF_STEP * std::fabs(step) ? 0.0 : v;
    };
    std::vector<double> values(1, tick(0));
    for (int j = 1; j <= half; ++j) {
        values.push_back(tick(-j));
        values.push_back(tick(j));
    }
    // The same along the axis, from -half steps to +half.
    std::vector<double> along;
    for (int j = -half; j <= half; ++j) along.push_back(tick(j));

    // Two decimals, unless neighbouring ticks would then read the same
    // value: equal limits, and limits that are not finite, keep two. An
    // axis that needs more than FIXED_DECIMALS is written in exponent
    // form where that is shorter (small values).
    LabelForm form = toString;
    int decimals = LABEL_DECIMALS;
    if (lo != hi && std::isfinite(lo) && std::isfinite(hi)) {
        decimals = decimalsApart(along, toString, LABEL_DECIMALS,
                                 MOST_FIXED_DECIMALS);
        if (decimals > FIXED_DECIMALS) {
            const int mantissa = decimalsApart(along, toExponentString, 1,
                                               MOST_MANTISSA_DECIMALS);
            if (longestLabel(along, toExponentString, mantissa) <
                longestLabel(along, toString, decimals)) {
                form = toExponentString;
                decimals = mantissa;
            }
        }
    }
    size_t longest = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        labels.push_back(form(values[i], decimals));
        if (i > 0) longest = std::max(longest, labels.back().size());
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

}  // namespace opengl
}  // namespace plenx
