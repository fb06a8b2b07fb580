// The native handle queries live alone in this file: the GLX headers and the
// OpenGL binding's headers cannot share a translation unit.

#include <GL/glx.h>

namespace plenx {
namespace opengl {

long getCurrentContextHandle() {
    return reinterpret_cast<long>(glXGetCurrentContext());
}

long getCurrentDisplayHandle() {
    return reinterpret_cast<long>(glXGetCurrentDisplay());
}

}  // namespace opengl
}  // namespace plenx
