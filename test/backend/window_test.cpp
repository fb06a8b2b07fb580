// The window's internals: share groups, release of objects in their own
// context, cell geometry as a renderable receives it, resizing and the
// read-back of the framebuffer save.

#include <backend/err_common.hpp>
#include <backend/opengl/chart2d_impl.hpp>
#include <backend/opengl/chart3d_impl.hpp>
#include <backend/opengl/colormap_impl.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/glfw/window.hpp>
#include <backend/opengl/image_impl.hpp>
#include <backend/opengl/window_impl.hpp>

#include <support/picture.hpp>

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace plenx::opengl;
using plenx::test::Picture;
using plenx::test::tempPath;

namespace {

using Window = std::shared_ptr<window_impl>;

Window makeWindow(int width = 200, int height = 150, const Window& share = {}) {
    return std::make_shared<window_impl>(width, height, "window test", share,
                                         true);
}

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// Fills whatever the window lets it draw into with one colour, and records
// the rectangle and view it was handed and the viewport and scissor it
// found.
class FillRenderable : public AbstractRenderable {
  public:
    FillRenderable(float r, float g, float b) : fill{r, g, b} {}

    void render(const int windowId, const int x, const int y, const int width,
                const int height, const glm::mat4& viewGiven,
                const glm::mat4&) override {
        ++calls;
        lastWindowId = windowId;
        given = {x, y, width, height};
        view = viewGiven;
        GLint box[4];
        glGetIntegerv(GL_VIEWPORT, box);
        viewport = {box[0], box[1], box[2], box[3]};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        scissor = {box[0], box[1], box[2], box[3]};
        scissorOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        glClearColor(fill[0], fill[1], fill[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    }

    float fill[3];
    int calls = 0;
    int lastWindowId = -1;
    Rect given{}, viewport{}, scissor{};
    bool scissorOn = false;
    glm::mat4 view{1.0f};
};

std::shared_ptr<FillRenderable> fill(float r, float g, float b) {
    return std::make_shared<FillRenderable>(r, g, b);
}

Picture saved(window_impl& window, const std::string& name) {
    const std::string path = tempPath(name);
    window.saveFrameBuffer(path.c_str());
    return Picture::load(path);
}

// Every buffer name the window's context should still know.
void expectOwnBuffersAlive(const window_impl& window) {
    MakeContextCurrent(&window);
    for (int map = 0; map <= 10; ++map) {
        const GLuint name =
            window.getColorMaps()->cmapUniformBufferId(static_cast<pn_color_map>(map));
        EXPECT_EQ(glIsBuffer(name), GL_TRUE) << "colour map " << map;
    }
    EXPECT_EQ(glIsBuffer(window.getWidget()->pixelBuffer.get()), GL_TRUE);
}

}  // namespace

TEST(Window, IdsCountUpAndAreNotReused) {
    Window first = makeWindow();
    const int id = first->getID();
    first.reset();
    Window second = makeWindow();
    EXPECT_EQ(second->getID(), id + 1);
}

TEST(Window, ShareGroupSharesColourMapsAndOutlivesItsFirstWindow) {
    Window a = makeWindow();
    Window b = makeWindow(200, 150, a);
    Window c = makeWindow();

    EXPECT_EQ(a->shareGroup(), b->shareGroup());
    EXPECT_EQ(a->getColorMaps(), b->getColorMaps());
    EXPECT_EQ(a->colorMapBufferId(), b->colorMapBufferId());
    EXPECT_EQ(a->shareGroup()->windowCount, 2);

    EXPECT_NE(a->shareGroup(), c->shareGroup());
    EXPECT_NE(a->getColorMaps(), c->getColorMaps());

    // The group keeps its colour maps while a window of it lives, and a
    // window joining later through the survivor gets them too.
    std::shared_ptr<ShareGroup> group = a->shareGroup();
    std::weak_ptr<window_impl> expired = a;
    a.reset();
    EXPECT_EQ(group->windowCount, 1);
    ASSERT_NE(group->colorMaps, nullptr);
    Window d = makeWindow(200, 150, b);
    EXPECT_EQ(d->getColorMaps(), group->colorMaps);

    // A window made with an expired share window starts its own group.
    Window e = std::make_shared<window_impl>(200, 150, "late", expired, true);
    EXPECT_NE(e->shareGroup(), group);
    EXPECT_NE(e->getColorMaps(), group->colorMaps);

    // The last window of a group releases what the group shares.
    b.reset();
    d.reset();
    EXPECT_EQ(group->windowCount, 0);
    EXPECT_EQ(group->colorMaps, nullptr);
    EXPECT_EQ(group->chartFont, nullptr);
}

// Two windows, shared or not, one destroyed while either is current: the
// survivor keeps its objects and draws as before, and the context that
// was current stays current unless it was the one destroyed.
struct DestroyCase {
    bool shared;
    bool destroyFirst;    // destroy the first window made, else the second
    bool destroyCurrent;  // the destroyed window is the current one
};

class WindowDestroy : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(WindowDestroy, SurvivorKeepsItsObjectsAndDraws) {
    const DestroyCase c = GetParam();
    Window first = makeWindow(200, 150);
    Window second = makeWindow(200, 150, c.shared ? first : Window());
    for (const Window& w : {first, second}) {
        w->grid(1, 2);
        w->draw(0, 0, fill(0, 0, 1), "Before");
        w->swapBuffers();
    }

