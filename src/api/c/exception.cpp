/*
 * Maps error codes to fixed English messages and hands the last recorded error text to C callers
 * as a malloc'd, NUL-terminated copy.
 */
#include <backend/err_common.hpp>

#include <plenx.h>

#include <algorithm>
#include <cstdlib>
#include <string>

// Returns string literals, which last for the whole program and must not be freed. Any value not
// listed, including ints outside the enumeration, yields Unknown Error.
const char* pn_err_to_string(const pn_err err) {
    switch (err) {
        case PN_SUCCESS: return "Success";
        case PN_ERR_INVALID_SIZE: return "Invalid size";
        case PN_ERR_INVALID_TYPE: return "Invalid type";
        case PN_ERR_INVALID_ARGUMENT: return "Invalid argument";
        case PN_ERR_OPENGL: return "OpenGL Error";
        case PN_ERR_FREETYPE: return "FreeType Error";
        case PN_ERR_FILE_IO: return "File IO Error / File Not Found";
        case PN_ERR_NOT_SUPPORTED: return "Function not supported";
        case PN_ERR_NOT_CONFIGURED: return "Function not configured to build";
        case PN_ERR_FONT_CONFIG: return "Font Config Error";
        case PN_ERR_FREEIMAGE_UNKNOWN_FORMAT:
            return "FreeImage Error: Unknown Format";
        case PN_ERR_FREEIMAGE_BAD_ALLOC: return "FreeImage Error: Bad Alloc";
        case PN_ERR_FREEIMAGE_SAVE_FAILED:
            return "FreeImage Error: Save file failed";
        case PN_ERR_INTERNAL: return "Internal Error";
        case PN_ERR_RUNTIME: return "Runtime Error";
        default: return "Unknown Error";
    }
}

void pn_get_last_error(char** message, int* length) {
    constexpr size_t maxLength = 1024;
    std::string text = takeLastErrorText();
    // The text is capped at 1024 characters. For example, a 1500-character text gives a 1025-byte
    // buffer and *length 1024.
    const size_t n = std::min(text.size(), maxLength);
    // Empty text yields a null message only when length is given. With length null, the code goes
    // on to return a one-byte empty string. message is written on every path, so it must not be
    // null.
    if (length && n == 0) {
        *length = 0;
        *message = nullptr;
        return;
    }
    // From malloc, so that C callers release it with free. Out of memory:
    // hand out nothing rather than throw through C.
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) {
        *message = nullptr;
        if (length) *length = 0;
        return;
    }
    std::copy(text.begin(), text.begin() + static_cast<long>(n), copy);
    copy[n] = '\0';
    *message = copy;
    if (length) *length = static_cast<int>(n);
}
