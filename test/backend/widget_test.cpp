/*
 * Tests the GLFW-backed Widget: window creation and its failures, the read-back pixel buffer, the
 * close flag, mouse-button state, and per-cell pan, zoom, rotate and reset over a grid of cells.
 * CurrentWidget prepares a widget the way its owning window does. It makes the context current,
 * registers a window id, selects that context with a new share group, sizes the pixel buffers and
 * sets a 1 x 1 grid. Its destructor undoes these steps. Input is fed by calling mouseButtonAt,
 * cursorHandler and keyHandler directly, and results are read from cellView and movedCells.
 */
#include <backend/err_common.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/glfw/window.hpp>
#include <backend/frame.hpp>

#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace plenx::opengl;
using plenx::wtk::Widget;

namespace {

// A widget whose context is current and selected, with its grid and
// read-back buffer set up the way its owning window does it.
class CurrentWidget {
  public:
    // resizePixelBuffers creates an OpenGL buffer, so it runs only after the widget's context is
    // current and selected for this thread.
    explicit CurrentWidget(bool invisible = true, int width = 200,
                           int height = 150, int windowId = 200001)
        : widget(new Widget(width, height, "widget test", nullptr, invisible))
        , id(windowId) {
        widget->makeContextCurrent();
        useBinding();
        registerLiveWindow(id);
        setCurrentContext(nullptr, id, std::make_shared<ShareGroup>());
        widget->resizePixelBuffers();
        setGrid(1, 1);
    }
    // Tears down in reverse order. The widget is destroyed first, while its id is still registered
    // and its context selected; the registration and the selection are cleared after.
    ~CurrentWidget() {
        widget.reset();
        unregisterLiveWindow(id);
        clearCurrentContext();
    }
    CurrentWidget(const CurrentWidget&) = delete;
    CurrentWidget& operator=(const CurrentWidget&) = delete;

    // Cell sizes use integer division, so leftover pixels belong to no cell: 200 / 3 = 66 leaves x
    // 198 to 199 outside. Clearing movedCells puts every cell back to identity.
    void setGrid(int rows, int cols) {
        widget->rows = rows;
        widget->cols = cols;
        widget->cellWidth = widget->frameWidth / cols;
        widget->cellHeight = widget->frameHeight / rows;
        widget->movedCells.clear();
    }

    Widget& operator*() { return *widget; }
    Widget* operator->() { return widget.get(); }

  private:
    std::unique_ptr<Widget> widget;
    int id;
};

bool visible(Widget& w) {
    return glfwGetWindowAttrib(w.glfwWindow, GLFW_VISIBLE) == GLFW_TRUE;
}

struct Rgba {
    int r, g, b, a;
};

// Pixel (x, y) of the read-back buffer, y counted from the bottom row. The
// buffer holds each pixel as R, G, B, A bytes.
Rgba readBackPixel(Widget& w, int x, int y) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, w.pixelBuffer.get());
    const auto* bytes = static_cast<const unsigned char*>(
        glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    Rgba pixel{-1, -1, -1, -1};
    if (bytes) {
        const unsigned char* p =
            bytes + (static_cast<size_t>(y) * w.frameWidth + x) * 4;
        pixel = {p[0], p[1], p[2], p[3]};
    }
    // The buffer is unmapped and unbound again, so later OpenGL calls in the test see no pack
    // buffer bound.
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return pixel;
}

// Reads GL_BUFFER_SIZE in bytes. The value starts at -1, so a query that writes nothing cannot
// match an expected size.
GLint bufferSize(GLuint buffer) {
    GLint size = -1;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    glGetBufferParameteriv(GL_PIXEL_PACK_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return size;
}

// Gives false if mapping fails; otherwise gives true only when every one of the first bytes bytes
// is zero.
bool allZero(GLuint buffer, size_t bytes) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    const auto* data = static_cast<const unsigned char*>(
        glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    bool zero = data != nullptr;
    for (size_t i = 0; data && i < bytes; ++i) zero = zero && data[i] == 0;
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return zero;
}

void expectMat4Near(const glm::mat4& actual, const glm::mat4& expected,
                    const char* what, float tol = 1e-5f) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], tol)
                << what << " column " << c << " row " << r;
}

