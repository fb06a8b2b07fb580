#include <support/gl_context.hpp>

#include <backend/opengl/common.hpp>

#include <glbinding/AbstractFunction.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>

using namespace plenx::opengl;

TEST(GLContext, SelectedContextAllowsBuffers) {
    plenx::test::GLContext context;
    GLBuffer buffer = createBuffer(GL_ARRAY_BUFFER, 64, GL_DYNAMIC_DRAW);
    EXPECT_NE(buffer.get(), 0u);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// The binding's record is made with only the functions the library calls
// resolved (the others are resolved on first use, which is not safe for
// threads calling one at the same time). Every OpenGL function the shared
// library imports must be among them.
TEST(GLBinding, ResolvesAtOnceEveryFunctionTheLibraryCalls) {
    plenx::test::GLContext context;
    std::set<std::string> listed;
    for (const glbinding::AbstractFunction* function : functionsResolvedAtOnce()) {
        listed.insert(function->name());
        EXPECT_TRUE(function->isResolved()) << function->name();
    }

    const std::string command = std::string("nm -D -C --undefined-only '") +
                                PLENX_SHARED_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    const std::regex imported(R"(\bgl::(gl[A-Z][A-Za-z0-9_]*)\()");
    std::set<std::string> calls;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::cmatch match;
        if (std::regex_search(line, match, imported)) calls.insert(match[1]);
    }
    ASSERT_EQ(pclose(pipe), 0) << command;
    // The library calls dozens; none would mean nm read nothing.
    EXPECT_GT(calls.size(), 30u);
    for (const std::string& name : calls) {
        EXPECT_EQ(listed.count(name), 1u) << name << " is not resolved at once";
    }
}
