#pragma once

// Pieces the save tests share: the bytes of a file, the names in a folder,
// whether a file system may be mounted, and a window with a chart whose
// frames they save.

#include <plenx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plenx {
namespace test {

/// The bytes of a file ("" when it cannot be read).
inline std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Names in a directory, sorted: to see that a save left nothing behind.
inline std::vector<std::string> entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Mounts a small file system of memory (tmpfs, with `options`) on
/// `where`, in a mount namespace of the calling process's own: the mount
/// ends with the process, and nothing else sees it. For children only.
inline bool mountPrivately(const std::string& where, const char* options) {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
}

/// Whether this process may mount a file system privately on `where`
/// (made if missing): asked of a child, which leaves nothing mounted.
inline bool canMountPrivately(const std::string& where) {
    if (::geteuid() != 0) return false;
    std::filesystem::create_directories(where);
    const pid_t child = ::fork();
    if (child == 0) _exit(mountPrivately(where, "size=64k") ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A hidden window of 200 x 150 and a 2D chart. Death tests start this
/// binary again for their statement (threadsafe), so that the child makes
/// a window of its own.
class SaveFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_EQ(pn_create_window(&window, 200, 150, "save", nullptr, true),
                  PN_SUCCESS);
        ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    }
    void TearDown() override {
        pn_destroy_chart(chart);
        pn_destroy_window(window);
    }

    pn_window window = nullptr;
    pn_chart chart = nullptr;
};

}  // namespace test
}  // namespace plenx
