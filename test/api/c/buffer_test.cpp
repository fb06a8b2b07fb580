// The buffer utilities: copies into the library's buffers, refusals of ids
// and sizes they cannot serve, glFinish, and their C++ twins.

#include <plenx.h>

#include <support/capi.hpp>
#include <plenx.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using plenx::test::takeLastError;

namespace {

// Each test gets an invisible 64 by 64 window, a ten-point 2D float line plot whose vertex buffer
// id goes to vbo, and a 4 by 4 RGBA byte image whose pixel buffer id goes to pbo.
class BufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pn_create_window(&window, 64, 64, "buffers", nullptr, true),
                  PN_SUCCESS);
        ASSERT_EQ(pn_create_plot(&plot, 10, PN_FLOAT, PN_CHART_2D,
                                 PN_PLOT_LINE, PN_MARKER_NONE),
                  PN_SUCCESS);
        ASSERT_EQ(pn_get_plot_vertex_buffer(&vbo, plot), PN_SUCCESS);
        ASSERT_EQ(pn_create_image(&image, 4, 4, PN_RGBA, PN_UNSIGNED_CHAR),
                  PN_SUCCESS);
        ASSERT_EQ(pn_get_pixel_buffer(&pbo, image), PN_SUCCESS);
    }
    // Releases in the reverse order of SetUp, leaving the window until after the plot and image.
    void TearDown() override {
        pn_destroy_image(image);
        pn_destroy_plot(plot);
        pn_destroy_window(window);
    }

    pn_window window = nullptr;
    pn_plot plot = nullptr;
    pn_image image = nullptr;
    // Ten points of two 4-byte floats: 10 * 2 * 4 = 80.
    unsigned vbo = 0;  // 80 bytes
    // Sixteen pixels of four 1-byte channels: 4 * 4 * 4 = 64.
    unsigned pbo = 0;  // 64 bytes
    // 128 bytes, more than either buffer holds, so the oversize cases can read 81 or 65 bytes
    // without running off the source.
    std::vector<unsigned char> data = std::vector<unsigned char>(128, 7);
};

TEST_F(BufferTest, UpdatesWithinTheBufferSucceed) {
    EXPECT_EQ(pn_update_vertex_buffer(vbo, 80, data.data()), PN_SUCCESS);
    EXPECT_EQ(pn_update_vertex_buffer(vbo, 12, data.data()), PN_SUCCESS);
    // Zero bytes with null data is allowed, as the refusal text for null data below spells out.
    EXPECT_EQ(pn_update_vertex_buffer(vbo, 0, nullptr), PN_SUCCESS);
    EXPECT_EQ(pn_update_pixel_buffer(pbo, 64, data.data()), PN_SUCCESS);
    EXPECT_EQ(pn_update_pixel_buffer(pbo, 0, nullptr), PN_SUCCESS);
    EXPECT_NO_THROW(plenx::updateVertexBuffer(vbo, 80, data.data()));
    EXPECT_NO_THROW(plenx::updatePixelBuffer(pbo, 64, data.data()));
    EXPECT_EQ(pn_finish(), PN_SUCCESS);
    EXPECT_NO_THROW(plenx::finish());
}