// Compares exactly, so a matrix that was turned or moved at all fails, even if the change is only
// a rounding error away from identity.
bool isIdentity(const glm::mat4& m) { return m == IDENTITY; }

// A drag: press `button` with `mods` at `from`, move to each point of `path`.
void drag(Widget& w, int button, int mods, glm::vec2 from,
          const std::vector<glm::vec2>& path) {
    w.mouseButtonAt(button, GLFW_PRESS, mods, from.x, from.y);
    for (const glm::vec2& p : path) w.cursorHandler(p.x, p.y);
    w.mouseButtonAt(button, GLFW_RELEASE, mods, path.empty() ? from.x : path.back().x,
                    path.empty() ? from.y : path.back().y);
}

}  // namespace

// buttonState -1 means no button is held. The pixel buffer holds 4 bytes per pixel of the 200 x
// 150 frame from the start.
TEST(Widget, NewWidgetHasOneCellAndNoButtonAndOpenFlag) {
    for (bool invisible : {false, true}) {
        CurrentWidget w(invisible);
        SCOPED_TRACE(invisible ? "invisible" : "visible");
        EXPECT_EQ(visible(*w), !invisible);
        EXPECT_EQ(w->frameWidth, 200);
        EXPECT_EQ(w->frameHeight, 150);
        EXPECT_EQ(w->rows, 1);
        EXPECT_EQ(w->cols, 1);
        EXPECT_EQ(w->cellWidth, w->frameWidth);
        EXPECT_EQ(w->cellHeight, w->frameHeight);
        EXPECT_EQ(w->buttonState, -1);
        EXPECT_FALSE(w->closeFlag);
        EXPECT_FALSE(w->close());
        EXPECT_EQ(bufferSize(w->pixelBuffer.get()), 200 * 150 * 4);
    }
}

TEST(Widget, FailedWindowCreationThrowsOpenGLError) {
    testing::internal::CaptureStderr();
    try {
        // A 0 x 0 size makes GLFW window creation fail. Both GLFW's error callback and the
        // constructor write to the captured stderr.
        Widget broken(0, 0, "no size", nullptr, true);
        testing::internal::GetCapturedStderr();
        FAIL() << "a 0 x 0 window was created";
    } catch (const PnError& e) {
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.getError(), PN_ERR_OPENGL);
        EXPECT_STREQ(e.what(), "Windows Constructor: \"GLFW window creation failed\"");
        EXPECT_EQ(e.getFunctionName(),
                  "plenx::wtk::Widget::Widget(int, int, const char *, const "
                  "plenx::wtk::Widget *, const bool)");
        EXPECT_EQ(e.getFileName(), "src/backend/opengl/glfw/window.cpp");
        // GLFW's own description first (error callback), then ours.
        EXPECT_NE(err.find("Invalid window size"), std::string::npos) << err;
        EXPECT_NE(err.find("Error: Could not Create GLFW Window!\n"),
                  std::string::npos)
            << err;
    }
}

// Clearing DISPLAY and WAYLAND_DISPLAY in the child leaves GLFW no display to start on. Exit 0
// means the expected PnError arrived, 2 a different error and 3 no throw; stderr must also match
// the expected line.
TEST(WidgetDeathTest, GLFWThatCannotStartThrowsOpenGLError) {
    // Runs in a fresh process where GLFW has not been started yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            try {
                Widget w(100, 100, "no display", nullptr, true);
            } catch (const PnError& e) {
                const bool ok =
                    e.getError() == PN_ERR_OPENGL &&
                    std::string(e.what()) ==
                        "Windows Constructor: \"GLFW initilization failed\"";
                std::exit(ok ? 0 : 2);
            }
            std::exit(3);
        },
        testing::ExitedWithCode(0), "ERROR: GLFW wasn't able to initalize\n");
}

