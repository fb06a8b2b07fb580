#include <api/c/frame.hpp>
#include <backend/handle.hpp>
#include <backend/image.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/gl.hpp>
#include <backend/opengl/window_impl.hpp>
#include <backend/window.hpp>

#include <plenx.h>

#include <memory>

using namespace plenx;

pn_err pn_create_image(pn_image* out, const unsigned int width,
                       const unsigned int height,
                       const pn_channel_format format, const pn_dtype type) {
    return capi::guard([&] {
        auto image = std::make_unique<common::Image>(
            width, height, format, static_cast<plenx::dtype>(type));
        *out = getHandle(image.release());
    });
}

pn_err pn_destroy_image(pn_image image) {
    return capi::guard([&] { delete getImage(image); });
}

pn_err pn_set_image_alpha(pn_image image, const float alpha) {
    return capi::guard([&] { getImage(image)->impl()->setAlpha(alpha); });
}

pn_err pn_set_image_aspect_ratio(pn_image image, const bool keep) {
    return capi::guard(
        [&] { getImage(image)->impl()->keepAspectRatio(keep); });
}

pn_err pn_get_image_width(unsigned int* out, const pn_image image) {
    return capi::guard([&] { *out = getImage(image)->impl()->width(); });
}

pn_err pn_get_image_height(unsigned int* out, const pn_image image) {
    return capi::guard([&] { *out = getImage(image)->impl()->height(); });
}

pn_err pn_get_image_pixelformat(pn_channel_format* out,
                                const pn_image image) {
    return capi::guard(
        [&] { *out = getImage(image)->impl()->pixelFormat(); });
}

pn_err pn_get_image_type(pn_dtype* out, const pn_image image) {
    return capi::guard([&] {
        *out = static_cast<pn_dtype>(getImage(image)->impl()->channelType());
    });
}

pn_err pn_get_pixel_buffer(unsigned int* out, const pn_image image) {
    return capi::guard([&] { *out = getImage(image)->impl()->pbo(); });
}

pn_err pn_get_image_size(unsigned int* out, const pn_image image) {
    return capi::guard([&] { *out = getImage(image)->impl()->size(); });
}

pn_err pn_render_image(const pn_window window, const pn_image image,
                       const int x, const int y, const int width,
                       const int height) {
    return capi::guard([&] {
        opengl::requireContext();
        // Like the chart's render call: the picture goes into the given
        // rectangle of whatever context is current.
        opengl::glViewport(x, y, width, height);
        getImage(image)->impl()->render(getWindow(window)->impl()->getID(), x,
                                        y, width, height, opengl::IDENTITY,
                                        opengl::IDENTITY);
    });
}
