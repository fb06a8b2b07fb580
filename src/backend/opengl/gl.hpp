#pragma once

// The OpenGL entry points of the backend: glbinding's 3.3 core profile and
// glm. Every backend file reaches OpenGL through this header.

#include <glbinding/gl33core/gl.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace plenx {
namespace opengl {
using namespace gl33core;
}  // namespace opengl
}  // namespace plenx