// Shown or hidden, the window's presented frame reaches the read-back.
TEST(Widget, ReadBackHoldsThePresentedFrameBottomRowFirst) {
    // Draws straight into the default framebuffer: red everywhere, then green limited by the
    // scissor to rows 0 to 49 from the bottom. After swapBuffers the read-back is indexed from the
    // bottom row, so (0, 0) is green and (199, 149) is red.
    for (bool invisible : {false, true}) {
        SCOPED_TRACE(invisible ? "invisible" : "visible");
        CurrentWidget w(invisible);
        ASSERT_EQ(visible(*w), !invisible);
        // Red everywhere, green in the bottom 50 rows.
        glViewport(0, 0, 200, 150);
        glClearColor(1.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 200, 50);
        glClearColor(0.f, 1.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        w->swapBuffers();

        const struct {
            int x, y;
            Rgba expected;
        } cases[] = {
            {100, 10, {0, 255, 0, 255}},   // bottom strip
            {5, 25, {0, 255, 0, 255}},
            {0, 0, {0, 255, 0, 255}},      // first pixel: bottom left
            {100, 100, {255, 0, 0, 255}},  // above it
            {195, 140, {255, 0, 0, 255}},
            {199, 149, {255, 0, 0, 255}},  // last pixel: top right
        };
        for (const auto& c : cases) {
            const Rgba p = readBackPixel(*w, c.x, c.y);
            EXPECT_EQ(p.r, c.expected.r) << c.x << "," << c.y;
            EXPECT_EQ(p.g, c.expected.g) << c.x << "," << c.y;
            EXPECT_EQ(p.b, c.expected.b) << c.x << "," << c.y;
            EXPECT_EQ(p.a, c.expected.a) << c.x << "," << c.y;
        }
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
}

// hide sets the close flag and show clears it. Of the key events tried, only an Escape press sets
// the flag and hides the window.
TEST(Widget, CloseFlagFollowsHideShowAndEscape) {
    CurrentWidget w(false);

    w->hide();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(visible(*w));
    w->show();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(visible(*w));

    // Escape release and repeat, and other keys, leave the window alone.
    const struct {
        int key, action;
    } ignored[] = {{GLFW_KEY_ESCAPE, GLFW_RELEASE},
                   {GLFW_KEY_ESCAPE, GLFW_REPEAT},
                   {GLFW_KEY_Q, GLFW_PRESS},
                   {GLFW_KEY_ENTER, GLFW_PRESS},
                   {GLFW_KEY_SPACE, GLFW_RELEASE}};
    for (const auto& k : ignored) {
        w->keyHandler(k.key, 0, k.action, 0);
        EXPECT_FALSE(w->close()) << k.key << " " << k.action;
        EXPECT_TRUE(visible(*w)) << k.key << " " << k.action;
    }

    // Scancode 9 and no modifiers: the key and the action alone decide.
    w->keyHandler(GLFW_KEY_ESCAPE, 9, GLFW_PRESS, 0);
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(visible(*w));

    // A draw resets the flag and shows the window again.
    w->resetCloseFlag();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(visible(*w));
}

TEST(Widget, ResetCloseFlagKeepsAnInvisibleWindowHidden) {
    CurrentWidget w(true);
    // resetCloseFlag shows the window again only when it was created visible.
    w->resetCloseFlag();
    EXPECT_FALSE(w->close());
    EXPECT_FALSE(visible(*w));
}

// A press of left, right or middle gives 0, 1 or 2. Control alone adds 20 and Alt alone adds 40.
// Any other button, and any release, gives -1, but Control still adds 20, so a Control release
// gives 19. Shift, Super, or Control with Alt or Shift adds nothing.
TEST(Widget, ButtonStateFromButtonActionAndModifiers) {
    CurrentWidget w;
    const struct {
        int button, action, mods, state;
    } cases[] = {
        {GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0, 0},
        {GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0, 1},
        {GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, 0, 2},
        {GLFW_MOUSE_BUTTON_4, GLFW_PRESS, 0, -1},
        {GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0, -1},
        {GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, GLFW_MOD_CONTROL, 20},
        {GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, GLFW_MOD_ALT, 40},
        {GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, GLFW_MOD_CONTROL, 21},
        {GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, GLFW_MOD_ALT, 42},
        {GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, GLFW_MOD_CONTROL, 19},
        {GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, GLFW_MOD_SHIFT, 0},
        {GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_ALT, 0},
        {GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, 1},
        {GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, GLFW_MOD_SUPER, 0},
    };
    for (const auto& c : cases) {
        // Every button event records its position in lastX and lastY, whatever state it gives.
        w->mouseButtonAt(c.button, c.action, c.mods, 30.f, 40.f);
        EXPECT_EQ(w->buttonState, c.state)
            << "button " << c.button << " action " << c.action << " mods "
            << c.mods;
        EXPECT_EQ(w->lastX, 30.f);
        EXPECT_EQ(w->lastY, 40.f);
    }
}

// Pans and zooms on a 2 x 2 grid of a 200 x 150 window (cells 100 x 75):
// only the cell under the drag's start changes.
TEST(Widget, PanAndZoomDragsChangeTheViewOfTheCellUnderTheCursor) {
    // A left drag pans by 0.005 per pixel with y up, so right 10 and up 20 give (0.05, 0.1).
    // Control or Alt zoom instead, each move scaling by 10^0.005 or 0.1^0.005. A move of exactly
    // one unit, or a horizontal move, leaves the scale alone.
    CurrentWidget w;
    w.setGrid(2, 2);
    ASSERT_EQ(w->cellWidth, 100);
    ASSERT_EQ(w->cellHeight, 75);

    const float up10 = static_cast<float>(std::pow(10.0, double(0.005f)));
    const float down10 = static_cast<float>(std::pow(0.1, double(0.005f)));
    const glm::mat4 I = IDENTITY;
    const struct {
        const char* name;
        int button, mods;
        glm::vec2 from;
        std::vector<glm::vec2> path;
        int cell;
        glm::mat4 view;
    } cases[] = {
        {"left pans: right 10, up 20", GLFW_MOUSE_BUTTON_LEFT, 0, {50, 30},
         {{60, 10}}, 0, glm::translate(I, {0.05f, 0.1f, 0.f})},
        {"pan adds up over moves", GLFW_MOUSE_BUTTON_LEFT, 0, {150, 100},
         {{140, 100}, {120, 110}}, 3, glm::translate(I, {-0.15f, -0.05f, 0.f})},
        {"shift + left pans", GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_SHIFT, {150, 30},
         {{160, 30}}, 1, glm::translate(I, {0.05f, 0.f, 0.f})},
        {"ctrl + alt + left pans", GLFW_MOUSE_BUTTON_LEFT,
         GLFW_MOD_CONTROL | GLFW_MOD_ALT, {50, 100}, {{50, 90}}, 2,
         glm::translate(I, {0.f, 0.05f, 0.f})},
        {"ctrl + left up 10 zooms in", GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_CONTROL,
         {50, 30}, {{50, 20}}, 0, glm::scale(I, glm::vec3(up10))},
        {"alt + left down 10 zooms out", GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_ALT,
         {150, 30}, {{150, 40}}, 1, glm::scale(I, glm::vec3(down10))},
        {"zoom by exactly one unit up", GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_CONTROL,
         {50, 30}, {{50, 29}}, 0, I},
        {"zoom by exactly one unit down", GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_ALT,
         {50, 30}, {{50, 31}}, 0, I},
        {"zoom with x movement only", GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_CONTROL,
         {50, 30}, {{90, 30}}, 0, I},
        {"middle drag without ctrl", GLFW_MOUSE_BUTTON_MIDDLE, 0, {50, 30},
         {{80, 60}}, 0, I},
        {"no button", GLFW_MOUSE_BUTTON_4, 0, {50, 30}, {{80, 60}}, 0, I},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the grid puts every cell back to identity, so no case adds to the one before.
        w.setGrid(2, 2);
        drag(*w, c.button, c.mods, c.from, c.path);
        // Cells are numbered row * cols + column with rows from the top: (50, 30) is cell 0, (150,
        // 30) cell 1, (50, 100) cell 2 and (150, 100) cell 3.
        for (int cell = 0; cell < 4; ++cell) {
            expectMat4Near(w->cellView(cell).view, cell == c.cell ? c.view : I,
                           "view");
            EXPECT_TRUE(isIdentity(w->cellView(cell).orientation));
        }
    }
}

// A Control + middle press puts both the view and the orientation of the cell under the cursor
// back to identity, and leaves every other cell as it was.
TEST(Widget, CtrlMiddlePressResetsTheCellUnderTheCursor) {
    CurrentWidget w;
    w.setGrid(2, 2);
    const glm::mat4 moved = glm::translate(IDENTITY, {0.3f, 0.2f, 0.f});
    const glm::mat4 turned = glm::rotate(IDENTITY, 0.5f, {0.f, 1.f, 0.f});
    for (int cell = 0; cell < 4; ++cell) {
        // Writes go through movedCellView, which, unlike cellView, gives an entry that can be
        // changed.
        w->movedCellView(cell).view = moved;
        w->movedCellView(cell).orientation = turned;
    }
    // Row 1, column 1: no move needed.
    w->mouseButtonAt(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, GLFW_MOD_CONTROL,
                     150.f, 100.f);
    for (int cell = 0; cell < 4; ++cell) {
        EXPECT_EQ(w->cellView(cell).view, cell == 3 ? IDENTITY : moved) << cell;
        EXPECT_EQ(w->cellView(cell).orientation, cell == 3 ? IDENTITY : turned)
            << cell;
    }
    // Ctrl + middle release, and Alt + middle press, reset nothing.
    w->mouseButtonAt(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_RELEASE, GLFW_MOD_CONTROL,
                     50.f, 30.f);
    w->mouseButtonAt(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, GLFW_MOD_ALT, 50.f,
                     30.f);
    EXPECT_EQ(w->cellView(0).view, moved);
    EXPECT_EQ(w->cellView(0).orientation, turned);
}

// The finest grid (a cell per pixel) keeps a view only for the cells that
// mouse input moved: they keep theirs, every other cell is identity, and
// looking cells up stores nothing. Ctrl + middle press and a new grid put
// cells back to identity.
TEST(Widget, FinestGridKeepsOnlyTheViewsOfMovedCells) {
    // The grid of 300 x 400 gives 120000 one-pixel cells.
    CurrentWidget w(true, 400, 300);
    // Calls the widget's own setGrid through operator->, not the CurrentWidget helper, so the
    // widget's handling of movedCells is what is checked.
    w->setGrid(300, 400);
    ASSERT_EQ(w->cellWidth, 1);
    ASSERT_EQ(w->cellHeight, 1);
    EXPECT_TRUE(w->movedCells.empty());

    const float up10 = static_cast<float>(std::pow(10.0, double(0.005f)));
    // Cell index is row * 400 + column.
    const size_t panned = 10 * 400 + 20;    // row 10, column 20
    const size_t zoomed = 299 * 400 + 399;  // the last cell
    const size_t turned = 150 * 400 + 200;
    // The .5 offsets put the cursor in the middle of a one-pixel cell. Moving right 10 and up 10
    // gives a pan of (0.05, 0.05).
    drag(*w, GLFW_MOUSE_BUTTON_LEFT, 0, {20.5f, 10.5f}, {{30.5f, 0.5f}});
    drag(*w, GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_CONTROL, {399.5f, 299.5f},
         {{399.5f, 289.5f}});
    // A right drag turns the orientation only, so this cell's view stays identity.
    drag(*w, GLFW_MOUSE_BUTTON_RIGHT, 0, {200.5f, 150.5f}, {{210.5f, 150.5f}});
    EXPECT_EQ(w->movedCells.size(), 3u);
    expectMat4Near(w->cellView(panned).view,
                   glm::translate(IDENTITY, {0.05f, 0.05f, 0.f}), "panned");
    expectMat4Near(w->cellView(zoomed).view, glm::scale(IDENTITY, glm::vec3(up10)),
                   "zoomed");
    EXPECT_TRUE(isIdentity(w->cellView(turned).view));
    EXPECT_FALSE(isIdentity(w->cellView(turned).orientation));

    // Every other cell, looked up, is identity and is not kept.
    for (size_t cell = 0; cell < 300 * 400; ++cell) {
        if (cell == panned || cell == zoomed || cell == turned) continue;
        const plenx::wtk::Widget::CellView& v = w->cellView(cell);
        if (!isIdentity(v.view) || !isIdentity(v.orientation)) {
            ADD_FAILURE() << "cell " << cell << " moved";
            break;
        }
    }
    EXPECT_EQ(w->movedCells.size(), 3u);

    w->mouseButtonAt(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, GLFW_MOD_CONTROL,
                     20.5f, 10.5f);
    EXPECT_TRUE(isIdentity(w->cellView(panned).view));
    // The reset drops the cell from movedCells, so 3 becomes 2 and the zoomed cell is untouched.
    EXPECT_EQ(w->movedCells.size(), 2u);
    expectMat4Near(w->cellView(zoomed).view, glm::scale(IDENTITY, glm::vec3(up10)),
                   "zoomed, after the reset of another cell");

    // A new grid clears movedCells, which returns every cell to identity.
    w->setGrid(300, 400);
    EXPECT_TRUE(w->movedCells.empty());
    EXPECT_TRUE(isIdentity(w->cellView(zoomed).view));
    EXPECT_TRUE(isIdentity(w->cellView(turned).orientation));
}

TEST(Widget, RightDragRotatesOrientationByTheTrackballAngle) {
    CurrentWidget w;
    w.setGrid(1, 1);
    int ww = 0, wh = 0;
    // The expected angle below is computed from this window size, and the orientation must match a
    // turn by exactly that angle.
    glfwGetWindowSize(w->glfwWindow, &ww, &wh);

    // Pressing and "moving" to the same spot turns nothing.
    w->mouseButtonAt(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0, 100.f, 75.f);
    // A move to the press point gives a zero angle, which must leave identity.
    w->cursorHandler(100.f, 75.f);
    EXPECT_TRUE(isIdentity(w->cellView(0).orientation));

    // A drag of 20 units to the right near the centre.
    w->cursorHandler(120.f, 75.f);
    const glm::vec3 p1 = trackballPoint(100.f, 75.f, float(ww), float(wh));
    const glm::vec3 p2 = trackballPoint(120.f, 75.f, float(ww), float(wh));
    const float angle = std::acos(glm::dot(p1, p2));
    // The bounds keep the angle well away from zero and from the degenerate cases, so the checks
    // below test a real turn.
    ASSERT_GT(angle, 0.05f);
    ASSERT_LT(angle, 0.5f);
    const glm::mat4& o = w->cellView(0).orientation;
    // The cosine of a rotation's angle is (trace - 1) / 2: the turn is the
    // angle in radians, about the vertical axis, to the right.
    const float cosine = (o[0][0] + o[1][1] + o[2][2] - 1.f) / 2.f;
    EXPECT_NEAR(cosine, std::cos(angle), 1e-5f);
    expectMat4Near(o, glm::rotate(IDENTITY, angle, {0.f, 1.f, 0.f}),
                   "orientation");
    EXPECT_TRUE(isIdentity(w->cellView(0).view));
}

TEST(Widget, RightDragAxisIsTakenInTheCellsViewSpace) {
    CurrentWidget w;
    w.setGrid(1, 1);
    // A view turned a quarter about z: a horizontal drag turns the model
    // about its x axis.
    const glm::mat4 view = glm::rotate(IDENTITY, glm::half_pi<float>(),
                                       {0.f, 0.f, 1.f});
    w->movedCellView(0).view = view;
    drag(*w, GLFW_MOUSE_BUTTON_RIGHT, 0, {100, 75}, {{120, 75}});
    const glm::mat4& o = w->cellView(0).orientation;
    // Column 0 is where model x goes. A turn about x keeps it at (1, 0, 0), which shows the axis
    // was taken through the view.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(o[0][i], i == 0 ? 1.f : 0.f, 1e-5f);
    EXPECT_EQ(w->cellView(0).view, view);
}

TEST(Widget, EventsOutsideTheGridAreIgnored) {
    CurrentWidget w;
    // 3 columns of 66 pixels leave a strip at x 198..200.
    w.setGrid(2, 3);
    ASSERT_EQ(w->cellWidth, 66);
    const struct {
        const char* name;
        glm::vec2 at;
    } cases[] = {
        {"leftover strip", {199.f, 30.f}},
        {"left of the window", {-5.f, 30.f}},
        {"just left of the window", {-0.5f, 30.f}},
        {"right of the window", {250.f, 30.f}},
        {"above the window", {30.f, -10.f}},
        {"below the window", {30.f, 400.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // -0.5 would become column 0 if it were simply truncated toward zero, so this checks that
        // negative positions are rejected as lying outside the grid.
        EXPECT_EQ(w->cellIndexAt(c.at.x, c.at.y), -1);
        drag(*w, GLFW_MOUSE_BUTTON_LEFT, 0, c.at, {{c.at.x + 10, c.at.y + 10}});
        drag(*w, GLFW_MOUSE_BUTTON_RIGHT, 0, c.at, {{c.at.x + 10, c.at.y + 10}});
        drag(*w, GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_CONTROL, c.at,
             {{c.at.x, c.at.y - 10}});
        w->mouseButtonAt(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, GLFW_MOD_CONTROL,
                         c.at.x, c.at.y);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_TRUE(isIdentity(w->cellView(i).view)) << i;
            EXPECT_TRUE(isIdentity(w->cellView(i).orientation)) << i;
        }
    }

    // A drag that leaves the window pans its cell until the cursor has left,
    // then stops.
    drag(*w, GLFW_MOUSE_BUTTON_LEFT, 0, {30, 30}, {{-10, 30}, {-50, 30}});
    // The move from 30 to -10 still counts: 40 pixels at 0.005 gives -0.2. The move from -10 to
    // -50 starts outside the window and adds nothing.
    expectMat4Near(w->cellView(0).view, glm::translate(IDENTITY, {-0.2f, 0.f, 0.f}),
                   "view");
}

TEST(Widget, ZeroSizeCellsTakeNoEvents) {
    CurrentWidget w;
    w.setGrid(2, 3);
    // Three columns in 2 pixels gives cells 0 wide, so no position lies in any cell.
    w->framebufferSizeHandler(2, 150);  // 3 columns in 2 pixels
    ASSERT_EQ(w->cellWidth, 0);
    EXPECT_EQ(w->cellIndexAt(0.f, 10.f), -1);
    drag(*w, GLFW_MOUSE_BUTTON_LEFT, 0, {0, 10}, {{1, 5}});
    w->mouseButtonAt(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, GLFW_MOD_CONTROL, 0.f,
                     10.f);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(isIdentity(w->cellView(i).view)) << i;
}

TEST(Widget, FramebufferResizeKeepsMatricesAndRemakesTheReadBackBuffer) {
    CurrentWidget w;
    w.setGrid(2, 2);
    drag(*w, GLFW_MOUSE_BUTTON_LEFT, 0, {50, 30}, {{60, 30}});
    const glm::mat4 panned = w->cellView(0).view;
    ASSERT_FALSE(isIdentity(panned));

    // Integer division gives 301 / 2 = 150 and 201 / 2 = 100. The grid and the moved views stay as
    // they were.
    w->framebufferSizeHandler(301, 201);
    EXPECT_EQ(w->frameWidth, 301);
    EXPECT_EQ(w->frameHeight, 201);
    EXPECT_EQ(w->cellWidth, 150);
    EXPECT_EQ(w->cellHeight, 100);
    EXPECT_EQ(w->rows, 2);
    EXPECT_EQ(w->cols, 2);
    EXPECT_EQ(w->cellView(0).view, panned);
    EXPECT_EQ(w->movedCells.size(), 1u);
    // The callback itself does no OpenGL work.
    EXPECT_EQ(bufferSize(w->pixelBuffer.get()), 200 * 150 * 4);

    // Remakes the buffer at the frame size, filled with zeros, and only when the size differs; the
    // second call keeps the same buffer name.
    w->ensurePixelBuffer();
    EXPECT_EQ(bufferSize(w->pixelBuffer.get()), 301 * 201 * 4);
    EXPECT_TRUE(allZero(w->pixelBuffer.get(), 301 * 201 * 4));
    const GLuint remade = w->pixelBuffer.get();
    w->ensurePixelBuffer();  // same size: kept
    EXPECT_EQ(w->pixelBuffer.get(), remade);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(Widget, WindowResizeReachesTheReadBack) {
    CurrentWidget w;
    // setSize only requests the new size. frameWidth changes when a later pollEvents delivers the
    // framebuffer callback.
    w->setSize(240, 160);
    // Without a window manager the new size arrives on a later poll; wait
    // up to 10 s, for a busy machine.
    for (int i = 0; i < 2000 && w->frameWidth != 240; ++i) {
        w->pollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(w->frameWidth, 240);
    ASSERT_EQ(w->frameHeight, 160);
    // The drawable takes the new size after the next presented frame.
    w->swapBuffers();
    glViewport(0, 0, 240, 160);
    glClearColor(0.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    w->swapBuffers();
    EXPECT_EQ(bufferSize(w->pixelBuffer.get()), 240 * 160 * 4);
    const Rgba corner = readBackPixel(*w, 235, 155);
    EXPECT_EQ(corner.b, 255);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Both native handles are nonzero while the widget's context is current, and the current-context
// query returns the widget's handle.
TEST(Widget, NativeHandlesOfTheCurrentContext) {
    CurrentWidget w;
    EXPECT_NE(w->getGLContextHandle(), 0);
    EXPECT_NE(w->getDisplayHandle(), 0);
    EXPECT_EQ(getCurrentContextHandle(), w->getGLContextHandle());
    // With no context current there are none.
    glfwMakeContextCurrent(nullptr);
    EXPECT_EQ(getCurrentContextHandle(), 0);
    EXPECT_EQ(getCurrentDisplayHandle(), 0);
    // The context is made current again before the widget is destroyed at the end of the test.
    w->makeContextCurrent();
}

TEST(Widget, OpenGLWorkOnAThreadWithoutAContextGivesUnknownError) {
    CurrentWidget w;
    // An error text is written on the main thread first, so the empty text read on the worker
    // shows it did not carry over there.
    print_error("an earlier failure\n");
    pn_err code = PN_SUCCESS;
    std::string text = "unset";
    pn_err swapCode = PN_SUCCESS, resizeCode = PN_SUCCESS;
    // Everything is captured by reference and read only after join. The worker has no selected
    // context, so each guarded call fails with PN_ERR_UNKNOWN.
    std::thread worker([&] {
        code = plenx::guard([] {
            GLBuffer buffer = createBuffer(GL_ARRAY_BUFFER, 16, GL_DYNAMIC_DRAW);
        });
        text = getLastErrorText();
        swapCode = plenx::guard([&] { w->swapBuffers(); });
        resizeCode = plenx::guard([&] { w->resizePixelBuffers(); });
    });
    worker.join();
    EXPECT_EQ(code, PN_ERR_UNKNOWN);
    EXPECT_EQ(text, "");
    EXPECT_EQ(swapCode, PN_ERR_UNKNOWN);
    EXPECT_EQ(resizeCode, PN_ERR_UNKNOWN);
    // The widget's own thread still works.
    EXPECT_NE(w->pixelBuffer.get(), 0u);
    w->swapBuffers();
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}
