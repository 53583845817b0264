#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_binding.hpp"

#include <set>

#include "sdk_mesh/vq_gfx_project/vq_gfx/error_report.hpp"

namespace vq_gfx {
inline namespace mesh {

binding_set_blueprint_builder& binding_set_blueprint_builder::add(const vq_std::hashed_name& name, binding_kind kind) {
    set_->entries.push_back({binding_point(name, 0), kind, -1});
    return *this;
}

binding_set_blueprint_builder& binding_set_blueprint_builder::add_buffer(const vq_std::hashed_name& name) {
    return add(name, binding_kind::buffer);
}

binding_set_blueprint_builder& binding_set_blueprint_builder::add_dynamic_buffer(const vq_std::hashed_name& name) {
    return add(name, binding_kind::dynamic_buffer);
}

binding_set_blueprint_builder& binding_set_blueprint_builder::add_texture(const vq_std::hashed_name& name) {
    return add(name, binding_kind::texture);
}

binding_set_blueprint_builder& binding_set_blueprint_builder::add_sampler(const vq_std::hashed_name& name) {
    return add(name, binding_kind::sampler);
}

binding_set_blueprint_builder binding_layout_blueprint_builder::add_set(const std::string& name) {
    lists_.sets.push_back({name, {}});
    return binding_set_blueprint_builder(&lists_.sets, &lists_.sets.back());
}

void binding_layout_blueprint_builder::add_root_constants(const vq_std::hashed_name& name, std::int32_t count) {
    lists_.root_constants.push_back({name, count});
}

void binding_layout_blueprint_builder::add_compute_shader(compute_shader_handle shader) {
    lists_.compute_shaders.push_back(shader);
}

void binding_layout_blueprint_builder::add_graphics_shaders(vertex_shader_handle vertex, hull_shader_handle hull,
                                                            domain_shader_handle domain,
                                                            geometry_shader_handle geometry,
                                                            pixel_shader_handle pixel) {
    lists_.graphics_shader_groups.push_back({vertex, hull, domain, geometry, pixel});
}

void binding_layout_blueprint_builder::add_mesh_shading_shaders(amplification_shader_handle amplification,
                                                                mesh_shader_handle mesh, pixel_shader_handle pixel) {
    lists_.mesh_shader_groups.push_back({amplification, mesh, pixel});
}

binding_blueprint binding_layout_blueprint_builder::build() {
    // Kinds take no part: a texture and a sampler of one name clash too.
    // Root constants are checked against the shaders by the layout.
    std::set<binding_point> points;
    std::size_t entries = 0;
    for (const auto& set : lists_.sets) {
        entries += set.entries.size();
        for (const auto& entry : set.entries) points.insert(entry.point);
    }
    if (points.size() < entries) VQ_GFX_FAIL("Multiple resources are clashing in the binding sets!");
    binding_blueprint result = std::move(lists_);
    lists_ = binding_blueprint{};
    return result;
}

void binding_set_contents::set_buffer(const vq_std::hashed_name& name, buffer_handle buffer,
                                      const buffer_view_desc& view) {
    buffers.push_back({binding_point(name, 0), buffer, view});
}

void binding_set_contents::set_texture(const vq_std::hashed_name& name, std::int32_t index, texture_handle texture,
                                       const texture_view_desc& view) {
    textures.push_back({binding_point(name, index), texture, view});
}

void binding_set_contents::set_texture(const vq_std::hashed_name& name, texture_handle texture,
                                       const texture_view_desc& view) {
    set_texture(name, 0, texture, view);
}

void binding_set_contents::set_sampler(const vq_std::hashed_name& name, const sampler_desc& sampler) {
    samplers.push_back({binding_point(name, 0), sampler});
}

}  // namespace mesh
}  // namespace vq_gfx
