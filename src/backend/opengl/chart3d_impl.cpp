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
// text; every text keeps MARGIN pixels inside the viewport and LINE_GAP
// from the axis lines and tick marks.
constexpr size_t TEXT_SIZE = 16;
constexpr float Z_LABEL_DROP = 5.76f;
constexpr float AXIS_LABEL_DROP = 21.f;
constexpr float LABEL_CLEARANCE = 2.f;
constexpr float TITLE_OFFSET = 8.f;
constexpr float LABEL_GAP = 2.f;
constexpr float TITLE_GAP = 4.f;
constexpr float MARGIN = 3.f;
constexpr float LINE_GAP = 1.f;

// Where the text does not fit beside the box, the scene (box, ticks and
// renderables) is shrunk about the viewport's centre, down to
// SMALLEST_SCALE of its size; beyond that, titles are left out, and the
// labels of an axis whose ticks lie too close for them are thinned to every
// 2nd, 4th or 8th tick (MOST_THINNING halvings). The scale is searched in
// SCALE_STEPS steps, then refined REFINEMENTS times by halving.
constexpr float SMALLEST_SCALE = 0.5f;
constexpr int MOST_THINNING = 3;
constexpr int SCALE_STEPS = 32;
constexpr int REFINEMENTS = 8;

using InkBox = font_impl::InkBox;

// Text is drawn from whole pixels, so that its glyphs meet the pixels one
// to one.
glm::vec2 whole(const glm::vec2 v) { return glm::floor(v + 0.5f); }

// Whether at least `gap` pixels lie between two boxes, across or up.
bool apart(const InkBox& a, const InkBox& b, const float gap) {
    return a.right + gap <= b.left || b.right + gap <= a.left ||
           a.top + gap <= b.bottom || b.top + gap <= a.bottom;
}

// Whether a box lies whole inside a w x h viewport, `margin` from its edges.
bool inside(const InkBox& box, const float w, const float h,
            const float margin) {
    return box.left >= margin && box.bottom >= margin &&
           box.right <= w - margin && box.top <= h - margin;
}

// How far a box reaches from `from` in the direction `away`.
float reach(const InkBox& box, const glm::vec2 from, const glm::vec2 away) {
    const float x = std::max((box.left - from.x) * away.x,
                             (box.right - from.x) * away.x);
    const float y = std::max((box.bottom - from.y) * away.y,
                             (box.top - from.y) * away.y);
    return x + y;
}

// Whether the segment from a to b passes through the box grown by `gap`.
bool crosses(const InkBox& box, const glm::vec2 a, const glm::vec2 b,
             const float gap) {
    // The part of the segment inside each slab of the grown box.
    float from = 0.f, to = 1.f;
    const float lo[2] = {box.left - gap, box.bottom - gap};
    const float hi[2] = {box.right + gap, box.top + gap};
    for (int axis = 0; axis < 2; ++axis) {
        const float d = b[axis] - a[axis];
        if (std::fabs(d) < 1e-6f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a[axis]) / d;
        float t1 = (hi[axis] - a[axis]) / d;
        if (t0 > t1) std::swap(t0, t1);
        from = std::max(from, t0);
        to = std::min(to, t1);
        if (from > to) return false;
    }
    return true;
}

}  // namespace

// The chart's texts as they are measured once per layout, and the places
// tried for them at one scale of the scene after another.
class chart3d_impl::Layout {
  public:
    Layout(const chart3d_impl& chart, const float w, const float h)
        : chart(chart), font(*chart.labelFont), w(w), h(h),
          half((chart.tickCount - 1) / 2),
          maxPush(std::max(font.lineHeight(TEXT_SIZE),
                           static_cast<float>(TEXT_SIZE))) {
        const std::vector<std::string>* const labels[3] = {
            &chart.xLabels, &chart.yLabels, &chart.zLabels};
        for (int axis = 0; axis < 3; ++axis) {
            for (const std::string& text : *labels[axis]) {
                labelInk[axis].push_back(font.inkBox(text, TEXT_SIZE));
                labelWidth[axis].push_back(font.textWidth(text, TEXT_SIZE));
            }
        }
        const std::string* const titles[3] = {&chart.xTitle, &chart.yTitle,
                                              &chart.zTitle};
        for (int axis = 0; axis < 3; ++axis) {
            titleFlat[axis] = font.inkBox(*titles[axis], TEXT_SIZE);
        }
        zTitleUpright = font.inkBox(chart.zTitle, TEXT_SIZE, true);
    }

