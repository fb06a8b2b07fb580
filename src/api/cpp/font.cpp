/*
 * Wraps a backend font behind a pn_font handle for the C++ interface. Each object allocates its
 * own backend wrapper when it is constructed, reaches the font through getFont, and deletes that
 * wrapper in its destructor. Every member except the destructor runs inside convert.
 */
#include <api/cpp/assign.hpp>
#include <api/cpp/frame.hpp>

#include <backend/font.hpp>
#include <backend/handle.hpp>

#include <plenx.hpp>

namespace plenx {

Font::Font()
    : handle(convert(PN_SITE("plenx::Font::Font()"),
                     [] { return getHandle(new common::Font()); })) {}

Font::Font(const Font& other)
    : handle(convert(PN_SITE("plenx::Font::Font(const plenx::Font &)"), [&] {
          return getHandle(new common::Font(other.get()));
      })) {}

Font& Font::operator=(const Font& other) {
    convert(PN_SITE("plenx::Font &plenx::Font::operator=(const plenx::Font &)"),
            [&] { assignShared(handle, other.get(), getFont); });
    return *this;
}

// This runs outside convert, so whatever the delete throws is not turned into a plenx::Error.
Font::~Font() { delete getFont(handle); }

pn_font Font::get() const {
    return convert(PN_SITE("pn_font plenx::Font::get() const"),
                   [&] { return handle; });
}

void Font::loadFontFile(const char* const fileFullPath) {
    convert(PN_SITE("void plenx::Font::loadFontFile(const char *const)"),
            [&] { getFont(handle)->impl()->loadFont(fileFullPath); });
}

void Font::loadSystemFont(const char* const fontName) {
    convert(PN_SITE("void plenx::Font::loadSystemFont(const char *const)"),
            [&] { getFont(handle)->impl()->loadSystemFont(fontName); });
}

}  // namespace plenx
