#include "sdk/vq_gfx_project/vq_gfx/binding_layout_desc_builder.hpp"

#include <set>
#include <utility>

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx {

binding_set_desc& binding_set_desc_builder::set() const { return layout->desc.sets.at(set_index); }

binding_set_desc_builder& binding_set_desc_builder::add_buffer(const vq_std::hashed_name& name) {
    return add(name, binding_kind::buffer, 0, binding_declaration{}, texture_view_dimension::none);
}

binding_set_desc_builder& binding_set_desc_builder::add_dynamic_buffer(const vq_std::hashed_name& name) {
    return add(name, binding_kind::dynamic_buffer, 0, binding_declaration{}, texture_view_dimension::none);
}

binding_set_desc_builder& binding_set_desc_builder::add_texture(const vq_std::hashed_name& name) {
    return add(name, binding_kind::texture, 0, binding_declaration{}, texture_view_dimension::none);
}

binding_set_desc_builder& binding_set_desc_builder::add_sampler(const vq_std::hashed_name& name) {
    return add(name, binding_kind::sampler, 0, binding_declaration{}, texture_view_dimension::none);
}

binding_set_desc_builder& binding_set_desc_builder::add(const vq_std::hashed_name& name, binding_kind kind,
                                                        std::int32_t array_index,
                                                        const binding_declaration& declaration,
                                                        texture_view_dimension dimension) {
    set().bindings.push_back(binding_desc{binding_point(name, array_index), declaration, kind, dimension, -1});
    return *this;
}

binding_set_desc_builder binding_layout_desc_builder::add_set(const std::string& name, std::int32_t space,
                                                              std::uint64_t reserved) {
    desc.sets.push_back(binding_set_desc{name, {}, space});
    binding_set_desc_builder set(this, desc.sets.size() - 1);
    set.reserved = reserved;
    return set;
}

binding_layout_desc_builder& binding_layout_desc_builder::add_root_constants(const vq_std::hashed_name& name,
                                                                             std::uint32_t value_count,
                                                                             std::int32_t space,
                                                                             std::int32_t shader_register,
                                                                             resource_state stage_mask) {
    desc.root_constants.push_back(root_constants_desc{name, value_count, space, shader_register, stage_mask});
    return *this;
}

binding_layout_desc_builder& binding_layout_desc_builder::add_named_register(const vq_std::hashed_name& name,
                                                                             std::int32_t space,
                                                                             std::int32_t shader_register) {
    desc.named_registers.push_back(named_register_desc{name, space, shader_register});
    return *this;
}

binding_layout_desc_builder& binding_layout_desc_builder::add_shader(std::uint64_t shader) {
    desc.shaders.push_back(shader);
    return *this;
}

binding_layout_desc_builder& binding_layout_desc_builder::add_graphics_shaders(std::uint64_t vertex,
                                                                               std::uint64_t hull,
                                                                               std::uint64_t domain,
                                                                               std::uint64_t geometry,
                                                                               std::uint64_t pixel) {
    desc.graphics_shader_groups.push_back(graphics_shader_group{vertex, hull, domain, geometry, pixel});
    return *this;
}

binding_layout_desc binding_layout_desc_builder::build() {
    // Root constants and named registers live in their own namespace of
    // registers and take no part in the check.
    std::set<binding_point> points;
    std::size_t binding_count = 0;
    for (const binding_set_desc& set : desc.sets) {
        binding_count += set.bindings.size();
        for (const binding_desc& binding : set.bindings) points.insert(binding.point);
    }
    if (points.size() < binding_count) VQ_GFX_FAIL("Multiple resources are clashing in the binding sets!");
    return std::move(desc);
}

}  // namespace vq_gfx
