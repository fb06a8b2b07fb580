/*
 * Forwards the C++ Image class to the backend image behind a pn_image handle. Construction
 * allocates a common::Image of width by height with the given channel format and element type, and
 * keeps its handle; the destructor deletes that wrapper. Queries and setters reach the backend
 * through imageOf, while render goes through the wrapper itself and needs the target window's id.
 * Every member except get and the destructor runs inside convert.
 */
#include <api/cpp/assign.hpp>
#include <api/cpp/frame.hpp>
#include <api/cpp/renderable.hpp>

#include <backend/handle.hpp>
#include <backend/image.hpp>
#include <backend/window.hpp>

#include <plenx.hpp>

namespace plenx {

namespace {

// The returned reference points into the wrapper behind handle and is used only within the calling
// expression.
const std::shared_ptr<opengl::image_impl>& imageOf(const pn_image handle) {
    return getImage(handle)->impl();
}

}  // namespace

Image::Image(const unsigned int width, const unsigned int height,
             const ChannelFormat format, const dtype type)
    : handle(convert(PN_SITE("plenx::Image::Image(const unsigned int, const "
                             "unsigned int, const ChannelFormat, const dtype)"),
                     [&] {
                         return getHandle(
                             new common::Image(width, height, format, type));
                     })) {}

Image::Image(const Image& other)
    : handle(convert(PN_SITE("plenx::Image::Image(const plenx::Image &)"), [&] {
          return getHandle(new common::Image(other.get()));
      })) {}

Image& Image::operator=(const Image& other) {
    convert(
        PN_SITE("plenx::Image &plenx::Image::operator=(const plenx::Image &)"),
        [&] { assignShared(handle, other.get(), getImage); });
    return *this;
}

// Deletes the backend wrapper behind handle outside convert, so nothing thrown here becomes a
// plenx::Error.
Image::~Image() { delete getImage(handle); }

pn_image Image::get() const { return handle; }

void Image::setAlpha(const float alpha) {
    convert(PN_SITE("void plenx::Image::setAlpha(const float)"),
            [&] { imageOf(handle)->setAlpha(alpha); });
}

void Image::keepAspectRatio(const bool keep) {
    convert(PN_SITE("void plenx::Image::keepAspectRatio(const bool)"),
            [&] { imageOf(handle)->keepAspectRatio(keep); });
}

unsigned int Image::width() const {
    return convert(PN_SITE("unsigned int plenx::Image::width() const"),
                   [&] { return imageOf(handle)->width(); });
}

unsigned int Image::height() const {
    return convert(PN_SITE("unsigned int plenx::Image::height() const"),
                   [&] { return imageOf(handle)->height(); });
}

ChannelFormat Image::pixelFormat() const {
    return convert(PN_SITE("ChannelFormat plenx::Image::pixelFormat() const"),
                   [&] {
                       // static_cast keeps the backend's numeric value, so the backend's format
                       // numbering must match ChannelFormat's; the same holds for channelType
                       // below.
                       return static_cast<ChannelFormat>(
                           imageOf(handle)->pixelFormat());
                   });
}

dtype Image::channelType() const {
    return convert(PN_SITE("plenx::dtype plenx::Image::channelType() const"),
                   [&] {
                       return static_cast<dtype>(imageOf(handle)->channelType());
                   });
}

// Returns whatever the backend's pbo() reports for this image.
unsigned int Image::pixels() const {
    return convert(PN_SITE("unsigned int plenx::Image::pixels() const"),
                   [&] { return imageOf(handle)->pbo(); });
}

unsigned int Image::size() const {
    return convert(PN_SITE("unsigned int plenx::Image::size() const"),
                   [&] { return imageOf(handle)->size(); });
}

void Image::render(const Window& window, const int x, const int y,
                   const int width, const int height) const {
    convert(PN_SITE("void plenx::Image::render(const plenx::Window &, "
                    "const int, const int, const int, const int) const"),
            [&] {
                // Looks up the window's backend wrapper to get its id, then lets the image wrapper
                // draw into the rectangle x, y, width, height of that window.
                getImage(handle)->render(getWindow(window.get())->id(), x, y,
                                         width, height);
            });
}

}  // namespace plenx