    Window& doomed = c.destroyFirst ? first : second;
    Window survivor = c.destroyFirst ? second : first;
    MakeContextCurrent(c.destroyCurrent ? doomed.get() : survivor.get());
    doomed.reset();

    if (c.destroyCurrent) {
        EXPECT_EQ(currentContext().windowId, -1);
        EXPECT_EQ(glfwGetCurrentContext(), nullptr);
        EXPECT_THROW(requireContext(), std::out_of_range);
    } else {
        EXPECT_EQ(currentContext().window, survivor.get());
        EXPECT_EQ(glfwGetCurrentContext(), survivor->getWidget()->glfwWindow);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }

    expectOwnBuffersAlive(*survivor);
    EXPECT_EQ(survivor->shareGroup()->windowCount, 1);

    auto red = fill(1, 0, 0);
    survivor->grid(1, 2);
    survivor->draw(0, 0, red, "After");
    survivor->draw(0, 1, fill(0, 1, 0), nullptr);
    survivor->swapBuffers();
    const Picture frame = saved(*survivor, "survivor.png");
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    ASSERT_EQ(frame.width(), 200);
    EXPECT_TRUE(plenx::test::near(frame.at(50, 80), 255, 0, 0));
    EXPECT_TRUE(plenx::test::near(frame.at(150, 80), 0, 255, 0));
    EXPECT_GT(frame.ink(0, 0, 100, 14), 10) << "title of the left cell";
    EXPECT_EQ(frame.ink(100, 0, 200, 14), 0) << "untitled right cell";
    EXPECT_EQ(red->lastWindowId, survivor->getID());
}

INSTANTIATE_TEST_SUITE_P(
    EveryOrder, WindowDestroy,
    ::testing::Values(DestroyCase{false, true, false}, DestroyCase{false, true, true},
                      DestroyCase{false, false, false}, DestroyCase{false, false, true},
                      DestroyCase{true, true, false}, DestroyCase{true, true, true},
                      DestroyCase{true, false, false}, DestroyCase{true, false, true}),
    [](const ::testing::TestParamInfo<DestroyCase>& info) {
        return std::string(info.param.shared ? "Shared" : "Unshared") +
               (info.param.destroyFirst ? "DestroyFirst" : "DestroySecond") +
               (info.param.destroyCurrent ? "WhileCurrent" : "WhileOtherCurrent");
    });

std::ostream& operator<<(std::ostream& os, const DestroyCase& c) {
    return os << (c.shared ? "shared" : "unshared") << ", destroy "
              << (c.destroyFirst ? "first" : "second")
              << (c.destroyCurrent ? " while current" : " while the other is");
}

// A window of a share group destroyed while a window of another group is
// current deletes its read-back buffer at once, in its own context, and
// hands the other context back.
TEST(WindowDestroy, ReleasesInItsOwnContextAndRestoresTheCurrentOne) {
    Window a = makeWindow();
    Window b = makeWindow(200, 150, a);
    Window other = makeWindow();
    const GLuint pixelBuffer = a->getWidget()->pixelBuffer.get();

    MakeContextCurrent(other.get());
    a.reset();
    EXPECT_EQ(currentContext().window, other.get());
    EXPECT_EQ(glfwGetCurrentContext(), other->getWidget()->glfwWindow);

    // Look into b's context without letting the library run anything that
    // waited for it.
    b->getWidget()->makeContextCurrent();
    EXPECT_EQ(glIsBuffer(pixelBuffer), GL_FALSE);
    MakeContextCurrent(b.get());
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// A renderable that outlives the windows it is drawn in keeps vertex arrays
// only for the windows that live: the entries of the gone ones are dropped
// when it makes one for a new window.
TEST(WindowDestroy, RenderablesKeepVertexArraysOnlyForLiveWindows) {
    struct ArrayRenderable : AbstractRenderable {
        void render(const int windowId, int, int, int, int, const glm::mat4&,
                    const glm::mat4&) override {
            vaoMap.bind(windowId, [] {});
            glBindVertexArray(0);
        }
        size_t arrays() const { return vaoMap.size(); }
    };
    Window home = makeWindow();
    auto renderable = std::make_shared<ArrayRenderable>();
    home->draw(renderable);
    for (int i = 0; i < 5; ++i) {
        Window passing = makeWindow(200, 150, home);
        passing->draw(renderable);
        EXPECT_EQ(renderable->arrays(), 2u) << "window " << i;
    }
    MakeContextCurrent(home.get());
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Names released while another window is current wait for their own
// context: a window's vertex arrays are deleted the next time it is current,
// or dropped when it goes; a share group's names the next time one of its
// windows is current. Nothing waits for a window or group that is gone.
TEST(WindowDestroy, WaitingDeletionsAreDrainedAndDroppedWithTheirWindow) {
    struct ArrayRenderable : AbstractRenderable {
        void render(const int windowId, int, int, int, int, const glm::mat4&,
                    const glm::mat4&) override {
            vao = vaoMap.bind(windowId, [] {});
            glBindVertexArray(0);
        }
        GLuint vao = 0;
    };
    Window home = makeWindow();
    Window other = makeWindow(200, 150, home);
    const int otherId = other->getID();

    // Released while home is current: other's array waits for other.
    auto drawn = std::make_shared<ArrayRenderable>();
    other->draw(drawn);
    const GLuint name = drawn->vao;
    MakeContextCurrent(home.get());
    drawn.reset();
    EXPECT_EQ(pendingVertexArrays(otherId), 1u);
    MakeContextCurrent(other.get());
    EXPECT_EQ(pendingVertexArrays(otherId), 0u);
    EXPECT_EQ(glIsVertexArray(name), GL_FALSE);

    // Waiting when other goes: dropped with it.
    drawn = std::make_shared<ArrayRenderable>();
    other->draw(drawn);
    MakeContextCurrent(home.get());
    drawn.reset();
    EXPECT_EQ(pendingVertexArrays(otherId), 1u);
    other.reset();
    EXPECT_EQ(pendingVertexArrays(otherId), 0u);

    // A buffer of home's group released while a window of another group is
    // current waits for the group, and is deleted when home is current.
    const int groupId = home->shareGroup()->id;
    MakeContextCurrent(home.get());
    GLBuffer buffer = createBuffer(GL_ARRAY_BUFFER, 16, GL_DYNAMIC_DRAW);
    const GLuint bufferName = buffer.get();
    Window stranger = makeWindow();
    buffer.reset();
    EXPECT_EQ(pendingSharedNames(groupId), 1u);
    MakeContextCurrent(home.get());
    EXPECT_EQ(pendingSharedNames(groupId), 0u);
    EXPECT_EQ(glIsBuffer(bufferName), GL_FALSE);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// A window whose title font cannot be found is not made: what it had made
// is gone, and the context current before is current again.
TEST(WindowCreate, FailureReleasesWhatWasMadeAndRestoresTheContext) {
    Window before = makeWindow();
    const int id = before->getID();
    // A font configuration without any font directory.
    const std::string config = tempPath("empty-fonts.conf");
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    try {
        makeWindow(200, 150, before);
        ADD_FAILURE() << "the window should not be made";
    } catch (const PnError& e) {
        EXPECT_TRUE(e.getError() == PN_ERR_FONT_CONFIG || e.getError() == PN_ERR_FREETYPE)
            << e.getError();
    }
    unsetenv("FONTCONFIG_FILE");

    EXPECT_EQ(currentContext().window, before.get());
    EXPECT_EQ(glfwGetCurrentContext(), before->getWidget()->glfwWindow);
    EXPECT_EQ(before->shareGroup()->windowCount, 1);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // The failed window used up its id.
    Window after = makeWindow();
    EXPECT_EQ(after->getID(), id + 2);
}

TEST(WindowCells, RenderableGetsTheInsetRectangleItDrawsInto) {
    Window window = makeWindow(1000, 700);
    ASSERT_EQ(window->width(), 1000);
    ASSERT_EQ(window->height(), 700);
    window->grid(2, 3);
    EXPECT_EQ(window->getWidget()->cellWidth, 333);
    EXPECT_EQ(window->getWidget()->cellHeight, 350);

    struct Cell {
        int row, col;
        Rect area;  // 2% insets at the sides and bottom, 10% at the top
        Rect cell;
    };
    const Cell cells[] = {
        {0, 2, {672, 357, 321, 308}, {666, 350, 333, 350}},
        {1, 0, {6, 7, 321, 308}, {0, 0, 333, 350}},
    };
    for (const Cell& cell : cells) {
        auto probe = fill(0, 0, 1);
        window->draw(cell.row, cell.col, probe, "Title");
        EXPECT_EQ(probe->given, cell.area) << cell.row << "," << cell.col;
        EXPECT_EQ(probe->viewport, cell.area);
        EXPECT_EQ(probe->scissor, cell.area);
        EXPECT_TRUE(probe->scissorOn);

        GLint box[4];
        glGetIntegerv(GL_VIEWPORT, box);
        EXPECT_EQ((Rect{box[0], box[1], box[2], box[3]}), cell.cell);
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    }

    // A new grid, even of the same shape, resets every cell's view.
    window->getWidget()->movedCellView(4).view =
        glm::scale(IDENTITY, glm::vec3(2.f));
    window->grid(2, 3);
    EXPECT_EQ(window->getWidget()->cellView(4).view, IDENTITY);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// In the finest grid a window allows, a cell per pixel, a cell moved by the
// mouse draws with its view and every other with identity; drawing keeps
// no view for the cells it draws.
TEST(WindowCells, FinestGridDrawsMovedCellsWithTheirViews) {
    Window window = makeWindow(200, 150);
    window->grid(150, 200);
    plenx::wtk::Widget& widget = *window->getWidget();
    ASSERT_EQ(widget.cellWidth, 1);
    // A pan of the cell in row 40, column 70.
    widget.mouseButtonAt(0, 1, 0, 70.5f, 40.5f);
    widget.cursorHandler(80.5f, 40.5f);
    widget.mouseButtonAt(0, 0, 0, 80.5f, 40.5f);
    ASSERT_EQ(widget.movedCells.size(), 1u);
    const glm::mat4 panned = glm::translate(IDENTITY, {0.005f * 10.f, 0.f, 0.f});

    const struct {
        int row, col;
        glm::mat4 view;
    } cells[] = {{40, 70, panned}, {40, 71, IDENTITY}, {0, 0, IDENTITY},
                 {149, 199, IDENTITY}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(testing::Message() << cell.row << ", " << cell.col);
        auto probe = fill(0, 0, 1);
        window->draw(cell.row, cell.col, probe, nullptr);
        EXPECT_EQ(probe->calls, 1);
        EXPECT_EQ(probe->view, cell.view);
    }
    EXPECT_EQ(widget.movedCells.size(), 1u);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(WindowCells, TitleInkOnlyAboveTitledCells) {
    Window window = makeWindow(400, 300);
    window->grid(1, 2);  // cells of 200 x 300
    window->draw(0, 0, fill(1, 0, 0), "Cell");
    window->draw(0, 1, fill(0, 1, 0), nullptr);
    window->swapBuffers();
    const Picture frame = saved(*window, "titles.png");
    ASSERT_EQ(frame.width(), 400);
    ASSERT_EQ(frame.height(), 300);

    // Picture rows count from the top: the title band is the top 30 rows,
    // the drawing area rows 30 to 294, columns 4 to 196 of each cell.
    EXPECT_GT(frame.ink(0, 0, 200, 29), 20);
    EXPECT_EQ(frame.ink(200, 0, 400, 29), 0);
    // The title starts a third of the way across the cell (x 66.7) with its
    // baseline 92% of the way up (row 24 from the top); "Cell" has no
    // descender, so its ink ends just above the baseline.
    int left = 200, bottom = -1;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 200; ++x)
            if (frame.ink(x, y, x + 1, y + 1)) {
                left = std::min(left, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, 65);
    EXPECT_LE(left, 70);
    EXPECT_GE(bottom, 22);
    EXPECT_LE(bottom, 24);
    EXPECT_TRUE(plenx::test::near(frame.at(100, 150), 255, 0, 0));
    EXPECT_TRUE(plenx::test::near(frame.at(300, 150), 0, 255, 0));
    for (int x : {1, 198, 201, 398})
        EXPECT_TRUE(plenx::test::near(frame.at(x, 150), 255, 255, 255)) << x;
    EXPECT_TRUE(plenx::test::near(frame.at(100, 297), 255, 255, 255));
}

TEST(WindowCells, RefusesEmptyGridsAndCellsOutsideIt) {
    Window window = makeWindow();
    window->grid(2, 3);
    auto probe = fill(1, 0, 0);
    for (auto rc : {std::pair<int, int>{0, 0}, {-1, 2}, {2, -3}}) {
        EXPECT_THROW(window->grid(rc.first, rc.second), ArgumentError);
    }
    for (auto rc : {std::pair<int, int>{2, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        EXPECT_THROW(window->draw(rc.first, rc.second, probe, "t"), ArgumentError);
    }
    EXPECT_EQ(probe->calls, 0);
    int rows = 0, cols = 0;
    window->getGrid(&rows, &cols);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 3);
}

TEST(WindowResize, SaveAfterResizeIsAnEmptyFrameOfTheNewSize) {
    Window window = makeWindow(200, 150);
    window->draw(fill(1, 0, 0));
    window->setSize(240, 180);
    // The new size arrives on a later poll; wait up to 10 s, for a busy
    // machine.
    for (int i = 0; i < 2000 && window->width() != 240; ++i) {
        window->getWidget()->pollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(window->width(), 240);
    ASSERT_EQ(window->height(), 180);

    const Picture empty = saved(*window, "resized.png");
    ASSERT_EQ(empty.width(), 240);
    ASSERT_EQ(empty.height(), 180);
    EXPECT_EQ(empty.count(0, 0, 240, 180,
                         [](const plenx::test::Rgba& p) {
                             return p.r || p.g || p.b || p.a;
                         }),
              0);

    window->grid(1, 1);
    window->swapBuffers();
    const Picture white = saved(*window, "resized-white.png");
    EXPECT_EQ(white.ink(0, 0, 240, 180), 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(WindowSave, FailedReadBackRaisesOpenGLErrorAndWritesNothing) {
    Window window = makeWindow();
    window->draw(fill(1, 0, 0));
    // A buffer that is already mapped cannot be mapped again.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, window->getWidget()->pixelBuffer.get());
    ASSERT_NE(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY), nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);

    const std::string path = tempPath("unmapped.png");
    try {
        window->saveFrameBuffer(path.c_str());
        ADD_FAILURE() << "the save should fail";
    } catch (const PnError& e) {
        EXPECT_EQ(e.getError(), PN_ERR_OPENGL);
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    glGetError();  // the refused mapping
    glBindBuffer(GL_PIXEL_PACK_BUFFER, window->getWidget()->pixelBuffer.get());
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    window->saveFrameBuffer(path.c_str());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

namespace {

// A renderable whose draw fails, as one whose program does not compile.
class FailingRenderable : public AbstractRenderable {
  public:
    void render(const int, const int, const int, const int, const int,
                const glm::mat4&, const glm::mat4&) override {
        throw std::runtime_error("draw failed");
    }
};

// A red picture of 2x2 RGBA float pixels, its buffer filled.
std::shared_ptr<image_impl> redImage() {
    auto image = std::make_shared<image_impl>(2, 2, PN_RGBA, PN_FLOAT);
    const float red[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, image->pbo());
    glBufferSubData(GL_PIXEL_UNPACK_BUFFER, 0, sizeof red, red);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    image->keepAspectRatio(false);
    return image;
}

struct FailedDrawCase {
    const char* name;
    bool threeD;   // the chart that fails
    bool inCell;   // drawn into a cell of a 1x2 grid, else over the window
};

std::ostream& operator<<(std::ostream& os, const FailedDrawCase& c) {
    return os << c.name;
}

class FailedDraw : public ::testing::TestWithParam<FailedDrawCase> {};

}  // namespace

// A draw that fails midway (a renderable of a chart throws) leaves the
// context as it found it: the next draw of a full-window picture covers the
// whole window, and the capabilities and masks are as before.
TEST_P(FailedDraw, LeavesTheContextAsItFoundIt) {
    const FailedDrawCase& c = GetParam();
    Window window = makeWindow(200, 150);
    std::shared_ptr<AbstractChart> chart;
    if (c.threeD)
        chart = std::make_shared<chart3d_impl>();
    else
        chart = std::make_shared<chart2d_impl>();
    chart->addRenderable(std::make_shared<FailingRenderable>());

    if (c.inCell) {
        window->grid(1, 2);
        EXPECT_THROW(window->draw(0, 1, chart, "cell"), std::runtime_error);
        window->grid(1, 1);
    } else {
        EXPECT_THROW(window->draw(chart), std::runtime_error);
    }

    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    GLint mask = 0, func = 0;
    glGetIntegerv(GL_DEPTH_WRITEMASK, &mask);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(mask, 1);
    EXPECT_EQ(static_cast<GLenum>(func), GL_LESS);

    window->draw(redImage());
    const Picture frame = saved(*window, std::string(c.name) + ".png");
    ASSERT_FALSE(frame.empty());
    const int red = frame.count(0, 0, frame.width(), frame.height(),
                                [](const plenx::test::Rgba& p) {
                                    return near(p, 255, 0, 0);
                                });
    EXPECT_EQ(red, frame.width() * frame.height()) << "the picture is cut";
}

INSTANTIATE_TEST_SUITE_P(
    Charts, FailedDraw,
    ::testing::Values(FailedDrawCase{"chart2d", false, false},
                      FailedDrawCase{"chart2d_in_cell", false, true},
                      FailedDrawCase{"chart3d", true, false},
                      FailedDrawCase{"chart3d_in_cell", true, true}),
    [](const ::testing::TestParamInfo<FailedDrawCase>& info) {
        return std::string(info.param.name);
    });
