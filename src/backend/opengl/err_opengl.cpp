/*
 * Turns OpenGL's pending error into a PnError with code PN_ERR_OPENGL: CheckGL points do nothing,
 * while ForceCheckGL first requires a selected context and then reads the error.
 */
#include <backend/opengl/err_opengl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <sstream>

namespace plenx {
namespace opengl {

void commonErrorCheck(const char* msg, const char* file, int line) {
    requireContext();
    // Takes out one pending error flag only; any others stay for a later check.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    std::stringstream ss;
    ss << "GL Error at: " << file << ":" << line << " Message: " << msg
       << " Error Code: " << error << "\n";
    PN_THROW("void commonErrorCheck(const char *, const char *, int)",
             ss.str().c_str(), PN_ERR_OPENGL);
}

void glErrorCheck(const char*, const char*, int) {}

void glForceErrorCheck(const char* msg, const char* file, int line) {
    commonErrorCheck(msg, file, line);
}

}  // namespace opengl
}  // namespace plenx
