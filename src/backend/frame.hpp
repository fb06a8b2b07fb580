#pragma once

// The error frame that every entry point of the interfaces runs its body
// in: any exception becomes a pn_err code (and the last-error text) through
// processException(). The C functions return the code; the C++ classes
// build their exception from it.
//
// A C function whose out-pointers or handles must not be NULL names them
// in front of its body; they are checked, in order, before the body runs,
// so nothing is created or changed when one is NULL:
//
//     pn_err pn_get_plot_vertex_buffer(unsigned int* out, const pn_plot plot) {
//         return guard({PN_NONNULL(0, out), PN_NONNULL(1, plot)},
//                      [&] { *out = getPlot(plot)->impl()->vertices(); });
//     }
//
// The index is the argument's position in the C function, from 0. A NULL
// argument is refused with ArgumentError (1003) naming the function, the
// index and "out != NULL". Destroy functions accept NULL and name nothing.

#include <backend/err_common.hpp>

#include <cstring>
#include <initializer_list>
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

/// An argument of a C function that must not be NULL; made by PN_NONNULL.
struct NonNull {
    bool given;
    const char* function;  // the C function's name
    const char* file;      // its __FILE__
    int line;
    int index;
    const char* expected;  // "name != NULL"
};

/// Throws ArgumentError for the first of `arguments` that is NULL.
void requireNonNull(std::initializer_list<NonNull> arguments);

/// Checks `arguments` (PN_NONNULL each), then runs `body`, inside the
/// frame: 0 when it returns, the converted code when anything throws.
template <typename Body>
pn_err guard(std::initializer_list<NonNull> arguments, Body&& body) noexcept {
    try {
        requireNonNull(arguments);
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

/// Writes `value` to a C caller's enumeration: stored as the integer it is,
/// without making a C++ enumeration of a value outside its enumerators.
template <typename Enum>
void putEnumValue(Enum* out, const int value) noexcept {
    static_assert(std::is_enum<Enum>::value, "an enumeration");
    const auto raw = static_cast<std::underlying_type_t<Enum>>(value);
    std::memcpy(out, &raw, sizeof raw);
}

}  // namespace plenx

/// Argument `name` of the enclosing C function, at position `index` (from
/// 0), must not be NULL. Write it in the function itself, outside the
/// body's lambda, where __func__ names the function.
#define PN_NONNULL(index, name)                                         \
    (::plenx::NonNull{(name) != nullptr, __func__, __FILE__, __LINE__, \
                      (index), #name " != NULL"})
