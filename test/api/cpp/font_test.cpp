// plenx::Font: copies and assignments share one loaded font, and a window
// keeps the font it was given after every object of it is gone.

#include <support/cppapi.hpp>
#include <support/picture.hpp>

#include <plenx.hpp>

#include <gtest/gtest.h>

#include <string>

using plenx::test::Picture;

namespace {

class CppFontTest : public ::testing::Test {
  protected:
    CppFontTest() : window(200, 150, "font", NULL, true), chart(PN_CHART_2D) {}

    // Ink in the title band of a one-cell grid drawn with the window's font:
    // the top tenth of the cell, above the chart.
    int titleInk() {
        window.grid(1, 1);
        window.draw(0, 0, chart, "Title");
        window.swapBuffers();
        return plenx::test::savedFrame(window).ink(0, 0, 200, 14);
    }

    plenx::Window window;
    plenx::Chart chart;
};

}  // namespace

TEST_F(CppFontTest, CopiesAndAssignmentsShareTheLoadedFont) {
    struct Case {
        const char* what;
        bool drawsTitles;
        void (*give)(plenx::Window&);
    };
    const Case cases[] = {
        {"an empty font", false,
         [](plenx::Window& w) {
             plenx::Font empty;
             w.setFont(&empty);
         }},
        // Loaded through the copy, set through the original.
        {"the original of a loaded copy", true,
         [](plenx::Window& w) {
             plenx::Font original;
             plenx::Font copy(original);
             copy.loadSystemFont("Vera");
             w.setFont(&original);
         }},
        // Assigned a loaded font that is gone before the window draws.
        {"assigned a loaded font", true,
         [](plenx::Window& w) {
             plenx::Font assigned;
             {
                 plenx::Font loaded;
                 loaded.loadSystemFont("Vera");
                 assigned = loaded;
             }
             w.setFont(&assigned);
         }},
        // Assigned to itself: still the empty font it was.
        {"an empty font assigned to itself", false,
         [](plenx::Window& w) {
             plenx::Font empty;
             plenx::Font& same = empty;
             const pn_font before = empty.get();
             empty = same;
             EXPECT_EQ(empty.get(), before);
             w.setFont(&empty);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.give(window);
        EXPECT_EQ(titleInk() > 10, c.drawsTitles);
    }
}

// A window takes a font only from its own share group: one made in a
// window that shares nothing with it is refused with 1003, and the window
// goes on drawing its titles with the font it had.
TEST_F(CppFontTest, FontOfAnotherShareGroupIsRefused) {
    plenx::Window stranger(200, 150, "stranger", NULL, true);  // current
    plenx::Font foreign;
    foreign.loadSystemFont("Vera");
    window.makeCurrent();
    try {
        window.setFont(&foreign);
        ADD_FAILURE() << "nothing thrown";
    } catch (const plenx::Error& e) {
        EXPECT_EQ(e.code(), PN_ERR_INVALID_ARGUMENT);
        const std::string text = e.what();
        EXPECT_NE(text.find("Expected : made in a window that shares objects "
                            "with this one\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\nIn function void plenx::Window::setFont("
                            "plenx::Font *)\n"),
                  std::string::npos)
            << text;
    }
    EXPECT_GT(titleInk(), 10);
}
