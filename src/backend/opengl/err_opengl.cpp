#include <backend/opengl/err_opengl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <sstream>

namespace plenx {
namespace opengl {

void commonErrorCheck(const char* pMsg, const char* pFile, int pLine) {
    requireContext();
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    std::stringstream ss;
    ss << "GL Error at: " << pFile << ":" << pLine << " Message: " << pMsg
       << " Error Code: " << error << "\n";
    PN_THROW("void commonErrorCheck(const char *, const char *, int)",
             ss.str().c_str(), PN_ERR_OPENGL);
}

void glErrorCheck(const char*, const char*, int) {}

void glForceErrorCheck(const char* pMsg, const char* pFile, int pLine) {
    commonErrorCheck(pMsg, pFile, pLine);
}

}  // namespace opengl
}  // namespace plenx
