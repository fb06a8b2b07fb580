#pragma once

// Helpers for tests that drive the C interface.

#include <plenx.h>

#include <support/picture.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <dlfcn.h>

namespace plenx {
namespace test {

/// Takes the last error text out of the library ("" when there is none).
inline std::string takeLastError() {
    char* text = nullptr;
    int length = 0;
    pn_get_last_error(&text, &length);
    std::string result = text ? std::string(text, static_cast<size_t>(length))
                              : std::string();
    std::free(text);
    return result;
}

/// The pending OpenGL error of the context current on this thread, asked as
/// a caller holding the window's native context would: through GLX.
inline unsigned pendingGLError() {
    using GetProc = void* (*)(const unsigned char*);
    using GetError = unsigned (*)();
    static const auto getProc = reinterpret_cast<GetProc>(
        dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
    if (!getProc) return 0xFFFFFFFFu;
    const auto getError = reinterpret_cast<GetError>(
        getProc(reinterpret_cast<const unsigned char*>("glGetError")));
    return getError ? getError() : 0xFFFFFFFFu;
}

/// Saves the frame the window presented last into a fresh temporary PNG and
/// reads it back (an empty picture, and a test failure, when the save fails).
inline Picture savedFrame(pn_window window) {
    static int shots = 0;
    const std::string path = tempPath("frame" + std::to_string(shots++) + ".png");
    const pn_err err = pn_save_window_framebuffer(path.c_str(), window);
    EXPECT_EQ(err, PN_SUCCESS) << takeLastError();
    return Picture::load(path);
}

}  // namespace test
}  // namespace plenx
