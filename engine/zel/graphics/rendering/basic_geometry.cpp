#include "engine/zel/graphics/rendering/basic_geometry.hpp"

#include <cmath>

#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/spatial_geometry.hpp"
#include "engine/zel/graphics/rendering/tessellation_inputs.hpp"
#include "engine/zel/graphics/transformation_buffers.hpp"

namespace zel::graphics::rendering {

geometry::~geometry() = default;

bool is_planet(const material& material) { return material.fields().luminance == 3 || material.fields().planet; }

std::uint32_t basic_geometry::hash_name(const std::string& name) {
    std::uint32_t h = 0;
    for (char c : name) h = h * 101u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(c)));
    return h;
}

basic_geometry::basic_geometry(symbol name, std::shared_ptr<ia_bindings_generator> triangle_list_bindings,
                               std::shared_ptr<ia_bindings_generator> own_topology_bindings,
                               std::uint32_t vertex_count, std::uint32_t index_count, math::float3 center,
                               math::float3 half_extents, std::vector<bone_record> bone_records,
                               bool is_shadow_caster, bool is_shadow_proxy, bool takes_part_in_ray_tracing,
                               std::shared_ptr<rendering::transformation_shader> transformation_shader,
                               std::shared_ptr<rendering::tessellation_inputs> tessellation_inputs,
                               std::shared_ptr<rendering::material> material,
                               std::shared_ptr<material_shader_inputs> material_inputs,
                               std::shared_ptr<graphics::transformation_buffers> transformation_buffers,
                               std::shared_ptr<geometry_info> info, graphics::device& device)
    : device_(&device),
      name_(name),
      ia_bindings_{std::move(own_topology_bindings), std::move(triangle_list_bindings)},
      bone_records_(std::move(bone_records)),
      is_shadow_caster_(is_shadow_caster),
      is_shadow_proxy_(is_shadow_proxy),
      takes_part_in_ray_tracing_(takes_part_in_ray_tracing),
      tessellation_inputs_(std::move(tessellation_inputs)),
      material_(std::move(material)),
      transformation_shader_(std::move(transformation_shader)),
      material_inputs_(std::move(material_inputs)),
      info_(std::move(info)),
      transformation_buffers_(std::move(transformation_buffers)),
      name_hash_(info_ ? hash_name(info_->name) : 0),
      vertex_count_(vertex_count),
      index_count_(index_count) {
    bounds_.center = center;
    bounds_.half_extents = half_extents;
    const float ex = half_extents.x, ey = half_extents.y, ez = half_extents.z;
    bounds_.radius = std::sqrt(ex * ex + ey * ey + ez * ez);
    // A geometry that is not tessellated draws both ways with one generator.
    if (!ia_bindings_[0]) ia_bindings_[0] = ia_bindings_[1];
}

basic_geometry::~basic_geometry() = default;

void basic_geometry::update(const view& view, float time) {
    if (tessellation_inputs_) tessellation_inputs_->update(view, time);
}

void basic_geometry::write_tessellation_constants(constant_buffer& buffer) {
    if (tessellation_inputs_ && tessellation_inputs_->active() && tessellation_inputs_->tessellated())
        tessellation_inputs_->write_tessellation_constants(buffer);
}

void basic_geometry::write_input_constants(constant_buffer& buffer) {
    if (tessellation_inputs_) tessellation_inputs_->write(buffer);
}

std::unique_ptr<spatial_geometry> basic_geometry::create_spatial_geometry(const spatial_geometry_creation& context) {
    // Throws std::bad_weak_ptr before anything is made when no shared
    // pointer owns this geometry.
    std::shared_ptr<geometry> self = shared_from_this();
    return make_spatial_geometry({std::move(self), ia_bindings_, context, bone_records_, *device_,
                                  transformation_shader_});
}

bool basic_geometry::is_shadow_casting() const {
    if (!is_shadow_caster_) return false;
    if (!material_) return true;
    return material_->fields().transparency == 0 && !is_planet(*material_);
}

}  // namespace zel::graphics::rendering
