// The error functions of the C interface, through the shared library only.

#include <plenx.h>

#include <gtest/gtest.h>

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
    delete[] first;
    delete[] second;
}
