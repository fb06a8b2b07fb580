// plenx::Error as callers build, copy and catch it. No context needed.

#include <support/cppapi.hpp>

#include <plenx.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <functional>
#include <string>

// The C++ tests are built with hidden visibility, as many clients are: the
// library's Error must still be caught by its type.
#ifndef PLENX_TEST_HIDDEN_VISIBILITY
#error "the C++ interface tests are to be built with hidden visibility"
#endif

using plenx::test::takeLastError;

// Each way of building an Error is checked for the code it keeps and the exact text what()
// returns. A table of cases lets one loop do every check.
TEST(CppError, Constructors) {
    struct Case {
        const char* form;
        std::function<plenx::Error()> make;
        pn_err code;
        const char* message;
    };
    const Case cases[] = {
        {"()", [] { return plenx::Error(); }, PN_ERR_UNKNOWN,
         "Unknown Exception"},
        {"(message)", [] { return plenx::Error("plain text"); },
         PN_ERR_UNKNOWN, "plain text"},
        {"(NULL)", [] { return plenx::Error(static_cast<const char*>(nullptr)); },
         PN_ERR_UNKNOWN, ""},
        {"(file, line, code)",
         [] { return plenx::Error("a.cpp", 12, PN_ERR_OPENGL); },
         PN_ERR_OPENGL, "Plenx Exception (OpenGL Error:2001):\nIn a.cpp:12"},
        {"(message, file, line, code)",
         [] { return plenx::Error("it broke", "a.cpp", 3, PN_ERR_FREETYPE); },
         PN_ERR_FREETYPE,
         "Plenx Exception (FreeType Error:3001):\nit broke\nIn a.cpp:3"},
        {"(message, function, file, line, code)",
         [] {
             // A message of several lines that ends in a newline appears as given, ahead of the
             // function and file lines.
             return plenx::Error("first\nsecond\n", "void f(int)", "src/b.cpp",
                                 7, PN_ERR_INVALID_ARGUMENT);
         },
         PN_ERR_INVALID_ARGUMENT,
         "Plenx Exception (Invalid argument:1003):\nfirst\nsecond\n"
         "In function void f(int)\nIn file src/b.cpp:7"},
        {"a code without a text",
         [] { return plenx::Error("m", "f", "x.cpp", 1, static_cast<pn_err>(42)); },
         static_cast<pn_err>(42),
         "Plenx Exception (Unknown Error:42):\nmIn function f\nIn file x.cpp:1"},
        {"NULL texts",
         [] { return plenx::Error(nullptr, nullptr, nullptr, 5, PN_ERR_INTERNAL); },
         PN_ERR_INTERNAL,
         "Plenx Exception (Internal Error:9001):\nIn function \nIn file :5"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure with the case's form, since every case reports from the
        // same loop lines.
        SCOPED_TRACE(c.form);
        const plenx::Error error = c.make();
        EXPECT_EQ(error.code(), c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

// A plain message keeps at most 1023 characters and a formatted one at most 1022. For example, a
// 1024-character text comes back as 1023 characters, while a 1022-character text is kept whole.
TEST(CppError, LongTextsAreCut) {
    // 3000 characters exceeds both limits, so every formatted case is cut and its length lands
    // exactly on 1022.
    const std::string longText(3000, 'x');
    struct Case {
        const char* form;
        std::function<plenx::Error()> make;
        size_t length;
    };
    const Case cases[] = {
        // A plain text keeps 1023 characters...
        {"(message) 1022", [&] { return plenx::Error(longText.substr(0, 1022).c_str()); }, 1022},
        {"(message) 1023", [&] { return plenx::Error(longText.substr(0, 1023).c_str()); }, 1023},
        {"(message) 1024", [&] { return plenx::Error(longText.substr(0, 1024).c_str()); }, 1023},
        {"(message) 3000", [&] { return plenx::Error(longText.c_str()); }, 1023},
        // ...a formatted message 1022.
        {"(message, file, line, code)",
         [&] { return plenx::Error(longText.c_str(), "f.cpp", 1, PN_ERR_OPENGL); }, 1022},
        {"(message, function, file, line, code)",
         [&] { return plenx::Error(longText.c_str(), "f", "f.cpp", 1, PN_ERR_OPENGL); }, 1022},
        {"(file, line, code)",
         [&] { return plenx::Error(longText.c_str(), 1, PN_ERR_OPENGL); }, 1022},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const plenx::Error error = c.make();
        // std::strlen measures the stored text, so a cut that left no terminator within bounds
        // would show up here as a wrong length.
        EXPECT_EQ(std::strlen(error.what()), c.length);
    }
    // Cutting drops the tail and not the head: the prefix and the first characters of the message
    // survive.
    const plenx::Error formatted(longText.c_str(), "f.cpp", 1, PN_ERR_OPENGL);
    const std::string head = "Plenx Exception (OpenGL Error:2001):\nxxx";
    EXPECT_EQ(std::string(formatted.what()).substr(0, head.size()), head);
}

TEST(CppError, CopiesKeepMessageAndCode) {
    const plenx::Error original("text", "f.cpp", 9, PN_ERR_FONT_CONFIG);
    const plenx::Error copy(original);
    EXPECT_EQ(copy.code(), PN_ERR_FONT_CONFIG);
    EXPECT_STREQ(copy.what(), original.what());
    // This compares pointers and not text, so the copy's message stays readable after the original
    // is destroyed.
    EXPECT_NE(copy.what(), original.what());  // its own array

    // A default Error starts as "Unknown Exception"; the assignment must replace both that text
    // and its code.
    plenx::Error assigned;
    assigned = original;
    EXPECT_EQ(assigned.code(), PN_ERR_FONT_CONFIG);
    EXPECT_STREQ(assigned.what(), original.what());
}

// Thrown by the library, caught by type here and reached through its
// virtual table as a std::exception.
TEST(CppError, CaughtByTypeInAHiddenClient) {
    bool caught = false;
    try {
        // The cast value is not accepted as a chart type, so the library throws from inside its
        // own code.
        plenx::Chart chart(static_cast<plenx::ChartType>(5));
    } catch (const plenx::Error& e) {
        caught = true;
        EXPECT_EQ(e.code(), PN_ERR_INVALID_ARGUMENT);
        // Calling what() through a std::exception reference reaches the override through the
        // virtual table across the hidden-visibility boundary. rfind at 0 checks for a prefix.
        const std::exception& base = e;
        EXPECT_EQ(std::string(base.what()).rfind("Plenx Exception (", 0), 0u);
    }
    EXPECT_TRUE(caught);
    // Throwing leaves no last-error text stored behind for the C interface to report.
    EXPECT_EQ(takeLastError(), "");

    try {
        // An Error thrown by the client itself and caught as std::exception keeps its plain
        // message, with no formatting added.
        throw plenx::Error("from the client");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "from the client");
    }
}
