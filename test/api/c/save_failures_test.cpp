// Saves that fail while writing (a full device or file system, the
// file-size limit), that lack a descriptor, or whose path is long: the save
// reports 7003 and the file that was there stays byte for byte, with
// nothing left beside it; a path the system opens is saved as a short one.
// Cases that could end the process, or that change its limits or mounts,
// run in a child (a death test re-executing this binary).

#include <support/capi.hpp>
#include <support/picture.hpp>
#include <support/save.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using plenx::test::canMountPrivately;
using plenx::test::contents;
using plenx::test::entries;
using plenx::test::mountPrivately;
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

    // Saves over `path` and tells in lines what a caller sees: the code and
    // the text of the error, whether the old file and the folder are as
    // they were, and whether the reason printed is `reason`. Limits set by
    // `limit` hold for the save alone: the checks after it open files.
    std::string refusedSave(const std::string& path, const std::string& reason,
                            const std::function<void()>& limit = [] {},
                            const std::function<void()>& unlimit = [] {}) {
        const fs::path directory = fs::path(path).parent_path();
        const std::string old = contents(path);
        const auto before = entries(directory);
        testing::internal::CaptureStdout();
        limit();
        const pn_err code = pn_save_window_framebuffer(path.c_str(), window);
        unlimit();
        const std::string out = testing::internal::GetCapturedStdout();
        const bool kept = contents(path) == old && !old.empty();
        const bool printed = out.find(path + ": " + reason) != std::string::npos;
        return "code " + std::to_string(code) + "\n" + takeLastError() +
               "old file " + (kept ? "kept" : "changed") + "\ndirectory " +
               (entries(directory) == before ? "as before" : "changed") +
               "\nreason " + (printed ? "printed" : out) + "\n";
    }
};

// What refusedSave tells of a save refused with 7003 that kept everything.
const char* const REFUSED_AND_KEPT =
    "^code 7003\n.*FreeImage Save Failed\nold file kept\ndirectory as before\n"
    "reason printed\n$";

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

// An old file on a small file system that has no inode, or no block, left
// for the new picture: 7003 and the old file as it was, with nothing left
// beside it. The file system is mounted in a mount namespace of the child's
// own, which ends with it.
TEST_F(SaveFailures, FullFileSystemKeepsTheOldFile) {
    const std::string where = tempPath("full-fs");
    if (!canMountPrivately(where)) GTEST_SKIP() << "needs root and mount";
    struct Case {
        const char* what;
        bool inodes;  // fill the inodes, or else the blocks
    };
    const Case cases[] = {{"no inode left", true}, {"no block left", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                if (!mountPrivately(where, "size=64k,nr_inodes=16")) {
                    std::fprintf(stderr, "cannot mount: %s\n", std::strerror(errno));
                    _exit(1);
                }
                const std::string path = where + "/frame.png";
                presentWhite();
                pn_save_window_framebuffer(path.c_str(), window);
                // Files until no name can be made, or one file until no
                // byte can be written.
                for (int i = 0; c.inodes; ++i) {
                    const int fd = ::open((where + "/fill" + std::to_string(i)).c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL, 0644);
                    if (fd < 0) break;
                    ::close(fd);
                }
                if (!c.inodes) {
                    std::ofstream fill(where + "/fill", std::ios::binary);
                    const std::string block(4096, 'f');
                    while (fill.write(block.data(), block.size()).flush()) {
                    }
                }
                presentChart();
                const std::string report = refusedSave(path, std::strerror(ENOSPC));
                std::fprintf(stderr, "%s", report.c_str());
                std::fflush(stderr);
                ::umount2(where.c_str(), MNT_DETACH);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), REFUSED_AND_KEPT);
    }
}

