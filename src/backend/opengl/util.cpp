// Copies from host memory into the library's OpenGL buffers, and glFinish:
// the C functions and their C++ twins.

#include <backend/err_common.hpp>
#include <backend/opengl/context.hpp>
#include <backend/opengl/gl.hpp>

#include <backend/frame.hpp>

#include <plenx.h>
#include <plenx.hpp>

using namespace plenx::opengl;

namespace {

// Replaces the first `size` bytes of the buffer `id` through `target`. The
// id and size are checked first with calls that raise no OpenGL error, so
// errors the caller has pending stay pending. The binding is left at 0.
void updateBuffer(const char* function, const GLenum target,
                  const unsigned int id, const size_t size,
                  const void* data) {
    requireContext();
    if (glIsBuffer(id) != GL_TRUE) {
        PN_THROW_ARG(function, 0, "bufferId names a buffer");
    }
    glBindBuffer(target, id);
    GLint64 capacity = 0;
    glGetBufferParameteri64v(target, GL_BUFFER_SIZE, &capacity);
    if (capacity < 0 || size > static_cast<size_t>(capacity)) {
        glBindBuffer(target, 0);
        PN_THROW_ARG(function, 1, "bufferSize <= size of the buffer");
    }
    if (size > 0 && data == nullptr) {
        glBindBuffer(target, 0);
        PN_THROW_ARG(function, 2, "bufferData != NULL || bufferSize == 0");
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(size), data);
    glBindBuffer(target, 0);
}

}  // namespace

pn_err pn_update_vertex_buffer(const unsigned int bufferId,
                               const size_t bufferSize,
                               const void* bufferData) {
    return plenx::guard([&] {
        updateBuffer("pn_err pn_update_vertex_buffer(const unsigned int, "
                     "const size_t, const void *)",
                     GL_ARRAY_BUFFER, bufferId, bufferSize, bufferData);
    });
}

pn_err pn_update_pixel_buffer(const unsigned int bufferId,
                              const size_t bufferSize,
                              const void* bufferData) {
    return plenx::guard([&] {
        updateBuffer("pn_err pn_update_pixel_buffer(const unsigned int, "
                     "const size_t, const void *)",
                     GL_PIXEL_UNPACK_BUFFER, bufferId, bufferSize, bufferData);
    });
}

pn_err pn_finish(void) {
    return plenx::guard([&] {
        requireContext();
        glFinish();
    });
}

namespace plenx {

void updateVertexBuffer(const unsigned int bufferId, const size_t bufferSize,
                        const void* bufferData) {
    // The C twin's message stays as the last-error text.
    const pn_err err = pn_update_vertex_buffer(bufferId, bufferSize, bufferData);
    if (err != PN_SUCCESS) {
        PN_THROW("void plenx::updateVertexBuffer(const unsigned int, "
                 "const size_t, const void *)",
                 "Vertex Buffer Object update failed", err);
    }
}

void updatePixelBuffer(const unsigned int bufferId, const size_t bufferSize,
                       const void* bufferData) {
    const pn_err err = pn_update_pixel_buffer(bufferId, bufferSize, bufferData);
    if (err != PN_SUCCESS) {
        PN_THROW("void plenx::updatePixelBuffer(const unsigned int, "
                 "const size_t, const void *)",
                 "Pixel Buffer Object update failed", err);
    }
}

void finish() {
    pn_err err = PN_SUCCESS;
    try {
        requireContext();
        glFinish();
    } catch (...) {
        err = processException();
    }
    if (err != PN_SUCCESS) {
        PN_THROW("void plenx::finish()", "glFinish failed", err);
    }
}

}  // namespace plenx
