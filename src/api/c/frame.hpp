#pragma once

// The one error frame of every C function: the body runs as a lambda, any
// exception becomes a code through processException().

#include <backend/err_common.hpp>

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

}  // namespace capi
}  // namespace plenx

#define PN_CATCHALL(...) return ::plenx::capi::guard([&]() { __VA_ARGS__; })
