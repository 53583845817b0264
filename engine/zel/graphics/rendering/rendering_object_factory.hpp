#pragma once
// The one place the rendering caches, the transformation shader builder and
// the rendering tools reach the objects of the materials, transformation
// and particle systems through: the transformers, the generated
// transformation shaders, an item's tessellation and the shared particle
// buffers. The program registers its factory in the globals before the
// rendering tools are made.
#include <memory>

#include "engine/zel/graphics/rendering/particle_simulation_buffer_set.hpp"
#include "engine/zel/graphics/rendering/tessellation.hpp"
#include "engine/zel/graphics/rendering/transformation_shader.hpp"
#include "engine/zel/graphics/rendering/transformer.hpp"

namespace zel {
class symbol_table;
}

namespace zel::graphics {
class device;
class feature_level;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class rendering_object_factory {
public:
    virtual ~rendering_object_factory() = default;

    // Both transformers are made with the device's feature level, the
    // device's service object for transformers.
    virtual std::shared_ptr<transformer> make_static_transformer(symbol_table& symbols,
                                                                 const feature_level& services) = 0;
    // Named "skinned".
    virtual std::shared_ptr<transformer> make_skinning_transformer(symbol_table& symbols,
                                                                   const feature_level& services) = 0;
    virtual std::unique_ptr<transformation_shader> make_transformation_shader(
        const transformation_shader_arguments& arguments) = 0;
    virtual std::shared_ptr<tessellation> make_tessellation(const tessellation_input* input,
                                                            const item_material_settings& material,
                                                            const tessellation_settings& settings) = 0;
    virtual std::unique_ptr<particle_simulation_buffer_set> make_particle_simulation_buffer_set(
        graphics::device& device) = 0;
};

}  // namespace zel::graphics::rendering