// Descriptors for the target alone, or for the target and its folder: the
// new file cannot be made, and the old file, which a write of the new
// picture would cut short at the file-size limit, is left as it was.
TEST_F(SaveFailures, DescriptorLimitKeepsTheOldFile) {
    for (const int free : {1, 2}) {
        SCOPED_TRACE(free);
#if defined(__SANITIZE_ADDRESS__)
        // Sanitized, the refusal of the first case cannot be thrown: a type
        // check of UndefinedBehaviorSanitizer that misses its cache reads
        // the object through a pipe of its own, two descriptors where one is
        // free, and takes the sound error for a broken one. The plain build
        // runs it.
        if (free == 1) continue;
#endif
        // Named here, so that this process removes it at exit.
        const fs::path directory = tempPath("descriptors-" + std::to_string(free));
        EXPECT_EXIT(
            {
                fs::remove_all(directory);
                fs::create_directories(directory);
                const std::string path = (directory / "frame.png").string();
                presentWhite();
                pn_save_window_framebuffer(path.c_str(), window);
                presentChart();

                std::signal(SIGXFSZ, SIG_IGN);
                rlimit size;
                size.rlim_cur = size.rlim_max = 4096;
                setrlimit(RLIMIT_FSIZE, &size);
                rlimit files;
                getrlimit(RLIMIT_NOFILE, &files);
                const rlim_t all = files.rlim_cur;
                const std::string report = refusedSave(
                    path, std::strerror(EMFILE),
                    [&] {
                        // The lowest limit under which `free` descriptors
                        // are free.
                        files.rlim_cur = 0;
                        for (int fd = 0, left = free; left > 0; ++fd) {
                            if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) --left;
                            files.rlim_cur = static_cast<rlim_t>(fd) + 1;
                        }
                        setrlimit(RLIMIT_NOFILE, &files);
                    },
                    [&] {
                        files.rlim_cur = all;
                        setrlimit(RLIMIT_NOFILE, &files);
                    });
                std::fprintf(stderr, "%s", report.c_str());
                std::fflush(stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), REFUSED_AND_KEPT);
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

// A path a few characters short of the system's limit is saved as a short
// one: a new file is made, and an existing one replaced whole by a new file
// (another inode), with nothing left beside it.
TEST_F(SaveFailures, PathsNearTheLimitAreSavedAsShortOnes) {
    const fs::path base = tempPath("near-limit");
    fs::remove_all(base);
    const std::string name = "frame.png";
    // The longest path open takes is PATH_MAX - 1 characters; this one is 4
    // short of it, too short for a longer name in the same folder.
    const size_t length = PATH_MAX - 1 - 4;
    std::string deep = (base / "long").string();
    for (size_t left = length - deep.size() - 1 - name.size(); left > 0;
         left = length - deep.size() - 1 - name.size()) {
        // Folders of 200 characters and a last one of at least one.
        const size_t folder =
            left <= 201 ? left - 1 : std::min<size_t>(200, left - 3);
        deep += "/" + std::string(folder, 'd');
    }
    const std::string longPath = deep + "/" + name;
    ASSERT_EQ(longPath.size(), length);

    // The frames saved to short paths, to compare with.
    presentWhite();
    const std::string white = tempPath("near-limit-white.png");
    ASSERT_EQ(pn_save_window_framebuffer(white.c_str(), window), PN_SUCCESS);
    presentChart();
    const std::string chart = tempPath("near-limit-chart.png");
    ASSERT_EQ(pn_save_window_framebuffer(chart.c_str(), window), PN_SUCCESS);
    ASSERT_GT(Picture::load(chart).ink(0, 0, 200, 150), 100);

    // What a caller sees of a new file and of one saved over, in words.
    auto saves = [&](const fs::path& directory) {
        fs::create_directories(directory);
        const std::string path = (directory / name).string();
        auto saved = [&](const std::string& frame) {
            const pn_err code = pn_save_window_framebuffer(path.c_str(), window);
            return "code " + std::to_string(code) +
                   (code == PN_SUCCESS ? std::string() : " " + takeLastError()) +
                   (contents(path) == contents(frame) ? ", the frame"
                                                      : ", other bytes");
        };
        presentWhite();
        std::string seen = "new file: " + saved(white) + "\n";
        struct stat before = {};
        ::stat(path.c_str(), &before);
        presentChart();
        seen += "saved over: " + saved(chart);
        struct stat after = {};
        ::stat(path.c_str(), &after);
        seen += after.st_ino != before.st_ino ? ", replaced whole\n"
                                              : ", written in place\n";
        for (const std::string& entry : entries(directory)) seen += entry + "\n";
        return seen;
    };
    const std::string expected =
        "new file: code 0, the frame\n"
        "saved over: code 0, the frame, replaced whole\n"
        "frame.png\n";
    EXPECT_EQ(saves(base / "short"), expected);
    EXPECT_EQ(saves(deep), expected);
    fs::remove_all(base);
}
