#include <backend/opengl/chart3d_impl.hpp>

#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_impl.hpp>
#include <backend/opengl/renderable_kit.hpp>

namespace plenx {
namespace opengl {

namespace {

constexpr float BLACK[] = {0.f, 0.f, 0.f, 1.f};
constexpr float GRAY[] = {0.85f, 0.85f, 0.85f, 1.f};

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
