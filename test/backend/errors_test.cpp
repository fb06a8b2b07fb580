/*
 * Exercises the error layer. processException turns a caught exception into a pn_err code and
 * stores a formatted message. pn_get_last_error hands that message out as a heap copy, which each
 * caller here releases with std::free. print_error stores text and echoes it to standard error
 * according to PN_PRINT_ERRORS. Each message names a function, a source path cut by pnSourcePath,
 * a line and a detail that depends on the exception class. Tests that read stored text first unset
 * PN_PRINT_ERRORS through PrintErrorsEnv, and the helpers getName, pnSourcePath and getEnvVar are
 * also checked on their own.
 */
#include <backend/err_common.hpp>
#include <backend/util.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Converts whatever `raise` throws, as the C functions' catch-all does.
template <typename Raise>
pn_err convert(Raise&& raise) {
    // Returns PN_SUCCESS when raise throws nothing. Otherwise processException runs inside the
    // catch-all handler, where the exception is still the current one.
    try {
        raise();
    } catch (...) {
        return processException();
    }
    return PN_SUCCESS;
}

// Runs with PN_PRINT_ERRORS as given (nullptr: unset) and restores it.
class PrintErrorsEnv {
  public:
    // The old value is copied into a std::string before setenv, because the pointer getenv returns
    // may not survive a later change to the environment.
    explicit PrintErrorsEnv(const char* value) {
        const char* old = std::getenv("PN_PRINT_ERRORS");
        hadOld = old != nullptr;
        if (hadOld) oldValue = old;
        if (value)
            setenv("PN_PRINT_ERRORS", value, 1);
        else
            unsetenv("PN_PRINT_ERRORS");
    }
    // Restores the earlier value, or removes the variable if it was unset before, so each test
    // leaves the environment as it found it.
    ~PrintErrorsEnv() {
        if (hadOld)
            setenv("PN_PRINT_ERRORS", oldValue.c_str(), 1);
        else
            unsetenv("PN_PRINT_ERRORS");
    }

  private:
    bool hadOld = false;
    std::string oldValue;
};

// Used as the function name in the first case. It sits at namespace scope so the captureless
// lambda can name it.
const char* const CHART_CTOR =
    "plenx::common::Chart::Chart(const plenx::ChartType)";

}  // namespace

