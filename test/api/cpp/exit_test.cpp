// Objects released after main returns: windows, charts, renderables and
// fonts of static storage, and handles destroyed by an exit handler. Each
// case runs the program released_at_exit in a child process of its own
// (sanitized in the sanitized build): it exits with 0, prints what it did,
// and neither crashes nor draws a sanitizer report.

#include <support/cppapi.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using plenx::test::tempPath;

namespace {

struct ExitCase {
    const char* name;     // the case of the program
    const char* printed;  // what it prints, in order
};

std::ostream& operator<<(std::ostream& os, const ExitCase& c) { return os << c.name; }

const ExitCase EXIT_CASES[] = {
    {"global window", "main done\nexit done\n"},
    {"static unique_ptr", "main done\nexit done\n"},
    {"exit handler", "main done\nreleased\nexit done\n"},
    {"every class, window released first", "main done\nexit done\n"},
    {"every class, window released last", "main done\nexit done\n"},
    {"C handles",
     "main done\nsave 0\nsave 7001\ntext taken\ndestroy plot 0\ndestroy image 0\n"
     "destroy window 0\ndestroy chart 0\ndestroy font 0\nexit done\n"},
    {"window released on another thread first", "main done\nexit done\n"},
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the program with the case, writing its files into this test's
// temporary folder; its standard output and error go to `out`. Returns the
// wait status, or -1 when it had to be killed after 90 seconds.
int runCase(const char* name, const std::string& out) {
    const std::string folder = tempPath("");
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("PLENX_EXIT_CASE", name, 1);
        setenv("TMPDIR", folder.c_str(), 1);
        // Freed memory is overwritten, so that a plain build reading it
        // fails too (the sanitizers ignore this).
        setenv("MALLOC_PERTURB_", "165", 1);
        execl(PLENX_RELEASED_AT_EXIT, PLENX_RELEASED_AT_EXIT,
              static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

class ReleasedAtExit : public ::testing::TestWithParam<ExitCase> {};

}  // namespace

TEST_P(ReleasedAtExit, ExitsCleanly) {
    const ExitCase& c = GetParam();
    const std::string out = tempPath("released-at-exit.out");
    const int status = runCase(c.name, out);
    const std::string printed = readFile(out);
    ASSERT_NE(status, -1) << "still running after 90 seconds\n" << printed;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n"
                                   << printed;
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
    // What the program printed itself comes in order; what the sanitizers
    // or the C library would print about memory does not come at all.
    std::string own;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (line == "main done" || line == "exit done" || line == "released" ||
            line.rfind("save ", 0) == 0 || line.rfind("text ", 0) == 0 ||
            line.rfind("destroy ", 0) == 0)
            own += line + "\n";
    }
    EXPECT_EQ(own, c.printed) << printed;
    for (const char* report : {"Sanitizer", "runtime error", "free():", "double free",
                               "corrupted"}) {
        EXPECT_EQ(printed.find(report), std::string::npos) << printed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, ReleasedAtExit, ::testing::ValuesIn(EXIT_CASES),
    [](const ::testing::TestParamInfo<ExitCase>& info) {
        return plenx::test::caseName(info.param.name);
    });