    /// The chosen places: the scale of the scene, and each text shown.
    float scale = 1.f;
    std::vector<Text3D> texts;

    /// Finds the largest scale of the scene, from 1 down to SMALLEST_SCALE,
    /// at which the texts fit. Where none is, titles are left out, as few
    /// as will do (Z kept before X before Y); where that is not enough
    /// either, the labels of the axes whose ticks lie too close for them are
    /// thinned, with every title again, then with fewer; and where nothing
    /// fits even so, what fits at the smallest scale is shown.
    void choose() {
        const unsigned all = titleSet();
        const unsigned fewer[] = {all & 5u, all & 6u, all & 3u,
                                  all & 4u, all & 1u, all & 2u};
        for (const bool thin : {false, true}) {
            if (fitsBetween(all, thin)) return;
            // Fewer texts fit wherever more do: without any title, or not
            // at all.
            if (all == 0 || !fitsBetween(0, thin)) continue;
            for (const unsigned set : fewer) {
                if (set != 0 && set != all && fitsBetween(set, thin)) return;
            }
            fitsBetween(0, thin);
            return;
        }
        // At the smallest scale, every text that fits there, the labels of
        // each axis as thin as keeps them from crowding each other.
        scale = SMALLEST_SCALE;
        Attempt attempt;
        attempt.skip = true;
        attempt.titles = all;
        for (int t = 0; t <= MOST_THINNING; ++t) {
            for (int& thin : attempt.thin) thin = t;
            int crowded = -1;
            place(scale, attempt, &crowded);
            if (crowded < 0) return;
        }
    }

  private:
    /// How one layout is tried: which titles, how thin each axis's labels,
    /// and whether texts that do not fit are left out instead of failing.
    struct Attempt {
        unsigned titles = 0;  // bit 0 X, 1 Y, 2 Z
        int thin[3] = {0, 0, 0};
        bool skip = false;
    };
    enum class Outcome { FITS, CROWDED, NO_ROOM };

