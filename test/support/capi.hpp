#pragma once

// Helpers for tests that drive the C interface.

#include <plenx.h>

#include <string>

namespace plenx {
namespace test {

/// Takes the last error text out of the library ("" when there is none).
inline std::string takeLastError() {
    char* text = nullptr;
    int length = 0;
    pn_get_last_error(&text, &length);
    std::string result = text ? std::string(text, static_cast<size_t>(length))
                              : std::string();
    delete[] text;
    return result;
}

}  // namespace test
}  // namespace plenx
