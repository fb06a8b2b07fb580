/*
 * Checks the arguments that PN_NONNULL gathered, in their given order, and throws for the first
 * NULL one, so later ones are never examined.
 */
#include <backend/frame.hpp>

namespace plenx {

void requireNonNull(const std::initializer_list<NonNull> arguments) {
    for (const NonNull& argument : arguments) {
        // PN_NONNULL records the raw __FILE__, which is cut at "src/" here.
        if (!argument.given) {
            throw ArgumentError(argument.function,
                                pnSourcePath(argument.file), argument.line,
                                argument.index, argument.expected);
        }
    }
}

}  // namespace plenx
