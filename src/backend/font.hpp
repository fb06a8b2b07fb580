#pragma once

// The font wrapper behind a pn_font handle.

#include <backend/handle.hpp>
#include <backend/opengl/font_impl.hpp>

#include <memory>

namespace plenx {
namespace common {

class Font {
  public:
    /// An empty font; needs a current context.
    Font() : font(std::make_shared<plenx::opengl::font_impl>()) {}
    /// Another wrapper of the font behind `handle`.
    explicit Font(const pn_font& handle) : font(getFont(handle)->impl()) {}

    const std::shared_ptr<plenx::opengl::font_impl>& impl() const {
        return font;
    }

  private:
    std::shared_ptr<plenx::opengl::font_impl> font;
};

}  // namespace common
}  // namespace plenx
