#pragma once

// A hidden GLFW window whose context is current and recorded as selected,
// for internal tests that need OpenGL without a library window. Link only
// from test/backend (it needs GLFW).

#include <backend/opengl/context.hpp>

#include <GLFW/glfw3.h>

#include <memory>
#include <stdexcept>

namespace plenx {
namespace test {

class GLContext {
  public:
    /// Window ids of these contexts stay clear of the library's own.
    explicit GLContext(int width = 64, int height = 64, int windowId = 100000)
        : id(windowId), group(std::make_shared<opengl::ShareGroup>()) {
        if (!glfwInit()) throw std::runtime_error("glfwInit failed");
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_SAMPLES, 0);
        window = glfwCreateWindow(width, height, "test", nullptr, nullptr);
        if (!window) throw std::runtime_error("glfwCreateWindow failed");
        glfwMakeContextCurrent(window);
        opengl::useBinding();
        opengl::registerLiveWindow(id);
        opengl::setCurrentContext(nullptr, id, group);
    }
    ~GLContext() {
        opengl::unregisterLiveWindow(id);
        opengl::clearCurrentContext();
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window);
    }
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    int windowId() const { return id; }
    GLFWwindow* handle() const { return window; }
    const std::shared_ptr<opengl::ShareGroup>& shareGroup() const { return group; }

  private:
    int id;
    std::shared_ptr<opengl::ShareGroup> group;
    GLFWwindow* window = nullptr;
};

}  // namespace test
}  // namespace plenx
