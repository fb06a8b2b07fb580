#include <backend/opengl/chart3d_impl.hpp>

#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_impl.hpp>
#include <backend/opengl/renderable_kit.hpp>

#include <algorithm>
#include <cmath>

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

// Text of 3D charts, in pixels of the viewport, all at one size. Z labels
// end a tick's length left of their tick with their digits' middle at its
// height. The X line falls to the right and the Y line rises: X labels end
// LABEL_CLEARANCE left of their tick and Y labels start as far right of
// theirs, with baselines AXIS_LABEL_DROP under it, so that both lie outside
// the box and meet at the front corner side by side. The X and Y titles
// stand TITLE_OFFSET beyond their axis's labels, the Z title TITLE_GAP.
// Labels keep LABEL_GAP pixels apart, titles TITLE_GAP from every other
// text.
constexpr size_t TEXT_SIZE = 16;
constexpr float Z_LABEL_DROP = 5.76f;
constexpr float AXIS_LABEL_DROP = 21.f;
constexpr float LABEL_CLEARANCE = 2.f;
constexpr float TITLE_OFFSET = 8.f;
constexpr float LABEL_GAP = 2.f;
constexpr float TITLE_GAP = 4.f;

using InkBox = font_impl::InkBox;

// Text is drawn from whole pixels, so that its glyphs meet the pixels one
// to one.
glm::vec2 whole(const glm::vec2 v) { return glm::floor(v + 0.5f); }

InkBox moved(const InkBox& box, const glm::vec2 by) {
    return {box.left + by.x, box.right + by.x, box.bottom + by.y,
            box.top + by.y};
}

// Whether at least `gap` pixels lie between two boxes, across or up.
bool apart(const InkBox& a, const InkBox& b, const float gap) {
    return a.right + gap <= b.left || b.right + gap <= a.left ||
           a.top + gap <= b.bottom || b.top + gap <= a.bottom;
}

// How far a box reaches from `from` in the direction `away`.
float reach(const InkBox& box, const glm::vec2 from, const glm::vec2 away) {
    const float x = std::max((box.left - from.x) * away.x,
                             (box.right - from.x) * away.x);
    const float y = std::max((box.bottom - from.y) * away.y,
                             (box.top - from.y) * away.y);
    return x + y;
}

// Lays texts into a block one after another, each whole inside a viewport
// of w x h pixels and clear of the ink of those placed before it.
class TextPlacer {
  public:
    TextPlacer(const font_impl& font, TextBlock& block, const float w,
               const float h, std::vector<InkBox>& placed)
        : font(font), block(block), w(w), h(h), placed(placed) {
        placed.clear();
    }

    InkBox ink(const std::string& text, const bool vertical) const {
        return font.inkBox(text, TEXT_SIZE, vertical);
    }

    // Whether a text with this ink fits with its pen at `pen` as it is.
    bool fits(const InkBox& ink, const glm::vec2 pen, const float gap) const {
        return inside(ink, pen) == pen && clear(moved(ink, pen), gap);
    }

    // Places a text with its pen at `pen` (whole pixels), or, where that
    // leaves the viewport or comes nearer than `gap` to a text placed
    // before, at the first place inside and clear of them a whole number
    // of pixels further along `away`. Where there is none, as near to
    // `pen` as the viewport allows. Returns where its ink lies.
    InkBox place(const std::string& text, const bool vertical,
                 const glm::vec2 pen, const glm::vec2 away,
                 const float gap) {
        const InkBox box = ink(text, vertical);
        glm::vec2 at = inside(box, pen);
        if (!box.empty()) {
            const int farthest = static_cast<int>(w + h);
            for (int t = 0; t <= farthest; ++t) {
                const glm::vec2 p =
                    inside(box, whole(pen + static_cast<float>(t) * away));
                if (clear(moved(box, p), gap)) {
                    at = p;
                    break;
                }
            }
            placed.push_back(moved(box, at));
        }
        const float pos[2] = {at.x, at.y};
        block.add(font, pos, text, TEXT_SIZE, vertical);
        return moved(box, at);
    }

