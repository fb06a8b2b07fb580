// Fonts through the C interface: creation, loading by file and by name, and
// a window's title font outliving its handle.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using plenx::test::Picture;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace {

// The file fontconfig gives for "Vera", or "" when it cannot be asked.
std::string veraFile() {
    std::string path;
    if (FILE* pipe = popen("fc-match -f '%{file}' Vera 2>/dev/null", "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), pipe)) path += buffer;
        pclose(pipe);
    }
    return std::filesystem::exists(path) ? path : std::string();
}

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pn_create_window(&window, 200, 150, "font", nullptr, true),
                  PN_SUCCESS);
    }
    void TearDown() override {
        pn_destroy_font(font);
        pn_destroy_chart(chart);
        pn_destroy_window(window);
    }

    pn_window window = nullptr;
    pn_font font = nullptr;
    pn_chart chart = nullptr;
};

}  // namespace

TEST(FontWithoutContext, NeedsAWindowFirst) {
    pn_font font = nullptr;
    EXPECT_EQ(pn_create_font(&font), PN_ERR_UNKNOWN);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(takeLastError(), "");
}

TEST_F(FontTest, CreatesAndDestroys) {
    ASSERT_EQ(pn_create_font(&font), PN_SUCCESS);
    EXPECT_NE(font, nullptr);
    EXPECT_EQ(pn_destroy_font(font), PN_SUCCESS);
    font = nullptr;
    EXPECT_EQ(pn_destroy_font(nullptr), PN_SUCCESS);
}

TEST_F(FontTest, LoadsByFileAndByName) {
    ASSERT_EQ(pn_create_font(&font), PN_SUCCESS);

    const std::string missing = tempPath("no-such-font.ttf");
    EXPECT_EQ(pn_load_font_file(font, missing.c_str()), PN_ERR_FREETYPE);
    const std::string text = takeLastError();
    EXPECT_NE(text.find("Freetype face initilization"), std::string::npos) << text;

    EXPECT_EQ(pn_load_system_font(font, "Vera"), PN_SUCCESS) << takeLastError();

    const std::string file = veraFile();
    if (file.empty()) GTEST_SKIP() << "fc-match cannot name the font file";
    EXPECT_EQ(pn_load_font_file(font, file.c_str()), PN_SUCCESS) << takeLastError();
}

// A path that is no regular file is refused with the load's own error, at
// once: FreeType would wait for ever for a writer of a pipe. Each case runs
// in a child, which a load that waits cannot outlast.
TEST_F(FontTest, PathsOfNoFileAreRefusedAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string pipe = tempPath("font-pipe.ttf");
    const std::string folder = tempPath("font-folder.ttf");
    ::mkfifo(pipe.c_str(), 0600);
    std::filesystem::create_directories(folder);
    for (const std::string& path : {pipe, folder, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_EXIT(
            {
                pn_create_font(&font);
                alarm(30);
                const pn_err code = pn_load_font_file(font, path.c_str());
                std::fprintf(stderr, "code %d\n%s", static_cast<int>(code),
                             takeLastError().c_str());
                std::fflush(stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0),
            "^code 3001\n.*Freetype face initilization\n$");
    }
}

// Names are looked up in fontconfig's configuration as it is at the time:
// the one the environment chooses, with the fonts its directories hold.
TEST_F(FontTest, SystemFontsFollowTheConfiguration) {
    namespace fs = std::filesystem;
    const std::string vera = veraFile();
    if (vera.empty()) GTEST_SKIP() << "fc-match cannot name the font file";
    const fs::path dir = tempPath("font-dir");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string conf = tempPath("font-dir.conf");
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>"
                        << dir.string() << "</dir></fontconfig>\n";

    ASSERT_EQ(pn_create_font(&font), PN_SUCCESS);
    ASSERT_EQ(pn_load_system_font(font, "Vera"), PN_SUCCESS) << takeLastError();
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    EXPECT_EQ(pn_load_system_font(font, "Vera"), PN_ERR_FREETYPE);  // no font there
    takeLastError();

    // A font installed there. Fontconfig sees a directory change by its
    // time in whole seconds: the copy waits for the next second.
    const std::time_t read = std::time(nullptr);
    while (std::time(nullptr) == read)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::copy_file(vera, dir / "Vera.ttf");
    EXPECT_EQ(pn_load_system_font(font, "Vera"), PN_SUCCESS) << takeLastError();
    unsetenv("FONTCONFIG_FILE");
    fs::remove_all(dir);
    std::remove(conf.c_str());
}

// The window's title font is the one set last, kept alive by the window
// after its handle is gone; an empty font draws no titles.
TEST_F(FontTest, WindowKeepsItsTitleFont) {
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    struct Case {
        const char* what;
        bool load;
        bool titleInk;
    };
    for (const Case c : {Case{"empty font", false, false},
                         Case{"Vera, handle destroyed", true, true}}) {
        pn_font titles = nullptr;
        ASSERT_EQ(pn_create_font(&titles), PN_SUCCESS);
        if (c.load) {
            ASSERT_EQ(pn_load_system_font(titles, "Vera"), PN_SUCCESS);
        }
        EXPECT_EQ(pn_set_window_font(window, titles), PN_SUCCESS);
        EXPECT_EQ(pn_destroy_font(titles), PN_SUCCESS);

        ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);
        EXPECT_EQ(pn_draw_chart_to_cell(window, 0, 0, chart, "Title"), PN_SUCCESS);
        ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
        const std::string path = tempPath("title.png");
        ASSERT_EQ(pn_save_window_framebuffer(path.c_str(), window), PN_SUCCESS);
        const Picture frame = Picture::load(path);
        // The title band: the top tenth of the cell, above the chart.
        EXPECT_EQ(frame.ink(0, 0, 200, 14) > 10, c.titleInk) << c.what;
    }
}
