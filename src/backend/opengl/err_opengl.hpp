#pragma once

// OpenGL error checkpoints. glErrorCheck marks the start and end of backend
// steps and costs nothing; glForceErrorCheck reads the pending error.

namespace plenx {
namespace opengl {

void commonErrorCheck(const char* pMsg, const char* pFile, int pLine);
void glErrorCheck(const char* pMsg, const char* pFile, int pLine);
void glForceErrorCheck(const char* pMsg, const char* pFile, int pLine);

}  // namespace opengl
}  // namespace plenx

#define CheckGL(msg) ::plenx::opengl::glErrorCheck(msg, __FILE__, __LINE__)
#define ForceCheckGL(msg) \
    ::plenx::opengl::glForceErrorCheck(msg, __FILE__, __LINE__)
