// Where a save writes other than a new file in a folder of the caller's:
// pipes (written while read, never waited for), links (written through),
// files with other names or of other users (kept with their names, owner
// and group), files and folders an unprivileged caller may or may not
// write, and the flush to the disk before a new file takes the old one's
// place. Cases that could hang, and those of an unprivileged caller, run
// in a child process (a death test re-executing this binary).

#include <support/capi.hpp>
#include <support/picture.hpp>
#include <support/save.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using plenx::test::contents;
using plenx::test::entries;
using plenx::test::Picture;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace fs = std::filesystem;

namespace {

// The files this process flushed to the disk, by device and inode, and for
// each folder flushed, the inode its entry "frame.png" named then.
std::mutex& syncedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::set<std::pair<dev_t, ino_t>>& syncedFiles() {
    static std::set<std::pair<dev_t, ino_t>> files;
    return files;
}
std::map<std::pair<dev_t, ino_t>, ino_t>& syncedFolders() {
    static std::map<std::pair<dev_t, ino_t>, ino_t> folders;
    return folders;
}
// Whether the flush of a folder fails, as on a disk that fails its writes.
std::atomic<bool> failFolderSync{false};

}  // namespace

// The library's calls of fsync end here: a definition in the executable
// comes before the C library's, also for the shared library. It records
// the file, then flushes it.
extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
    struct stat info;
    if (::fstat(fd, &info) == 0) {
        std::lock_guard<std::mutex> lock(syncedMutex());
        syncedFiles().insert({info.st_dev, info.st_ino});
        struct stat named;
        if (S_ISDIR(info.st_mode)) {
            const bool held =
                ::fstatat(fd, "frame.png", &named, AT_SYMLINK_NOFOLLOW) == 0;
            syncedFolders()[{info.st_dev, info.st_ino}] = held ? named.st_ino : 0;
            if (failFolderSync) {
                errno = EIO;
                return -1;
            }
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct stat statOf(const std::string& path) {
    struct stat info = {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// A file that is no picture, larger than any frame saved here: what is
// written over it in place must not keep its tail.
const std::string OLD_FILE(100000, 'o');

// What a file holds, in words: the frame, the old file or something else.
std::string heldBy(const std::string& path, const std::string& frame) {
    const std::string bytes = contents(path);
    if (!frame.empty() && bytes == frame) return "the frame";
    if (bytes == OLD_FILE) return "the old file";
    return std::to_string(bytes.size()) + " other bytes";
}

// The unprivileged user the permission cases run as.
struct Nobody {
    uid_t uid = 0;
    gid_t gid = 0;
    bool found = false;
};

Nobody nobody() {
    Nobody user;
    if (const passwd* entry = ::getpwnam("nobody")) {
        user.uid = entry->pw_uid;
        user.gid = entry->pw_gid;
        user.found = user.uid != 0;
    }
    return user;
}

class SaveTargets : public plenx::test::SaveFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SaveFixture::SetUp());
        ASSERT_EQ(pn_draw_chart(window, chart), PN_SUCCESS);
    }

    pn_err save(const std::string& path) {
        const pn_err code = pn_save_window_framebuffer(path.c_str(), window);
        takeLastError();
        return code;
    }

    // The bytes of the presented frame saved to a new file of its own.
    std::string reference(const std::string& name) {
        const std::string path = tempPath(name);
        EXPECT_EQ(save(path), PN_SUCCESS);
        return contents(path);
    }

    // A fresh folder for one case.
    static fs::path folder(const std::string& name) {
        const fs::path directory = tempPath(name);
        fs::remove_all(directory);
        fs::create_directories(directory);
        return directory;
    }
};

}  // namespace

