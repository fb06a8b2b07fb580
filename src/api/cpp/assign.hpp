#pragma once

// Assignment of the C++ classes: each object owns one wrapper; assigning
// gives it a new wrapper of the other object's backend object, as copying
// does, and releases the old one.

#include <backend/handle.hpp>

#include <memory>

namespace plenx {

/// Makes `handle` refer to what `other` refers to. The new wrapper is made
/// first, so a failure changes nothing; then the old wrapper and its
/// reference are released. One handle assigned to itself stays as it is.
template <typename Wrapper>
void assignShared(void*& handle, void* const other,
                  Wrapper* (*cast)(void* const&)) {
    if (handle == other) return;
    std::unique_ptr<Wrapper> fresh(new Wrapper(other));
    delete cast(handle);
    handle = getHandle(fresh.release());
}

}  // namespace plenx