    unsigned titleSet() const {
        const std::string* const titles[3] = {&chart.xTitle, &chart.yTitle,
                                              &chart.zTitle};
        unsigned set = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (!titles[axis]->empty()) set |= 1u << axis;
        }
        return set;
    }

    /// Whether the texts fit at some scale from 1 down to SMALLEST_SCALE,
    /// with labels thinned where `thin` allows; if so, the largest such
    /// scale and its places are kept.
    bool fitsBetween(const unsigned titles, const bool thin) {
        if (fitsAt(1.f, titles, thin)) return true;
        const float step = (1.f - SMALLEST_SCALE) / SCALE_STEPS;
        for (int i = 1; i <= SCALE_STEPS; ++i) {
            const float k = 1.f - step * static_cast<float>(i);
            if (!fitsAt(k, titles, thin)) continue;
            // Just enough: between the scale that fits and the one above.
            float fits = k, fails = k + step;
            for (int r = 0; r < REFINEMENTS; ++r) {
                const float mid = 0.5f * (fits + fails);
                if (fitsAt(mid, titles, thin)) {
                    fits = mid;
                } else {
                    fails = mid;
                }
            }
            fitsAt(fits, titles, thin);
            return true;
        }
        return false;
    }

    /// Whether the texts fit at scale k, the labels of crowded axes
    /// thinned if `thin`; keeps the places if so.
    bool fitsAt(const float k, const unsigned titles, const bool thin) {
        Attempt attempt;
        attempt.titles = titles;
        for (;;) {
            int crowded = -1;
            const Outcome outcome = place(k, attempt, &crowded);
            if (outcome == Outcome::FITS) {
                scale = k;
                return true;
            }
            if (!thin || outcome != Outcome::CROWDED || crowded < 0 ||
                attempt.thin[crowded] == MOST_THINNING)
                return false;
            ++attempt.thin[crowded];
        }
    }

    /// Where the fixed view puts a point of the box at scale k, in pixels
    /// of the viewport.
    glm::vec2 at(const float k, const glm::vec3 p) const {
        const glm::vec4 c = decorationTransform() * glm::vec4(p, 1.f);
        return glm::vec2((k * c.x / c.w + 1.f) * w * 0.5f,
                         (k * c.y / c.w + 1.f) * h * 0.5f);
    }

    /// Places the texts at scale k as the attempt says, into `texts`.
    Outcome place(const float k, const Attempt& attempt,
                  int* crowded = nullptr) {
        texts.clear();
        // The axis lines and the tick bars, which no text may cross.
        const glm::vec2 corner[4] = {
            at(k, {-1.f, -1.f, 1.f}), at(k, {-1.f, -1.f, -1.f}),
            at(k, {1.f, -1.f, -1.f}), at(k, {1.f, 1.f, -1.f})};
        const float tick = static_cast<float>(chart.tickSize);
        const float bar = 0.12f * tick;  // half a tick mark's thickness
        // Where the ticks lie, in the order of their anchors, and the bars
        // drawn there.
        ticks.clear();
        marks.clear();
        for (size_t i = 0; i < chart.tickTextX.size(); ++i) {
            const glm::vec2 t = at(k, {chart.tickTextX[i], chart.tickTextY[i],
                                       chart.tickTextZ[i]});
            ticks.push_back(t);
            // Z ticks (the first axis of the anchors) lie across.
            const bool across = i < static_cast<size_t>(chart.tickCount);
            marks.push_back(across ? InkBox{t.x - 0.5f * tick,
                                            t.x + 0.5f * tick, t.y - bar,
                                            t.y + bar}
                                   : InkBox{t.x - bar, t.x + bar,
                                            t.y - 0.5f * tick,
                                            t.y + 0.5f * tick});
        }
        auto offTheBox = [&](const InkBox& box) {
            for (int line = 0; line < 3; ++line) {
                if (crosses(box, corner[line], corner[line + 1], LINE_GAP))
                    return false;
            }
            return std::all_of(marks.begin(), marks.end(),
                               [&](const InkBox& mark) {
                                   return apart(box, mark, LINE_GAP);
                               });
        };
        auto clearOfTexts = [&](const InkBox& box, const float gap) {
            for (const Text3D& t : texts) {
                const float g = t.title ? std::max(gap, TITLE_GAP) : gap;
                if (!t.ink.empty() && !apart(box, t.ink, g)) return false;
            }
            return true;
        };

        // The labels of an axis in the order its ticks go down the screen
        // (`descending` from its upper end, else from its lower end), each
        // beside its tick (`pen` of the tick and the label's width) or moved
        // `away` until clear of those before, at most a line: so that where
        // their ticks lie closer than a line of text, every other label goes
        // a line lower, still beside its tick. Labels and anchors go centre
        // first, then the pairs outward; the anchors lie axis after axis, Z,
        // Y, X.
        auto layOutLabels = [&](const int axis, const size_t offset,
                                const bool descending, const glm::vec2 away,
                                auto pen) {
            const std::vector<std::string>& labels =
                axis == 0 ? chart.xLabels
                          : axis == 1 ? chart.yLabels : chart.zLabels;
            const int every = 1 << attempt.thin[axis];
            for (int s = -half; s <= half; ++s) {
                const int step = descending ? -s : s;
                if (!shownEvery(step, half, every)) continue;
                const size_t i = tickIndex(step);
                if (i >= labels.size()) continue;
                const InkBox& ink = labelInk[axis][i];
                if (ink.empty()) continue;
                glm::vec2 p =
                    whole(pen(ticks[offset + i], labelWidth[axis][i]));
                bool clear = false;
                for (float pushed = 0.f; pushed <= maxPush; pushed += 1.f) {
                    if (clearOfTexts(ink.placedAt(p), LABEL_GAP)) {
                        clear = true;
                        break;
                    }
                    p += away;
                }
                if (!clear) {
                    if (crowded) *crowded = axis;
                    if (attempt.skip) continue;
                    return Outcome::CROWDED;
                }
                const InkBox box = ink.placedAt(p);
                if (!inside(box, w, h, MARGIN) || !offTheBox(box)) {
                    if (attempt.skip) continue;
                    return Outcome::NO_ROOM;
                }
                texts.push_back({&labels[i], p, box, false, false, axis,
                                 step});
            }
            return Outcome::FITS;
        };

        // The X and Y lines' normals that point away from the box, down the
        // screen.
        const glm::vec2 xLine = corner[2] - corner[1];
        const glm::vec2 yLine = corner[3] - corner[2];
        const glm::vec2 awayFromX =
            glm::normalize(glm::vec2(xLine.y, -xLine.x));
        const glm::vec2 awayFromY =
            glm::normalize(glm::vec2(yLine.y, -yLine.x));
        const glm::vec2 left(-1.f, 0.f), down(0.f, -1.f), up(0.f, 1.f);
        const size_t n = static_cast<size_t>(chart.tickCount);

        const size_t zFirst = texts.size();
        Outcome o = layOutLabels(2, 0, false, left,
                                 [&](glm::vec2 t, float width) {
            return glm::vec2(t.x - tick - width, t.y - Z_LABEL_DROP);
        });
        if (o != Outcome::FITS) return o;
        const size_t xFirst = texts.size();
        o = layOutLabels(0, 2 * n, false, down, [](glm::vec2 t, float width) {
            return glm::vec2(t.x - LABEL_CLEARANCE - width,
                             t.y - AXIS_LABEL_DROP);
        });
        if (o != Outcome::FITS) return o;
        const size_t yFirst = texts.size();
        o = layOutLabels(1, n, true, down, [](glm::vec2 t, float) {
            return glm::vec2(t.x + LABEL_CLEARANCE, t.y - AXIS_LABEL_DROP);
        });
        if (o != Outcome::FITS) return o;
        const size_t yEnd = texts.size();

        // A title at `pen`, or as far along `away` as keeps it clear of the
        // other texts, each place moved the least that brings it inside the
        // viewport.
        auto placeTitle = [&](const int axis, const bool vertical,
                              const InkBox& ink, const glm::vec2 pen,
                              const glm::vec2 away) {
            auto shift = [](const float lo, const float hi, const float size) {
                if (lo < MARGIN) return MARGIN - lo;
                if (hi > size - MARGIN) return size - MARGIN - hi;
                return 0.f;
            };
            const float farthest = w + h;
            for (float t = 0.f; t <= farthest; t += 1.f) {
                glm::vec2 p = whole(pen + t * away);
                const InkBox there = ink.placedAt(p);
                p += glm::vec2(shift(there.left, there.right, w),
                               shift(there.bottom, there.top, h));
                const InkBox b = ink.placedAt(p);
                if (!inside(b, w, h, MARGIN)) break;
                if (clearOfTexts(b, TITLE_GAP) && offTheBox(b)) {
                    const std::string* const titles[3] = {
                        &chart.xTitle, &chart.yTitle, &chart.zTitle};
                    texts.push_back(
                        {titles[axis], p, b, vertical, true, axis, 0});
                    return true;
                }
            }
            return attempt.skip;
        };
        // How far an axis's labels reach from a point along a direction.
        auto labelsReach = [&](const size_t first, const size_t end,
                               const glm::vec2 from, const glm::vec2 away) {
            float farthest = 0.f;
            for (size_t i = first; i < end; ++i)
                farthest = std::max(farthest, reach(texts[i].ink, from, away));
            return farthest;
        };
        // The pen that centres a text's ink on the line from the middle of
        // an axis along `away`, beyond that axis's labels.
        auto beyondLabels = [&](const InkBox& ink, const glm::vec2 middle,
                                const glm::vec2 away, const size_t first,
                                const size_t end) {
            const glm::vec2 centre(0.5f * (ink.left + ink.right),
                                   0.5f * (ink.bottom + ink.top));
            const float nearSide = -reach(ink, centre, -away);
            const float out =
                std::max(labelsReach(first, end, middle, away),
                         0.5f * tick) +
                TITLE_OFFSET - nearSide;
            return whole(middle - centre + out * away);
        };

        // The Z title reads upward left of the Z labels, at the middle of
        // the Z line, where it fits there whole; otherwise it stands over
        // the Z labels, ending where they end.
        if ((attempt.titles & 4u) && !zTitleUpright.empty()) {
            const glm::vec2 middle = at(k, {-1.f, -1.f, 0.f});
            float leftmost = middle.x - tick;
            float right = middle.x - tick, top = corner[0].y;
            for (size_t i = zFirst; i < xFirst; ++i) {
                leftmost = std::min(leftmost, texts[i].ink.left);
                right = std::max(right, texts[i].ink.right);
                top = std::max(top, texts[i].ink.top);
            }
            const InkBox& upright = zTitleUpright;
            const glm::vec2 beside = whole(
                glm::vec2(leftmost - TITLE_GAP - upright.right,
                          middle.y - 0.5f * (upright.bottom + upright.top)));
            const InkBox there = upright.placedAt(beside);
            if (inside(there, w, h, MARGIN) &&
                clearOfTexts(there, TITLE_GAP) && offTheBox(there)) {
                texts.push_back(
                    {&chart.zTitle, beside, there, true, true, 2, 0});
            } else {
                const InkBox& flat = titleFlat[2];
                const glm::vec2 over = whole(glm::vec2(
                    right - flat.right, top + TITLE_GAP - flat.bottom));
                if (!placeTitle(2, false, flat, over, up))
                    return Outcome::NO_ROOM;
            }
        }
        // The X and Y titles under the middles of their lines, beyond their
        // labels.
        if ((attempt.titles & 1u) && !titleFlat[0].empty()) {
            const glm::vec2 middle = at(k, {0.f, -1.f, -1.f});
            const glm::vec2 pen = beyondLabels(titleFlat[0], middle,
                                               awayFromX, xFirst, yFirst);
            if (!placeTitle(0, false, titleFlat[0], pen, awayFromX))
                return Outcome::NO_ROOM;
        }
        if ((attempt.titles & 2u) && !titleFlat[1].empty()) {
            const glm::vec2 middle = at(k, {1.f, 0.f, -1.f});
            const glm::vec2 pen = beyondLabels(titleFlat[1], middle,
                                               awayFromY, yFirst, yEnd);
            if (!placeTitle(1, false, titleFlat[1], pen, awayFromY))
                return Outcome::NO_ROOM;
        }
        return Outcome::FITS;
    }

    const chart3d_impl& chart;
    const font_impl& font;
    const float w;
    const float h;
    const int half;
    /// How far a label may move from its place beside its tick.
    const float maxPush;
    std::vector<InkBox> labelInk[3];
    std::vector<float> labelWidth[3];
    /// The ticks and their marks at the scale tried last.
    std::vector<glm::vec2> ticks;
    std::vector<InkBox> marks;
    InkBox titleFlat[3];
    InkBox zTitleUpright;
};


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

    // The texts decide how large the scene is drawn: laid out first, when
    // something they show changed.
    if (textIsStale(vPW, vPH)) layOutText(vPW, vPH);
    drawGrid(windowId);
    drawRenderablesInViewport(windowId, x, y, vPW, vPH, view, orient);
    drawAxisLinesAndTicks(windowId);
    labelFont->draw(windowId, text, vPW, vPH);
    CheckGL("End chart3d_impl::render");
}

