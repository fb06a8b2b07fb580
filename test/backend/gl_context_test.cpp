#include <support/gl_context.hpp>

#include <backend/opengl/common.hpp>

#include <gtest/gtest.h>

using namespace plenx::opengl;

TEST(GLContext, SelectedContextAllowsBuffers) {
    plenx::test::GLContext context;
    GLBuffer buffer = createBuffer(GL_ARRAY_BUFFER, 64, GL_DYNAMIC_DRAW);
    EXPECT_NE(buffer.get(), 0u);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}