  private:
    // The pen moved the least that brings the ink inside the viewport; a
    // text wider or taller than it starts at its left or bottom edge.
    glm::vec2 inside(const InkBox& ink, const glm::vec2 pen) const {
        auto shift = [](const float lo, const float hi, const float size) {
            if (lo < 0.f || hi - lo > size) return -lo;
            if (hi > size) return size - hi;
            return 0.f;
        };
        return pen + glm::vec2(shift(pen.x + ink.left, pen.x + ink.right, w),
                               shift(pen.y + ink.bottom, pen.y + ink.top, h));
    }

    bool clear(const InkBox& box, const float gap) const {
        return std::all_of(placed.begin(), placed.end(),
                           [&](const InkBox& p) { return apart(box, p, gap); });
    }

    const font_impl& font;
    TextBlock& block;
    const float w;
    const float h;
    std::vector<InkBox>& placed;
};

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
    // Laid out in pixels of the viewport when something they show
    // changed; drawn from the block's buffer otherwise.
    if (textIsStale(vPW, vPH)) layOutText(vPW, vPH);
    labelFont->draw(windowId, text, vPW, vPH);
}

void chart3d_impl::layOutText(const int vPW, const int vPH) {
    const float w = static_cast<float>(vPW);
    const float h = static_cast<float>(vPH);
    text.clear(vPW, vPH);
    TextPlacer placer(*labelFont, text, w, h, inkBoxes);

    // Where the fixed view puts a point of the box, in pixels of the
    // viewport; the X and Y lines' normals that point away from the box,
    // down the screen.
    const glm::mat4& transform = decorationTransform();
    auto at = [&](const float px, const float py, const float pz) {
        const glm::vec4 c = transform * glm::vec4(px, py, pz, 1.f);
        return glm::vec2((c.x / c.w + 1.f) * w * 0.5f,
                         (c.y / c.w + 1.f) * h * 0.5f);
    };
    const glm::vec2 xLine = at(1.f, -1.f, -1.f) - at(-1.f, -1.f, -1.f);
    const glm::vec2 yLine = at(1.f, 1.f, -1.f) - at(1.f, -1.f, -1.f);
    const glm::vec2 awayFromX = glm::normalize(glm::vec2(xLine.y, -xLine.x));
    const glm::vec2 awayFromY = glm::normalize(glm::vec2(yLine.y, -yLine.x));
    const glm::vec2 awayFromZ(-1.f, 0.f);

    // The labels of an axis from its lower end up, each beside its tick
    // (`pen` of the tick and the label's width) or moved `away` until clear
    // of those before: Z labels to the left, X and Y labels down, so that
    // where their ticks lie closer than a line of text, every other label
    // goes a line lower, still beside its tick. Labels and anchors go
    // centre first, then the pairs outward; the anchors lie axis after
    // axis, Z, Y, X.
    const font_impl& font = *labelFont;
    const int half = (tickCount - 1) / 2;
    auto layOutLabels = [&](const std::vector<std::string>& labels,
                            const size_t offset, const glm::vec2 away,
                            auto pen) {
        for (int step = -half; step <= half; ++step) {
            const size_t i = step == 0  ? 0
                             : step < 0 ? static_cast<size_t>(-2 * step - 1)
                                        : static_cast<size_t>(2 * step);
            if (i >= labels.size()) continue;
            const size_t k = offset + i;
            const glm::vec2 tick =
                at(tickTextX[k], tickTextY[k], tickTextZ[k]);
            const float width = font.textWidth(labels[i], TEXT_SIZE);
            placer.place(labels[i], false, whole(pen(tick, width)), away,
                         LABEL_GAP);
        }
    };
    const size_t n = static_cast<size_t>(tickCount);
    const float tick = static_cast<float>(tickSize);
    const size_t zFirst = inkBoxes.size();
    layOutLabels(zLabels, 0, awayFromZ, [&](glm::vec2 t, float width) {
        return glm::vec2(t.x - tick - width, t.y - Z_LABEL_DROP);
    });
    const size_t xFirst = inkBoxes.size();
    const glm::vec2 down(0.f, -1.f);
    layOutLabels(xLabels, 2 * n, down, [](glm::vec2 t, float width) {
        return glm::vec2(t.x - LABEL_CLEARANCE - width,
                         t.y - AXIS_LABEL_DROP);
    });
    const size_t yFirst = inkBoxes.size();
    layOutLabels(yLabels, n, down, [](glm::vec2 t, float) {
        return glm::vec2(t.x + LABEL_CLEARANCE, t.y - AXIS_LABEL_DROP);
    });
    const size_t yEnd = inkBoxes.size();

    // How far an axis's labels reach from a point along a direction.
    auto labelsReach = [&](const size_t first, const size_t end,
                           const glm::vec2 from, const glm::vec2 away) {
        float farthest = 0.f;
        for (size_t i = first; i < end; ++i)
            farthest = std::max(farthest, reach(inkBoxes[i], from, away));
        return farthest;
    };
    // The pen that centres a text's ink on the line from the middle of an
    // axis along `away`, beyond that axis's labels.
    auto beyondLabels = [&](const InkBox& ink, const glm::vec2 middle,
                            const glm::vec2 away, const size_t first,
                            const size_t end) {
        const glm::vec2 centre(0.5f * (ink.left + ink.right),
                               0.5f * (ink.bottom + ink.top));
        const float nearSide = -reach(ink, centre, -away);
        const float out = labelsReach(first, end, middle, away) +
                          TITLE_OFFSET - nearSide;
        return whole(middle - centre + out * away);
    };

    // The Z title reads upward left of the Z labels, at the middle of the
    // Z line, where it fits there whole; otherwise it stands over the Z
    // labels, ending where they end.
    if (!zTitle.empty()) {
        const InkBox upright = placer.ink(zTitle, true);
        const glm::vec2 middle = at(-1.f, -1.f, 0.f);
        const float left = w - labelsReach(zFirst, xFirst,
                                           glm::vec2(w, 0.f), awayFromZ);
        const glm::vec2 beside =
            whole(glm::vec2(left - TITLE_GAP - upright.right,
                            middle.y - 0.5f * (upright.bottom + upright.top)));
        if (placer.fits(upright, beside, TITLE_GAP)) {
            placer.place(zTitle, true, beside, awayFromZ, TITLE_GAP);
        } else {
            const InkBox flat = placer.ink(zTitle, false);
            float right = 0.f, top = 0.f;
            for (size_t i = zFirst; i < xFirst; ++i) {
                right = std::max(right, inkBoxes[i].right);
                top = std::max(top, inkBoxes[i].top);
            }
            const glm::vec2 over = whole(glm::vec2(
                right - flat.right, top + TITLE_GAP - flat.bottom));
            placer.place(zTitle, false, over, glm::vec2(0.f, 1.f), TITLE_GAP);
        }
    }
    // The X and Y titles under the middles of their lines, beyond their
    // labels.
    if (!xTitle.empty()) {
        const glm::vec2 pen =
            beyondLabels(placer.ink(xTitle, false), at(0.f, -1.f, -1.f),
                         awayFromX, xFirst, yFirst);
        placer.place(xTitle, false, pen, awayFromX, TITLE_GAP);
    }
    if (!yTitle.empty()) {
        const glm::vec2 pen =
            beyondLabels(placer.ink(yTitle, false), at(1.f, 0.f, -1.f),
                         awayFromY, yFirst, yEnd);
        placer.place(yTitle, false, pen, awayFromY, TITLE_GAP);
    }
    text.endRun();  // all black
    textLaidOut(vPW, vPH);
}

}  // namespace opengl
}  // namespace plenx