void chart3d_impl::drawGrid(const int windowId) {
    drawDecorationLines(windowId, decoration.grid, GL_LINES, GRAY,
                        sceneTransform());
    unbindResources();
}

void chart3d_impl::drawRenderablesInViewport(const int windowId, const int x,
                                             const int y, const int vPW,
                                             const int vPH,
                                             const glm::mat4& view,
                                             const glm::mat4& orient) {
    // Renderables are clipped to the viewport only: turned or zoomed by the
    // cell, they may leave the box. They shrink with it.
    const ScissorScope clip(x, y, vPW, vPH);
    const glm::mat4 shrink =
        glm::scale(glm::mat4(1.f), glm::vec3(scale, scale, 1.f));
    drawRenderables(windowId, x, y, vPW, vPH,
                    shrink * renderableTransform(view), orient);
}

void chart3d_impl::drawAxisLinesAndTicks(const int windowId) {
    // The axis lines lie on edges of the grid's faces, at the very depth of
    // the grid lines there; drawn later, they win at equal depth. Anything
    // in front of them still hides them.
    const DepthFuncScope equalDepthWins(GL_LEQUAL);
    const glm::mat4 transform = sceneTransform();
    drawDecorationLines(windowId, decoration.border, GL_LINES, BLACK,
                        transform);
    drawTicks(decoration.ticks[2], true, transform);
    drawTicks(decoration.ticks[1], false, transform);
    drawTicks(decoration.ticks[0], false, transform);
    unbindResources();
}

void chart3d_impl::layOutText(const int vPW, const int vPH) {
    Layout layout(*this, static_cast<float>(vPW), static_cast<float>(vPH));
    layout.choose();
    scale = layout.scale;
    laidOutTexts = std::move(layout.texts);

    // Labels, then titles, in the order they were placed; all black.
    text.clear(vPW, vPH);
    for (const Text3D& t : laidOutTexts) {
        const float pos[2] = {t.pen.x, t.pen.y};
        text.add(*labelFont, pos, *t.text, TEXT_SIZE, t.vertical);
    }
    text.endRun();
    textLaidOut(vPW, vPH);
}

const std::vector<chart3d_impl::Text3D>& chart3d_impl::layOut(const int vPW,
                                                              const int vPH) {
    requireContext();
    if (vPW > 0 && vPH > 0 && textIsStale(vPW, vPH)) layOutText(vPW, vPH);
    return laidOutTexts;
}

glm::mat4 chart3d_impl::sceneTransform() const {
    return glm::scale(glm::mat4(1.f), glm::vec3(scale, scale, 1.f)) *
           decorationTransform();
}

}  // namespace opengl
}  // namespace plenx
