#pragma once

// The error frame that every entry point of the interfaces runs its body
// in: any exception becomes a pn_err code (and the last-error text) through
// processException(). The C functions return the code; the C++ classes
// build their exception from it.

#include <backend/err_common.hpp>

#include <cstring>
#include <type_traits>

namespace plenx {

/// Runs `body`; 0 when it returns, the converted code when it throws.
template <typename Body>
pn_err guard(Body&& body) noexcept {
    try {
        body();
        return PN_SUCCESS;
    } catch (...) {
        return processException();
    }
}

/// The integer a C caller passed for an enumeration. C allows any int
/// there; a value outside the enumerators' range must not be loaded as the
/// C++ enumeration type, so it is read as its integer.
template <typename Enum>
int enumValue(const Enum& value) noexcept {
    static_assert(std::is_enum<Enum>::value, "an enumeration");
    std::underlying_type_t<Enum> raw;
    std::memcpy(&raw, &value, sizeof raw);
    return static_cast<int>(raw);
}

}  // namespace plenx
