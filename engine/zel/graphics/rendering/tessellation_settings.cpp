#include "engine/zel/graphics/rendering/tessellation_settings.hpp"

namespace zel::graphics::rendering {

tessellation_settings& tessellation_settings::operator=(const tessellation_settings& other) {
    if (this == &other) return *this;
    quad_patches = other.quad_patches;
    mode = other.mode;
    parameters = other.parameters;
    // Follow the same node when the other follows one, else share its source.
    displacement_texture.bind(other.displacement_texture.node());
    if (!other.displacement_texture.node()) displacement_texture.set_typed_source(other.displacement_texture.source());
    return *this;
}

}  // namespace zel::graphics::rendering
