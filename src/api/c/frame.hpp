#pragma once

// The one error frame of every C function: the body runs as a lambda, any
// exception becomes a code through processException().

#include <backend/err_common.hpp>

#include <cstring>
#include <type_traits>

namespace plenx {
namespace capi {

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

}  // namespace capi
}  // namespace plenx

#define PN_CATCHALL(...) return ::plenx::capi::guard([&]() { __VA_ARGS__; })
