#pragma once

// OpenGL error checkpoints. glErrorCheck marks the start and end of backend
// steps and costs nothing; glForceErrorCheck reads the pending error.

namespace plenx {
namespace opengl {

void commonErrorCheck(const char* msg, const char* file, int line);
void glErrorCheck(const char* msg, const char* file, int line);
void glForceErrorCheck(const char* msg, const char* file, int line);

}  // namespace opengl
}  // namespace plenx

#define CheckGL(msg) ::plenx::opengl::glErrorCheck(msg, __FILE__, __LINE__)
#define ForceCheckGL(msg) \
    ::plenx::opengl::glForceErrorCheck(msg, __FILE__, __LINE__)
