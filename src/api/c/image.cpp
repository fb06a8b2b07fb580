/*
 * C entry points for images behind pn_image handles: creation, alpha and aspect settings, queries
 * of size, format and pixel buffer, and rendering into a window. As with the other renderables,
 * guard runs each body after the listed non-null checks and returns a pn_err. getImage turns a
 * handle back into the common::Image whose impl() does the work.
 */
#include <backend/frame.hpp>
#include <backend/handle.hpp>
#include <backend/image.hpp>
#include <backend/window.hpp>

#include <plenx.h>

using namespace plenx;

pn_err pn_create_image(pn_image* out, const unsigned int width,
                       const unsigned int height,
                       const pn_channel_format format, const pn_dtype type) {
    // width and height go to the constructor as given, while format and type are converted to
    // backend enums by enumValue.
    return guard({PN_NONNULL(0, out)}, [&] {
        *out = getHandle(new common::Image(width, height, enumValue(format),
                                           enumValue(type)));
    });
}

pn_err pn_destroy_image(pn_image image) {
    // Unlike the other entry points, this one lists no argument check.
    return guard([&] { delete getImage(image); });
}

pn_err pn_set_image_alpha(pn_image image, const float alpha) {
    return guard({PN_NONNULL(0, image)},
                 [&] { getImage(image)->impl()->setAlpha(alpha); });
}

pn_err pn_set_image_aspect_ratio(pn_image image, const bool keep) {
    return guard({PN_NONNULL(0, image)},
                 [&] { getImage(image)->impl()->keepAspectRatio(keep); });
}

pn_err pn_get_image_width(unsigned int* out, const pn_image image) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, image)},
                 [&] { *out = getImage(image)->impl()->width(); });
}

pn_err pn_get_image_height(unsigned int* out, const pn_image image) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, image)},
                 [&] { *out = getImage(image)->impl()->height(); });
}

pn_err pn_get_image_pixelformat(pn_channel_format* out,
                                const pn_image image) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, image)}, [&] {
        // putEnumValue writes the backend pixel format into the caller's C enum, the reverse of
        // the enumValue step at creation.
        putEnumValue(out, getImage(image)->impl()->pixelFormat());
    });
}

pn_err pn_get_image_type(pn_dtype* out, const pn_image image) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, image)}, [&] {
        putEnumValue(out, getImage(image)->impl()->channelType());
    });
}

pn_err pn_get_pixel_buffer(unsigned int* out, const pn_image image) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, image)},
                 [&] { *out = getImage(image)->impl()->pbo(); });
}

pn_err pn_get_image_size(unsigned int* out, const pn_image image) {
    return guard({PN_NONNULL(0, out), PN_NONNULL(1, image)},
                 [&] { *out = getImage(image)->impl()->size(); });
}

pn_err pn_render_image(const pn_window window, const pn_image image,
                       const int x, const int y, const int width,
                       const int height) {
    return guard({PN_NONNULL(0, window), PN_NONNULL(1, image)}, [&] {
        // The window is passed by its id rather than its object, together with the target
        // rectangle x, y, width and height as given.
        getImage(image)->render(getWindow(window)->id(), x, y, width, height);
    });
}