// A pipe with a reader takes the picture as a file would; one without a
// reader is refused at once, and stays a pipe.
TEST_F(SaveTargets, PipesAreWrittenWhileReadAndNeverWaitedFor) {
    struct Case {
        const char* name;
        bool read;
        const char* report;
    };
    const Case cases[] = {
        {"read.png", true, "^code 0\nreceived what a file holds\n$"},
        {"read.bmp", true, "^code 0\nreceived what a file holds\n$"},
        {"out.png", false, "^code 7003\n.*FreeImage Save Failed\nstill a pipe\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path directory = tempPath(std::string("pipe-") + c.name);
        EXPECT_EXIT(
            {
                fs::remove_all(directory);
                fs::create_directories(directory);
                const std::string pipe = (directory / c.name).string();
                const std::string file = reference(std::string("file-") + c.name);
                ::mkfifo(pipe.c_str(), 0600);
                alarm(30);  // a save that waits is ended here
                std::string received;
                std::thread reader;
                if (c.read) {
                    const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
                    reader = std::thread([fd, &received] {
                        pollfd writer = {fd, POLLIN, 0};
                        ::poll(&writer, 1, -1);  // until the save opens it
                        ::fcntl(fd, F_SETFL, 0);
                        char buffer[4096];
                        ssize_t n = 0;
                        while ((n = ::read(fd, buffer, sizeof(buffer))) > 0)
                            received.append(buffer, static_cast<size_t>(n));
                        ::close(fd);
                    });
                }
                const pn_err code = pn_save_window_framebuffer(pipe.c_str(), window);
                std::fprintf(stderr, "code %d\n", static_cast<int>(code));
                if (c.read) {
                    reader.join();
                    std::fprintf(stderr, "received %s\n",
                                 received == file ? "what a file holds" : "other bytes");
                } else {
                    std::fprintf(stderr, "%sstill %s\n", takeLastError().c_str(),
                                 fs::is_fifo(pipe) ? "a pipe" : "something else");
                }
                std::fflush(stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), c.report);
    }
}

// A link is written through, also one that names no file yet: the file it
// names is made, and the link stays as it was.
TEST_F(SaveTargets, LinksAreWrittenThroughAlsoToFilesNotMadeYet) {
    const std::string frame = reference("links.png");
    struct Link {
        const char* name;
        const char* target;
    };
    struct Case {
        const char* what;
        std::vector<Link> links;  // the first is saved to
        const char* made;         // the file that gets the picture
    };
    const Case cases[] = {
        {"a link to no file", {{"dangling.png", "made.png"}}, "made.png"},
        {"a chain through another folder",
         {{"chain.png", "links/next.png"}, {"links/next.png", "../chained.png"}},
         "chained.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path directory = folder("links");
        fs::create_directories(directory / "links");
        for (const Link& link : c.links)
            fs::create_symlink(link.target, directory / link.name);

        EXPECT_EQ(save((directory / c.links[0].name).string()), PN_SUCCESS);
        for (const Link& link : c.links) {
            std::error_code notALink;
            EXPECT_EQ(fs::read_symlink(directory / link.name, notALink).string(),
                      link.target)
                << link.name << ": " << notALink.message();
        }
        EXPECT_EQ(heldBy((directory / c.made).string(), frame), "the frame");
    }
}

// A file with two names is written in place: both names see the new frame.
TEST_F(SaveTargets, HardLinkedFileKeepsItsNames) {
    const std::string frame = reference("hard.png");
    const fs::path directory = folder("hard");
    const std::string saved = (directory / "saved.png").string();
    const std::string other = (directory / "other.png").string();
    writeBytes(saved, OLD_FILE);
    fs::create_hard_link(saved, other);

    ASSERT_EQ(save(saved), PN_SUCCESS);
    EXPECT_EQ(statOf(saved).st_ino, statOf(other).st_ino);
    EXPECT_EQ(statOf(saved).st_nlink, 2u);
    EXPECT_EQ(heldBy(saved, frame), "the frame");
    EXPECT_EQ(heldBy(other, frame), "the frame");
    EXPECT_EQ(entries(directory), (std::vector<std::string>{"other.png", "saved.png"}));
}

// A file whose name no longer leads to it (its folder was covered by a
// mount since it was opened), saved through its descriptor's name in /proc:
// no new file can take its place, and it is written in place; the file
// that now has its name is left alone. In a child, whose mount namespace
// of its own ends with it.
TEST_F(SaveTargets, FileWhoseNameLeadsElsewhereIsWrittenInPlace) {
    const fs::path directory = folder("covered");
    if (!plenx::test::canMountPrivately(directory.string()))
        GTEST_SKIP() << "needs root and mount";
    // The old file is a picture: the name in /proc tells no format.
    const std::string old = reference("covered-old.png");
    ASSERT_EQ(pn_set_chart_axes_titles(chart, "another x", "another y", nullptr),
              PN_SUCCESS);
    ASSERT_EQ(pn_draw_chart(window, chart), PN_SUCCESS);
    const std::string frame = reference("covered.png");
    EXPECT_EXIT(
        {
            const std::string path = (directory / "frame.png").string();
            writeBytes(path, old);
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || !plenx::test::mountPrivately(directory.string(), "size=1m"))
                _exit(1);
            writeBytes(path, "covering");
            const std::string name = "/proc/self/fd/" + std::to_string(fd);
            const pn_err code = save(name);
            std::fprintf(stderr, "code %d\nopened file: %s\nnamed file: %s\n",
                         static_cast<int>(code), heldBy(name, frame).c_str(),
                         contents(path).c_str());
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^code 0\nopened file: the frame\nnamed file: covering\n$");
}

// A root save of another user's file leaves it that user's, with its group
// and mode.
TEST_F(SaveTargets, RootSaveKeepsTheOwnerAndGroup) {
    const Nobody user = nobody();
    if (::geteuid() != 0 || !user.found) GTEST_SKIP() << "needs root and nobody";
    const std::string frame = reference("owned.png");
    const fs::path directory = folder("owned");
    const std::string path = (directory / "theirs.png").string();
    writeBytes(path, OLD_FILE);
    ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    ASSERT_EQ(save(path), PN_SUCCESS);
    const struct stat info = statOf(path);
    EXPECT_EQ(info.st_uid, user.uid);
    EXPECT_EQ(info.st_gid, user.gid);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(heldBy(path, frame), "the frame");
}

// The file that ends at the path was flushed to the disk before the save
// returned, whether it is new or replaced an old one.
TEST_F(SaveTargets, SavedFilesAreFlushedToTheDisk) {
    const fs::path directory = folder("synced");
    const std::string path = (directory / "frame.png").string();
    for (const char* what : {"new file", "over an old one"}) {
        SCOPED_TRACE(what);
        {
            std::lock_guard<std::mutex> lock(syncedMutex());
            syncedFiles().clear();
        }
        ASSERT_EQ(save(path), PN_SUCCESS);
        const struct stat info = statOf(path);
        std::lock_guard<std::mutex> lock(syncedMutex());
        EXPECT_EQ(syncedFiles().count({info.st_dev, info.st_ino}), 1u);
    }
}

// A new name is flushed to the disk with its folder once it names the new
// file, whether the file is new or replaced an old one. Where the folder's
// flush fails, the new picture is in place all the same: the save succeeds
// and prints the reason.
TEST_F(SaveTargets, NewNamesAreFlushedWithTheirFolder) {
    const std::string frame = reference("named.png");
    struct Case {
        const char* what;
        bool old;
        bool failing;
        const char* printed;
    };
    const Case cases[] = {
        {"new file", false, false, ""},
        {"over an old one", true, false, ""},
        {"over an old one, the folder's flush failing", true, true,
         "cannot flush the folder of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path directory = folder("named");
        const std::string path = (directory / "frame.png").string();
        if (c.old) writeBytes(path, OLD_FILE);
        {
            std::lock_guard<std::mutex> lock(syncedMutex());
            syncedFolders().clear();
        }
        failFolderSync = c.failing;
        testing::internal::CaptureStdout();
        const pn_err code = save(path);
        const std::string out = testing::internal::GetCapturedStdout();
        failFolderSync = false;
        EXPECT_EQ(code, PN_SUCCESS);
        EXPECT_EQ(heldBy(path, frame), "the frame");
        EXPECT_EQ(entries(directory), std::vector<std::string>{"frame.png"});
        const struct stat info = statOf(directory.string());
        {
            std::lock_guard<std::mutex> lock(syncedMutex());
            const auto synced = syncedFolders().find({info.st_dev, info.st_ino});
            ASSERT_NE(synced, syncedFolders().end()) << "the folder was not flushed";
            EXPECT_EQ(synced->second, statOf(path).st_ino)
                << "flushed before the rename";
        }
        if (*c.printed) {
            EXPECT_NE(out.find(c.printed + path + ": " + std::strerror(EIO)),
                      std::string::npos)
                << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
}

// An unprivileged caller writes every file it may write, also in a folder
// it may not write, and no file it may not write: such a file is left as
// it was. Folders and files are made by root, then the child becomes
// nobody and saves.
TEST_F(SaveTargets, UnprivilegedCallersWriteWhatTheyMayWrite) {
    const Nobody user = nobody();
    if (::geteuid() != 0 || !user.found) GTEST_SKIP() << "needs root and nobody";
    struct Case {
        const char* what;
        bool folderTheirs;
        mode_t folderMode;
        bool fileTheirs;
        mode_t fileMode;
        pn_err code;
        const char* file;  // "same file" when written in place
    };
    const Case cases[] = {
        {"own file in own folder", true, 0755, true, 0644, PN_SUCCESS, "new file"},
        {"own file in a folder not theirs", false, 0755, true, 0644, PN_SUCCESS,
         "same file"},
        {"another's writable file in a sticky folder", false, 01777, false, 0666,
         PN_SUCCESS, "same file"},
        {"own file in a folder it may write but not list", false, 0733, true, 0644,
         PN_SUCCESS, "new file"},
        {"own read-only file", true, 0755, true, 0444,
         PN_ERR_FREEIMAGE_SAVE_FAILED, "same file"},
        {"another's file in own folder", true, 0755, false, 0644,
         PN_ERR_FREEIMAGE_SAVE_FAILED, "same file"},
    };
    const size_t count = sizeof(cases) / sizeof(cases[0]);
    // nobody must reach the folders: every folder above them is searchable.
    const fs::path base = tempPath("unprivileged");
    fs::permissions(base.parent_path(), fs::perms::others_exec, fs::perm_options::add);
    auto caseFolder = [&](size_t i) { return base / std::to_string(i); };
    const std::string referencePath = tempPath("unprivileged.png");

    std::string expected = "^";
    for (const Case& c : cases)
        expected += std::string(c.what) + ": code " + std::to_string(c.code) + ", " +
                    c.file + "\n";
    EXPECT_EXIT(
        {
            fs::remove_all(base);
            fs::create_directory(base);
            fs::permissions(base, fs::perms(0755));
            std::vector<ino_t> before;
            for (size_t i = 0; i < count; ++i) {
                const Case& c = cases[i];
                const fs::path directory = caseFolder(i);
                fs::create_directory(directory);
                const std::string path = (directory / "frame.png").string();
                writeBytes(path, OLD_FILE);
                before.push_back(statOf(path).st_ino);
                ::chown(path.c_str(), c.fileTheirs ? user.uid : 0,
                        c.fileTheirs ? user.gid : 0);
                ::chmod(path.c_str(), c.fileMode);
                ::chown(directory.c_str(), c.folderTheirs ? user.uid : 0,
                        c.folderTheirs ? user.gid : 0);
                ::chmod(directory.c_str(), c.folderMode);
            }
            save(referencePath);
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 ||
                ::setuid(user.uid) != 0) {
                std::fprintf(stderr, "cannot become nobody\n");
                _exit(1);
            }
            for (size_t i = 0; i < count; ++i) {
                const std::string path = (caseFolder(i) / "frame.png").string();
                const pn_err code = save(path);
                std::fprintf(stderr, "%s: code %d, %s\n", cases[i].what,
                             static_cast<int>(code),
                             statOf(path).st_ino == before[i] ? "same file"
                                                              : "new file");
            }
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), expected + "$");

    // What the child left, seen by root.
    const std::string frame = contents(referencePath);
    ASSERT_FALSE(frame.empty());
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string path = (caseFolder(i) / "frame.png").string();
        const struct stat info = statOf(path);
        EXPECT_EQ(heldBy(path, frame),
                  c.code == PN_SUCCESS ? "the frame" : "the old file");
        EXPECT_EQ(info.st_uid, c.fileTheirs ? user.uid : 0u);
        EXPECT_EQ(info.st_mode & 07777, c.fileMode);
        EXPECT_EQ(entries(caseFolder(i)), std::vector<std::string>{"frame.png"});
    }
}
