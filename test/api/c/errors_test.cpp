// The error functions of the C interface, through the shared library only,
// and the echo of failures to standard error.

#include <plenx.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(CErrors, TextOfEveryCode) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "Success"},
        {1001, "Invalid size"},
        {1002, "Invalid type"},
        {1003, "Invalid argument"},
        {2001, "OpenGL Error"},
        {3001, "FreeType Error"},
        {4001, "File IO Error / File Not Found"},
        {5001, "Function not supported"},
        {5002, "Function not configured to build"},
        {6001, "Font Config Error"},
        {7001, "FreeImage Error: Unknown Format"},
        {7002, "FreeImage Error: Bad Alloc"},
        {7003, "FreeImage Error: Save file failed"},
        {9001, "Internal Error"},
        {9002, "Runtime Error"},
        {9003, "Unknown Error"},
        // Values the enumeration does not list.
        {12345, "Unknown Error"},
        {1, "Unknown Error"},
        {1000, "Unknown Error"},
        {9004, "Unknown Error"},
        {-1, "Unknown Error"},
    };
    for (const auto& c : cases) {
        const char* text = pn_err_to_string(static_cast<pn_err>(c.code));
        ASSERT_NE(text, nullptr) << c.code;
        EXPECT_STREQ(text, c.text) << c.code;
        // Static: the same text on every call.
        EXPECT_EQ(pn_err_to_string(static_cast<pn_err>(c.code)), text);
    }
}

TEST(CErrors, NoStoredTextGivesNullAndZeroLength) {
    char* message = reinterpret_cast<char*>(0x1);
    int length = -1;
    pn_get_last_error(&message, &length);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(length, 0);
    // Asking again changes nothing.
    message = reinterpret_cast<char*>(0x1);
    length = -1;
    pn_get_last_error(&message, &length);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(length, 0);
}

TEST(CErrors, NullLengthGivesANewEmptyArray) {
    char* first = nullptr;
    char* second = nullptr;
    pn_get_last_error(&first, nullptr);
    pn_get_last_error(&second, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first, "");
    EXPECT_STREQ(second, "");
    EXPECT_NE(first, second);  // each call hands out its own array
    std::free(first);
    std::free(second);
}

extern "C" int plenx_take_last_error_in_c(char* out, int capacity);
extern "C" int plenx_take_last_error_no_length_in_c(void);

// The text is allocated so that C's free releases it: a C caller (compiled
// as C) takes it and frees it, which AddressSanitizer in the sanitized build
// would report as a mismatch if it came from anything but malloc.
TEST(CErrors, CCallersReleaseTheTextWithFree) {
    pn_chart chart = nullptr;
    ASSERT_EQ(pn_create_chart(&chart, static_cast<pn_chart_type>(5)),
              PN_ERR_INVALID_ARGUMENT);
    char copy[2048] = {};
    const int length = plenx_take_last_error_in_c(copy, sizeof copy);
    EXPECT_GT(length, 0);
    EXPECT_EQ(static_cast<size_t>(length), std::string(copy).size());
    EXPECT_EQ(std::string(copy).rfind("In function plenx::common::Chart::Chart(", 0), 0u)
        << copy;

    // Nothing stored and a null length: a new "" array, freed the same way.
    EXPECT_EQ(plenx_take_last_error_no_length_in_c(), 0);
    // A stored text through the null-length form.
    ASSERT_EQ(pn_create_chart(&chart, static_cast<pn_chart_type>(5)),
              PN_ERR_INVALID_ARGUMENT);
    EXPECT_GT(plenx_take_last_error_no_length_in_c(), 0);
}

// A failing call echoes its message, and one more newline, to standard
// error when PN_PRINT_ERRORS is set to anything but "" or "0"; the message
// is kept for pn_get_last_error either way.
TEST(CErrors, PrintErrorsEchoesFailuresToStandardError) {
    const struct {
        const char* value;  // nullptr: unset
        bool echoes;
    } cases[] = {
        {nullptr, false}, {"", false},    {"0", false},   {"1", true},
        {"00", true},     {"false", true}, {"no", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
        if (c.value)
            setenv("PN_PRINT_ERRORS", c.value, 1);
        else
            unsetenv("PN_PRINT_ERRORS");

        testing::internal::CaptureStderr();
        pn_chart chart = nullptr;
        const pn_err code = pn_create_chart(&chart, static_cast<pn_chart_type>(5));
        const std::string err = testing::internal::GetCapturedStderr();

        char* message = nullptr;
        int length = 0;
        pn_get_last_error(&message, &length);
        ASSERT_NE(message, nullptr);
        const std::string text(message, static_cast<size_t>(length));
        std::free(message);

        EXPECT_EQ(code, PN_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(text.rfind("In function plenx::common::Chart::Chart(", 0), 0u)
            << text;
        EXPECT_EQ(err, c.echoes ? text + "\n" : std::string());
    }
    unsetenv("PN_PRINT_ERRORS");
}
