#pragma once

// The frame that every constructor and member of the C++ classes runs its
// body in. A plenx::Error thrown by another member called in the body
// passes out unchanged; any other exception is converted by the backend's
// converter, and its code and last-error text (taken, so the stored text is
// empty afterwards) become a plenx::Error naming the member.

#include <backend/err_common.hpp>

#include <plenx.hpp>

namespace plenx {

/// Throws the plenx::Error for the exception being handled, naming the
/// member at `site`. Call only from a catch handler.
[[noreturn]] void throwConverted(const ThrowSite& site);

/// Runs `body` and returns what it returns, converting what it throws.
/// `site` is PN_SITE(<the member's signature text>), written where the
/// member's body starts.
template <typename Body>
auto convert(const ThrowSite& site, Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const Error&) {
        throw;
    } catch (...) {
        throwConverted(site);
    }
}

}  // namespace plenx
