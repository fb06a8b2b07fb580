#include <api/cpp/frame.hpp>

#include <backend/err_common.hpp>

#include <plenx.h>
#include <plenx.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plenx {

namespace {

constexpr size_t MESSAGE_SIZE = 1024;
// Formatted messages are written into one byte less than the array, so they
// hold at most MESSAGE_SIZE - 2 characters.
constexpr size_t FORMATTED_SIZE = MESSAGE_SIZE - 1;

const char* orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

Error::Error() : errorCode(PN_ERR_UNKNOWN) {
    std::snprintf(message, MESSAGE_SIZE, "%s", "Unknown Exception");
}

Error::Error(const char* text) : errorCode(PN_ERR_UNKNOWN) {
    std::strncpy(message, orEmpty(text), MESSAGE_SIZE - 1);
    message[MESSAGE_SIZE - 1] = '\0';
}

Error::Error(const char* file, int line, pn_err code) : errorCode(code) {
    std::snprintf(message, FORMATTED_SIZE, "Plenx Exception (%s:%d):\nIn %s:%d",
                  pn_err_to_string(code), static_cast<int>(code),
                  orEmpty(file), line);
    message[MESSAGE_SIZE - 1] = '\0';
}

Error::Error(const char* text, const char* file, int line, pn_err code)
    : errorCode(code) {
    std::snprintf(message, FORMATTED_SIZE,
                  "Plenx Exception (%s:%d):\n%s\nIn %s:%d",
                  pn_err_to_string(code), static_cast<int>(code),
                  orEmpty(text), orEmpty(file), line);
    message[MESSAGE_SIZE - 1] = '\0';
}

Error::Error(const char* text, const char* function, const char* file,
             int line, pn_err code)
    : errorCode(code) {
    std::snprintf(message, FORMATTED_SIZE,
                  "Plenx Exception (%s:%d):\n%sIn function %s\nIn file %s:%d",
                  pn_err_to_string(code), static_cast<int>(code),
                  orEmpty(text), orEmpty(function), orEmpty(file), line);
    message[MESSAGE_SIZE - 1] = '\0';
}

Error::~Error() noexcept = default;

const char* Error::what() const noexcept { return message; }

pn_err Error::code() const { return errorCode; }

void throwConverted(const ThrowSite& site) {
    const pn_err code = processException();
    // With no length pointer the text always comes in a new array from
    // malloc (empty when there is no text), unless memory ran out.
    char* text = nullptr;
    pn_get_last_error(&text, nullptr);
    const Error error(text, site.function, site.file, site.line, code);
    std::free(text);
    throw error;
}

}  // namespace plenx