// The four message formats, each thrown from a path under src/.
TEST(ProcessException, MessageFormatOfEachErrorClass) {
    // Unsetting the variable makes processException store its text without echoing it to standard
    // error.
    PrintErrorsEnv quiet(nullptr);
    // Reduces to "src/backend/chart.hpp", the path that every expected text below names.
    const char* chartPath = pnSourcePath("/home/dev/plenx/src/backend/chart.hpp");
    const struct {
        const char* name;
        void (*raise)(const char* file);
        pn_err code;
        std::string text;
    } cases[] = {
        {"ArgumentError",
         [](const char* file) {
             // The function, file, line, argument index and expected condition become the four
             // lines of the text.
             throw ArgumentError(CHART_CTOR, file, 42, 0,
                                 "cType == PN_CHART_2D || cType == PN_CHART_3D");
         },
         PN_ERR_INVALID_ARGUMENT,
         "In function plenx::common::Chart::Chart(const plenx::ChartType)\n"
         "In file src/backend/chart.hpp:42\n"
         "Invalid argument at index 0\n"
         "Expected : cType == PN_CHART_2D || cType == PN_CHART_3D\n"},
        {"TypeError",
         [](const char* file) {
             // plenx::s8 shows up in the text as "char", the same name getName gives for type 0.
             throw TypeError("plenx::common::Histogram::Histogram(const unsigned "
                             "int, const plenx::dtype)",
                             file, 7, 1, plenx::s8);
         },
         PN_ERR_INVALID_TYPE,
         "In function plenx::common::Histogram::Histogram(const unsigned int, "
         "const plenx::dtype)\n"
         "In file src/backend/chart.hpp:7\n"
         "Invalid type for argument 1\n"
         "Expects the type : char\n"},
        {"DimensionError",
         [](const char* file) {
             throw DimensionError("void f(int)", file, 1234, 3, "n > 0");
         },
         PN_ERR_INVALID_SIZE,
         "In function void f(int)\n"
         "In file src/backend/chart.hpp:1234\n"
         "Invalid dimension at index 3\n"
         "Expected : n > 0\n"},
        {"PnError",
         [](const char* file) {
             // PnError takes a free-form message and its own code, and its text has no "Expected"
             // line.
             throw PnError("plenx::opengl::FontAtlas::FontAtlas(const size_t, "
                           "const size_t, const size_t)",
                           file, 99, "Font Atlas: Invalid depth argument",
                           PN_ERR_INTERNAL);
         },
         PN_ERR_INTERNAL,
         "In function plenx::opengl::FontAtlas::FontAtlas(const size_t, const "
         "size_t, const size_t)\n"
         "In file src/backend/chart.hpp:99\n"
         "Font Atlas: Invalid depth argument\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each raise is a plain function pointer, so a capturing lambda passes the shortened path
        // in.
        EXPECT_EQ(convert([&] { c.raise(chartPath); }), c.code);
        EXPECT_EQ(getLastErrorText(), c.text);
    }
}

// Built without being thrown. what() holds only a short summary per class, while the long
// multi-line text comes from processException.
TEST(ProcessException, ShortMessagesAndCodesOfTheSubclasses) {
    const ArgumentError arg("f", "src/x", 1, 0, "e");
    const TypeError type("f", "src/x", 1, 0, plenx::f32);
    const DimensionError dim("f", "src/x", 1, 0, "e");
    EXPECT_STREQ(arg.what(), "Invalid argument");
    EXPECT_EQ(arg.getError(), PN_ERR_INVALID_ARGUMENT);
    EXPECT_STREQ(type.what(), "Invalid data type");
    EXPECT_EQ(type.getError(), PN_ERR_INVALID_TYPE);
    EXPECT_EQ(type.getTypeName(), "float");
    EXPECT_STREQ(dim.what(), "Invalid size");
    EXPECT_EQ(dim.getError(), PN_ERR_INVALID_SIZE);
    // Outside the library a PnError is caught as a std::logic_error.
    try {
        // The exception from PN_THROW is caught by its std::logic_error base, and what() is just
        // the bare message.
        PN_THROW("void g()", "boom", PN_ERR_RUNTIME);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
}

TEST(ProcessException, ThrowMacrosNameThisFileAndLine) {
    PrintErrorsEnv quiet(nullptr);
    int line = 0;
    EXPECT_EQ(convert([&] {
                  // Assigned on the line just above the macro so that line names the macro's own
                  // line. Separating these two lines breaks the expected text.
                  line = __LINE__ + 1;
                  PN_THROW_ARG("void h(int)", 2, "x >= 0");
              }),
              PN_ERR_INVALID_ARGUMENT);
    // This file lies outside the project's src/, so its path is named from
    // the last "src/" of the checkout's own path, or whole without one.
    const std::string file = __FILE__;
    const size_t cut = file.rfind("src/");
    const std::string named = cut == std::string::npos ? file : file.substr(cut);
    const std::string expected = "In function void h(int)\nIn file " + named +
                                 ":" + std::to_string(line) +
                                 "\nInvalid argument at index 2\nExpected : x >= 0\n";
    EXPECT_EQ(getLastErrorText(), expected);
}

TEST(ProcessException, OtherExceptionsGiveUnknownErrorAndEmptyText) {
    PrintErrorsEnv quiet(nullptr);
    const struct {
        const char* name;
        void (*raise)();
    } cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }},
        {"length_error", [] { throw std::length_error("too long"); }},
        {"out_of_range", [] { throw std::out_of_range("no context"); }},
        {"runtime_error", [] { throw std::runtime_error("x"); }},
        {"int", [] { throw 5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves earlier text stored, so the check below shows that the unknown exception
        // overwrote it.
        print_error("an earlier failure\n");
        // Standard exceptions, bad_alloc and a thrown int all map to PN_ERR_UNKNOWN.
        EXPECT_EQ(convert(c.raise), PN_ERR_UNKNOWN);
        // The empty message replaces the earlier text.
        EXPECT_EQ(getLastErrorText(), "");
    }
}

TEST(LastError, TakenTextIsCappedAt1024AndTheRestIsGone) {
    PrintErrorsEnv quiet(nullptr);
    // The letters cycle a..z, so a copy taken from the wrong offset differs from the expected
    // prefix.
    std::string text(3000, 'a');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
    print_error(text);

    char* message = nullptr;
    int length = -1;
    // The copy holds the first 1024 characters with a terminator at message[1024], and length does
    // not count the terminator.
    pn_get_last_error(&message, &length);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(length, 1024);
    EXPECT_EQ(message[1024], '\0');
    EXPECT_EQ(std::string(message), text.substr(0, 1024));
    std::free(message);

    // The 1976 characters beyond the cap went too.
    message = reinterpret_cast<char*>(0x1);
    length = -1;
    // Taking the text clears it, so this second call finds nothing stored.
    pn_get_last_error(&message, &length);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(length, 0);
}

TEST(LastError, TextUpToTheCapComesBackWhole) {
    PrintErrorsEnv quiet(nullptr);
    // Sizes on both sides of the cap: 1 and 1023 come back whole, 1024 fits exactly, and 1025
    // loses its last character.
    for (size_t size : {1u, 1023u, 1024u, 1025u}) {
        SCOPED_TRACE(size);
        print_error(std::string(size, 'x'));
        char* message = nullptr;
        int length = -1;
        pn_get_last_error(&message, &length);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(length, static_cast<int>(std::min<size_t>(size, 1024)));
        EXPECT_EQ(std::string(message), std::string(length, 'x'));
        std::free(message);
    }
}

// Without a length pointer the call always allocates, even when nothing is stored. With a length
// pointer, an empty store gives nullptr instead.
TEST(LastError, NullLengthAlwaysGivesAnArray) {
    PrintErrorsEnv quiet(nullptr);
    print_error("two\nlines\n");
    char* message = nullptr;
    pn_get_last_error(&message, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "two\nlines\n");
    std::free(message);

    // Nothing stored: still a new array, holding "".
    message = nullptr;
    pn_get_last_error(&message, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "");
    std::free(message);
}

// With a length pointer, an empty stored text yields nullptr and length 0 instead of an array.
TEST(LastError, EmptyTextGivesNullAndZero) {
    PrintErrorsEnv quiet(nullptr);
    print_error("");
    char* message = reinterpret_cast<char*>(0x1);
    int length = -1;
    pn_get_last_error(&message, &length);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(length, 0);
}

// Any non-empty value but "0" turns the echo on, read on every call.
TEST(PrintErrors, EchoToStandardErrorFollowsTheVariable) {
    // "00" and "false" still echo, so only the one-character string "0", the empty string or an
    // unset variable keep the echo off.
    const struct {
        const char* value;  // nullptr: unset
        bool echoes;
    } cases[] = {
        {"1", true},  {"0", false},    {"", false},  {nullptr, false},
        {"00", true}, {"false", true}, {"yes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
        PrintErrorsEnv env(c.value);

        // Standard error is captured across both calls, so one string holds both echoes.
        testing::internal::CaptureStderr();
        convert([] { PN_THROW("void k()", "broken", PN_ERR_RUNTIME); });
        const std::string converted = getLastErrorText();
        // Replaces the stored text with an empty one and, when echoing, writes only a newline.
        // Each echo adds a newline, which gives converted + "\n" followed by "\n".
        print_error("");
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(err, c.echoes ? converted + "\n" + "\n" : "");
        // The text is stored whether or not it is echoed.
        EXPECT_EQ(getLastErrorText(), "");
        EXPECT_NE(converted.find("broken\n"), std::string::npos);
    }
}

TEST(PrintErrors, EchoStopsAtTheFirstNul) {
    PrintErrorsEnv env("1");
    testing::internal::CaptureStderr();
    // Twelve bytes including the embedded NUL. The echo writes only up to the NUL, then its
    // newline.
    print_error(std::string("before\0after", 12));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "before\n");
}

TEST(ErrorNames, NameOfEachElementType) {
    const struct {
        int value;
        const char* name;
    } cases[] = {
        {0, "char"},  {1, "unsigned char"}, {2, "int"},
        {3, "unsigned int"}, {4, "float"}, {5, "short"},
        {6, "unsigned short"}, {7, "unknown"}, {-1, "unknown"},
    };
    for (const auto& c : cases) {
        // Types 0 through 6 have names, while 7 and -1 fall outside that range and give "unknown".
        EXPECT_STREQ(getName(static_cast<plenx::dtype>(c.value)), c.name)
            << c.value;
    }
}

TEST(ErrorNames, SourcePathFromTheLastSrc) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/work/main/src/backend/chart.hpp", "src/backend/chart.hpp"},
        {"/a/src/b/src/api/c/chart.cpp", "src/api/c/chart.cpp"},
        {"src/backend/util.cpp", "src/backend/util.cpp"},
        {"/work/main/test/backend/x.cpp", "/work/main/test/backend/x.cpp"},
        {"/home/mysrc/x.cpp", "src/x.cpp"},  // the cut is textual
        {"", ""},
    };
    for (const auto& c : cases) {
        // Keeps the path from its last "src/" onward, so "/a/src/b/src/..." keeps the second one.
        // A path without "src/" comes back unchanged, and an empty path comes back empty.
        EXPECT_STREQ(pnSourcePath(c.path), c.expected) << c.path;
    }
}

TEST(ErrorNames, EnvironmentLookup) {
    unsetenv("PLENX_TEST_VARIABLE");
    // An unset variable reads as the empty string. The variable is removed again at the end so
    // later tests don't see it.
    EXPECT_EQ(getEnvVar("PLENX_TEST_VARIABLE"), "");
    setenv("PLENX_TEST_VARIABLE", "some value", 1);
    EXPECT_EQ(getEnvVar("PLENX_TEST_VARIABLE"), "some value");
    unsetenv("PLENX_TEST_VARIABLE");
}
