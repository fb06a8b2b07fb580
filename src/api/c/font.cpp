/*
 * Lets C code create and destroy font objects through handles and load them either from a file
 * path or by system font name. Each call runs inside guard, so failures come back as pn_err codes.
 */
#include <backend/frame.hpp>
#include <backend/font.hpp>
#include <backend/handle.hpp>

#include <plenx.h>

using namespace plenx;

pn_err pn_create_font(pn_font* out) {
    return guard({PN_NONNULL(0, out)}, [&] {
        *out = getHandle(new common::Font());
    });
}

pn_err pn_destroy_font(pn_font font) {
    return guard([&] { delete getFont(font); });
}

pn_err pn_load_font_file(pn_font font, const char* const fileFullPath) {
    return guard({PN_NONNULL(0, font)},
                 [&] { getFont(font)->impl()->loadFont(fileFullPath); });
}

pn_err pn_load_system_font(pn_font font, const char* const fontName) {
    return guard({PN_NONNULL(0, font)},
                 [&] { getFont(font)->impl()->loadSystemFont(fontName); });
}
