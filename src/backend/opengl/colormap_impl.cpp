#include <backend/opengl/colormap_impl.hpp>

#include <backend/opengl/colormap_data.hpp>
#include <backend/opengl/err_opengl.hpp>

namespace plenx {
namespace opengl {

namespace {

struct Table {
    const float* entries;
    size_t length;
};

// Slot i holds the map of pn_color_map value i.
const Table tables[] = {
    {cmap::cmap_default, cmap::cmap_default_length},
    {cmap::cmap_spectrum, cmap::cmap_spectrum_length},
    {cmap::cmap_rainbow, cmap::cmap_rainbow_length},
    {cmap::cmap_red, cmap::cmap_red_length},
    {cmap::cmap_mood, cmap::cmap_mood_length},
    {cmap::cmap_heat, cmap::cmap_heat_length},
    {cmap::cmap_blue, cmap::cmap_blue_length},
    {cmap::cmap_inferno, cmap::cmap_inferno_length},
    {cmap::cmap_magma, cmap::cmap_magma_length},
    {cmap::cmap_plasma, cmap::cmap_plasma_length},
    {cmap::cmap_viridis, cmap::cmap_viridis_length},
};

// Values 1 to 10 name their own slot; everything else is the default map.
int slotOf(const int cmap) { return (cmap >= 1 && cmap <= 10) ? cmap : 0; }

}  // namespace

colormap_impl::colormap_impl() {
    static_assert(sizeof(tables) / sizeof(tables[0]) == slotCount,
                  "one table per slot");
    requireContext();
    CheckGL("Begin colormap_impl::colormap_impl");
    for (int slot = 0; slot < slotCount; ++slot) {
        cmapLengths[slot] = static_cast<GLuint>(tables[slot].length);
    }
    for (int slot = 0; slot < slotCount; ++slot) {
        const size_t bytes = tables[slot].length * 4 * sizeof(float);
        buffers[slot] = createBuffer(GL_UNIFORM_BUFFER, bytes, GL_STATIC_DRAW,
                                     tables[slot].entries);
    }
    CheckGL("End colormap_impl::colormap_impl");
}

colormap_impl::~colormap_impl() {
    // Slot order; each is deleted now if its share group is current, else
    // when the group is current again.
    for (GLBuffer& buffer : buffers) buffer.reset();
}

GLuint colormap_impl::cmapUniformBufferId(const int cmap) const {
    return buffers[slotOf(cmap)].get();
}

GLuint colormap_impl::cmapLength(const int cmap) const {
    return cmapLengths[slotOf(cmap)];
}

}  // namespace opengl
}  // namespace plenx
