#pragma once
// Everything one material's shaders read, joined: the constant updaters of
// all its shader inputs in one table sorted by constant name, one constant
// block laid out from the constants the material's shader declares, and one
// resource table holding all its textures. A set whose constants can never
// change is static: written once while the scene is built, never advanced
// or uploaded per frame.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"
#include "engine/zel/graphics/shader_constants_binding.hpp"
#include "engine/zel/graphics/shader_variable.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class constant_buffer;
class device;
class resource_table;
class resource_table_desc;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class alpha_test_shader_inputs;
class glass_shader_inputs;
class luminance_shader_inputs;
class material_surface_shading_inputs;
class planet_shader_inputs;
class pom_shader_inputs;
class rgba_blend_shader_inputs;
class texture_blending_shader_inputs;
class texture_detail_shader_inputs;
class transparency_shader_inputs;
class uv_animation_shader_inputs;

// The input objects of one material; any may be empty.
struct material_input_objects {
    std::shared_ptr<material_surface_shading_inputs> surface;
    std::shared_ptr<luminance_shader_inputs> luminance;
    std::shared_ptr<alpha_test_shader_inputs> alpha_test;
    std::shared_ptr<transparency_shader_inputs> transparency;
    std::shared_ptr<uv_animation_shader_inputs> uv_animation;
    std::shared_ptr<texture_blending_shader_inputs> texture_blending;
    std::shared_ptr<texture_detail_shader_inputs> texture_detail;
    std::shared_ptr<rgba_blend_shader_inputs> rgba_blend;
    std::shared_ptr<glass_shader_inputs> glass;
    std::shared_ptr<pom_shader_inputs> pom;
    std::shared_ptr<planet_shader_inputs> planet;
};

class material_shader_inputs {
public:
    // Room in the joined updater table; the inputs have far fewer constants,
    // and one more is a graphics_error rather than a write past the table.
    static constexpr std::size_t max_updaters = 64;
    // The resource table starts with this many default slots.
    static constexpr std::int32_t base_slot_count = 22;
    // R8G8B8A8_UNORM_SRGB as a 2-D texture, all mips: what an unused slot
    // shows.
    static resource_view_desc default_view();

    // `constants`: the members of the G-buffer shader's MaterialConstants
    // block, in declaration order. The textures go into a table made through
    // the device; every texture entry receives it.
    material_shader_inputs(material_input_objects inputs, symbol_table& symbols, graphics::device& device,
                           const std::vector<shader_variable>& constants);
    material_shader_inputs(const material_shader_inputs&) = delete;
    material_shader_inputs& operator=(const material_shader_inputs&) = delete;
    ~material_shader_inputs();

    // Advances the inputs to the scene time; nothing for a static set.
    void update(float time);

    // The scene build's write of a static set: binds the block to a section
    // of the buffer the first time, then writes every constant there.
    void write_constants(constant_buffer& buffer);
    // The per-frame upload: a fresh section of the buffer, every constant.
    void upload_constants(constant_buffer& buffer);

    // Puts the texture into the luminance slot when the set has luminance
    // inputs and `name` is their texture's name; otherwise nothing happens.
    void set_luminance_texture(const symbol& name, const texture_parameter_type& texture);

    bool is_static() const { return static_; }
    const shader_constants_binding& constants() const { return *constants_; }
    const shader_constant_table& updaters() const { return table_; }
    const resource_table& resources() const { return *resource_table_; }
    const material_input_objects& inputs() const { return inputs_; }

private:
    // Released in reverse: the inputs (planet first, surface last), then
    // the resource table, then the constant block.
    std::unique_ptr<shader_constants_binding> constants_;
    shader_constant_table table_;
    bool static_ = true;
    std::unique_ptr<resource_table> resource_table_;
    material_input_objects inputs_;
};

// Lays the declared constants out by the device's register rules: scalars,
// scalar arrays (one element placed like a scalar, more from the next
// 16-byte row), vectors, vector arrays and matrices (one matrix whatever
// the array count). Adding interns the names.
std::unique_ptr<constant_buffer_reflection> material_constant_layout(graphics::device& device, symbol_table& symbols,
                                                                      const std::vector<shader_variable>& constants);

}  // namespace zel::graphics::rendering
