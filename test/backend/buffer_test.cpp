// The buffer utilities as OpenGL sees them: the data arrives, the bindings
// end at 0, and errors the caller has pending stay pending.

#include <backend/opengl/gl.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <vector>

using namespace plenx::opengl;

namespace {

// Each test gets a window, a 2D plot of four points and a 2x2 RGBA image of bytes, with the ids of
// the plot's vertex and colour buffers and the image's pixel buffer.
class BufferGLState : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pn_create_window(&window, 64, 64, "buffers", nullptr, true),
                  PN_SUCCESS);
        ASSERT_EQ(pn_create_plot(&plot, 4, PN_FLOAT, PN_CHART_2D,
                                 PN_PLOT_LINE, PN_MARKER_NONE),
                  PN_SUCCESS);
        ASSERT_EQ(pn_get_plot_vertex_buffer(&vbo, plot), PN_SUCCESS);
        ASSERT_EQ(pn_get_plot_color_buffer(&cbo, plot), PN_SUCCESS);
        ASSERT_EQ(pn_create_image(&image, 2, 2, PN_RGBA, PN_UNSIGNED_CHAR),
                  PN_SUCCESS);
        ASSERT_EQ(pn_get_pixel_buffer(&pbo, image), PN_SUCCESS);
        // Clears every OpenGL error left pending by the setup, so the glGetError checks in each
        // test see only what that test raises.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        pn_destroy_image(image);
        pn_destroy_plot(plot);
        pn_destroy_window(window);
    }

    // Returns the buffer name bound to `which`; the -1 it starts from stays if glGetIntegerv
    // writes nothing.
    static GLint binding(GLenum which) {
        GLint name = -1;
        glGetIntegerv(which, &name);
        return name;
    }

    pn_window window = nullptr;
    pn_plot plot = nullptr;
    pn_image image = nullptr;
    unsigned vbo = 0, cbo = 0, pbo = 0;
};

TEST_F(BufferGLState, DataArrivesAndBindingsEndAtZero) {
    // Eight floats make 32 bytes, four 2D points: exactly the vertex buffer's size, so 33 below is
    // one byte too many.
    const std::vector<float> points = {1, 2, 3, 4, 5, 6, 7, 8};
    // Another buffer is bound first, so the check after the update shows the binding reset to 0,
    // not just left untouched.
    glBindBuffer(GL_ARRAY_BUFFER, cbo);
    ASSERT_EQ(pn_update_vertex_buffer(vbo, 32, points.data()), PN_SUCCESS);
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);

    std::vector<float> back(8, 0.f);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 32, back.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(back, points);

    // 2 x 2 RGBA bytes make 16, the whole pixel buffer; 17 is refused below.
    const unsigned char pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8,
                                      9, 10, 11, 12, 13, 14, 15, 16};
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pbo);
    ASSERT_EQ(pn_update_pixel_buffer(pbo, 16, pixels), PN_SUCCESS);
    EXPECT_EQ(binding(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);

    // Refusals leave the bindings at 0 too.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pbo);
    EXPECT_EQ(pn_update_pixel_buffer(pbo, 17, pixels), PN_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(binding(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    glBindBuffer(GL_ARRAY_BUFFER, cbo);
    EXPECT_EQ(pn_update_vertex_buffer(vbo, 33, points.data()),
              PN_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// The checks raise no OpenGL error and read none.
TEST_F(BufferGLState, PendingErrorsOfTheCallerSurvive) {
    struct Case {
        unsigned id;
        size_t size;
        pn_err expected;
    };
    const float data[8] = {};
    // An id that names no buffer, id 0, a write one byte too long, and one that fits.
    const Case cases[] = {
        {987654u, 4, PN_ERR_INVALID_ARGUMENT},
        {0u, 4, PN_ERR_INVALID_ARGUMENT},
        {vbo, 33, PN_ERR_INVALID_ARGUMENT},
        {vbo, 32, PN_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << ", " << c.size);
        // A wrap enum given as a min-filter value makes OpenGL record GL_INVALID_ENUM, so an error
        // is pending before each call.
        glBindTexture(GL_TEXTURE_2D, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        static_cast<GLint>(GL_TEXTURE_WRAP_S));  // bad enum
        EXPECT_EQ(pn_update_vertex_buffer(c.id, c.size, data), c.expected);
        // The caller's error is still pending after the call, exactly once, whether the call
        // succeeded or was refused.
        EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
}

}  // namespace
