// Saves that fail while writing (a full device, the file-size limit) or
// whose path is long: the save reports 7003 and the file that was there
// stays byte for byte, with nothing left beside it. Cases that could end
// the process run in a child (a death test re-executing this binary).

#include <support/capi.hpp>
#include <support/picture.hpp>
#include <support/save.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using plenx::test::contents;
using plenx::test::entries;
using plenx::test::near;
using plenx::test::Picture;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace fs = std::filesystem;

namespace {

class SaveFailures : public plenx::test::SaveFixture {
  protected:
    // A frame with a chart (a file of some size), or a white one.
    void presentChart() { ASSERT_EQ(pn_draw_chart(window, chart), PN_SUCCESS); }
    void presentWhite() {
        ASSERT_EQ(pn_setup_window_grid(1, 1, window), PN_SUCCESS);
        ASSERT_EQ(pn_swap_window_buffers(window), PN_SUCCESS);
    }
};

}  // namespace

// The file-size limit is reached while the new frame is written over an
// existing file: 7003, and the old file is as it was.
TEST_F(SaveFailures, FileSizeLimitKeepsTheOldFile) {
    for (const std::string name : {"limited.png", "limited.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(
            {
                const fs::path directory = tempPath("limited");
                fs::create_directories(directory);
                const std::string path = (directory / name).string();
                presentChart();
                pn_save_window_framebuffer(path.c_str(), window);
                const std::string old = contents(path);
                const auto before = entries(directory);

                pn_set_chart_axes_titles(chart, "another x", "another y", nullptr);
                presentChart();
                // Writes past half the old file's size fail (EFBIG, no
                // signal).
                std::signal(SIGXFSZ, SIG_IGN);
                const rlim_t half = old.size() / 2;
                rlimit limit;
                limit.rlim_cur = limit.rlim_max = half;
                setrlimit(RLIMIT_FSIZE, &limit);
                const pn_err code = pn_save_window_framebuffer(path.c_str(), window);
                std::fprintf(stderr, "code %d\n%s", static_cast<int>(code),
                             takeLastError().c_str());
                std::fprintf(stderr, "old file %s\n",
                             contents(path) == old && !old.empty() ? "kept"
                                                                   : "changed");
                std::fprintf(stderr, "directory %s\n",
                             entries(directory) == before ? "as before" : "changed");
                std::fflush(stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0),
            "code 7003\n.*FreeImage Save Failed\nold file kept\ndirectory as before\n$");
    }
}

// A target on a device that is always full: 7003 for both formats.
TEST_F(SaveFailures, FullDeviceIsAFailedSave) {
    presentChart();
    for (const std::string name : {"full.png", "full.bmp"}) {
        const std::string link = tempPath(name);
        fs::create_symlink("/dev/full", link);
        testing::internal::CaptureStdout();
        const pn_err code = pn_save_window_framebuffer(link.c_str(), window);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, PN_ERR_FREEIMAGE_SAVE_FAILED) << name;
        EXPECT_NE(takeLastError().find("FreeImage Save Failed"), std::string::npos)
            << name;
        EXPECT_NE(out.find("/dev/full"), std::string::npos) << out;
        EXPECT_TRUE(fs::is_symlink(link)) << name;
    }
}

// A path through a link saves into the file the link names; the link stays.
TEST_F(SaveFailures, LinkedTargetIsWrittenThroughTheLink) {
    presentWhite();
    const std::string file = tempPath("linked-target.png");
    const std::string link = tempPath("link.png");
    ASSERT_EQ(pn_save_window_framebuffer(file.c_str(), window), PN_SUCCESS);
    fs::create_symlink(file, link);
    presentChart();
    ASSERT_EQ(pn_save_window_framebuffer(link.c_str(), window), PN_SUCCESS)
        << takeLastError();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_GT(Picture::load(file).ink(0, 0, 200, 150), 100) << "the chart";
}

// Long paths never reach the image library: one that cannot be opened is
// refused with 7003 and the message names it whole; one that can be
// opened is saved.
TEST_F(SaveFailures, LongPathsAreSavedOrRefusedWhole) {
    presentWhite();
    for (const size_t length : {480u, 600u, 5000u}) {
        SCOPED_TRACE(length);
        const std::string directory = tempPath("missing");
        std::string path = directory + "/" + std::string(length, 'a');
        path.replace(path.size() - 4, 4, ".png");
        EXPECT_EXIT(
            {
                testing::internal::CaptureStdout();
                const pn_err code = pn_save_window_framebuffer(path.c_str(), window);
                const std::string out = testing::internal::GetCapturedStdout();
                std::fprintf(stderr, "code %d\nnamed %s\n", static_cast<int>(code),
                             out.find(path) != std::string::npos ? "whole" : "not");
                std::fflush(stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), "code 7003\nnamed whole\n$");
    }

    // 600 characters through directories of 200.
    fs::path deep = tempPath("deep");
    for (const char c : {'a', 'b'}) deep /= std::string(200, c);
    fs::create_directories(deep);
    const std::string path = (deep / (std::string(196, 'c') + ".png")).string();
    ASSERT_GE(path.size(), 600u);
    EXPECT_EQ(pn_save_window_framebuffer(path.c_str(), window), PN_SUCCESS)
        << takeLastError();
    EXPECT_EQ(Picture::load(path).width(), 200);
}