// What cannot be done is refused with its reason instead of being reported
// as done.
TEST_F(BufferTest, UnknownIdsAndOversizeAreRefused) {
    struct Case {
        const char* name;
        bool pixel;
        unsigned id;
        size_t size;
        const void* data;
        const char* lines;  // the last two lines of the message
    };
    // Indices follow the parameters: 0 id, 1 size, 2 data. The id-0 case also passes zero size and
    // null data, so only the id is at fault; 81 and 65 are one byte past the 80-byte and 64-byte
    // buffers.
    const Case cases[] = {
        {"unknown id", false, 987654u, 4, data.data(),
         "Invalid argument at index 0\nExpected : bufferId names a buffer\n"},
        {"id 0", false, 0u, 0, nullptr,
         "Invalid argument at index 0\nExpected : bufferId names a buffer\n"},
        {"oversize", false, vbo, 81, data.data(),
         "Invalid argument at index 1\n"
         "Expected : bufferSize <= size of the buffer\n"},
        {"no data", false, vbo, 4, nullptr,
         "Invalid argument at index 2\n"
         "Expected : bufferData != NULL || bufferSize == 0\n"},
        {"unknown pixel buffer", true, 987654u, 4, data.data(),
         "Invalid argument at index 0\nExpected : bufferId names a buffer\n"},
        {"pixel oversize", true, pbo, 65, data.data(),
         "Invalid argument at index 1\n"
         "Expected : bufferSize <= size of the buffer\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pn_err err = c.pixel
                               ? pn_update_pixel_buffer(c.id, c.size, c.data)
                               : pn_update_vertex_buffer(c.id, c.size, c.data);
        EXPECT_EQ(err, PN_ERR_INVALID_ARGUMENT);
        const std::string text = takeLastError();
        const std::string function =
            c.pixel ? "In function pn_err pn_update_pixel_buffer("
                    : "In function pn_err pn_update_vertex_buffer(";
        // rfind from position 0 can only match at the start, so this checks that the text begins
        // with the function signature line and the file line; the line number after the colon is
        // left free.
        EXPECT_EQ(text.rfind(function + "const unsigned int, const size_t, "
                                        "const void *)\n"
                                        "In file src/backend/opengl/util.cpp:",
                             0),
                  0u)
            << text;
        // Without this guard a text shorter than the expected tail would make substr throw instead
        // of failing cleanly.
        ASSERT_GE(text.size(), std::string(c.lines).size());
        // Only the last two lines are compared, so any lines between the file line and them are
        // not checked.
        EXPECT_EQ(text.substr(text.size() - std::string(c.lines).size()),
                  c.lines);
    }
}

// The C++ twins throw their own short message; the full text of the
// failure stays readable as the last error.
TEST_F(BufferTest, CppUpdatesThrowAndLeaveTheMessage) {
    try {
        plenx::updateVertexBuffer(987654u, 4, data.data());
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Vertex Buffer Object update failed");
    }
    // The C++ twin's exception carries only its short message; the detailed reason is read back
    // from the last error afterwards.
    EXPECT_NE(takeLastError().find("Expected : bufferId names a buffer\n"),
              std::string::npos);

    try {
        plenx::updatePixelBuffer(pbo, 65, data.data());
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Pixel Buffer Object update failed");
    }
    EXPECT_NE(takeLastError().find(
                  "Expected : bufferSize <= size of the buffer\n"),
              std::string::npos);
}

// A thread that never selected a context: code 9003, no text, no crash.
TEST_F(BufferTest, WithoutContextEverythingIsUnknownWithEmptyText) {
    // A new thread has no current context; join keeps the fixture's objects alive until its checks
    // finish.
    std::thread([&] {
        // All three calls run before any check, and each must return PN_ERR_UNKNOWN with an empty
        // last-error text.
        pn_err errs[3] = {
            pn_update_vertex_buffer(vbo, 4, data.data()),
            pn_update_pixel_buffer(pbo, 4, data.data()),
            pn_finish(),
        };
        for (pn_err err : errs) {
            EXPECT_EQ(err, PN_ERR_UNKNOWN);
            EXPECT_EQ(takeLastError(), "");
        }

        // Captureless lambdas convert to plain function pointers, which lets one table hold the
        // three C++ calls with their expected messages.
        struct Call {
            void (*call)(unsigned, const void*);
            const char* what;
        };
        const Call calls[] = {
            {[](unsigned id, const void* d) { plenx::updateVertexBuffer(id, 4, d); },
             "Vertex Buffer Object update failed"},
            {[](unsigned id, const void* d) { plenx::updatePixelBuffer(id, 4, d); },
             "Pixel Buffer Object update failed"},
            {[](unsigned, const void*) { plenx::finish(); }, "glFinish failed"},
        };
        for (const Call& c : calls) {
            SCOPED_TRACE(c.what);
            try {
                c.call(vbo, data.data());
                ADD_FAILURE() << "no exception";
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), c.what);
            }
            // Throwing leaves no text behind either.
            EXPECT_EQ(takeLastError(), "");
        }
    }).join();
}

}  // namespace
