#pragma once
// The only geometry of the renderer: one mesh section with its bindings,
// bounds, material and shader inputs, made once by the geometry build and
// shared by every item instance made from it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/rendering/geometry.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class ia_bindings_generator;
class transformation_shader;

class basic_geometry final : public geometry {
public:
    basic_geometry(symbol name, std::shared_ptr<ia_bindings_generator> triangle_list_bindings,
                   std::shared_ptr<ia_bindings_generator> own_topology_bindings, std::uint32_t vertex_count,
                   std::uint32_t index_count, math::float3 center, math::float3 half_extents,
                   std::vector<bone_record> bone_records, bool is_shadow_caster, bool is_shadow_proxy,
                   bool takes_part_in_ray_tracing, std::shared_ptr<rendering::transformation_shader> transformation_shader,
                   std::shared_ptr<rendering::tessellation_inputs> tessellation_inputs,
                   std::shared_ptr<rendering::material> material,
                   std::shared_ptr<material_shader_inputs> material_inputs,
                   std::shared_ptr<graphics::transformation_buffers> transformation_buffers,
                   std::shared_ptr<geometry_info> info, graphics::device& device);
    ~basic_geometry() override;

    void update(const view& view, float time) override;
    void write_tessellation_constants(constant_buffer& buffer) override;
    void write_input_constants(constant_buffer& buffer) override;
    void set_deformers(std::shared_ptr<deformer_collection> deformers) override { deformers_ = std::move(deformers); }
    const std::shared_ptr<deformer_collection>& deformers() const override { return deformers_; }
    void unnamed_hook() override {}
    std::unique_ptr<spatial_geometry> create_spatial_geometry(const spatial_geometry_creation& context) override;
    geometry_bounds bounds() const override { return bounds_; }
    const std::shared_ptr<rendering::tessellation_inputs>& tessellation_inputs() const override {
        return tessellation_inputs_;
    }
    const std::shared_ptr<rendering::material>& material() const override { return material_; }
    const std::shared_ptr<material_shader_inputs>& material_inputs() const override { return material_inputs_; }
    const resource_slot_lists& resource_slots() const override { return resource_slots_; }
    const std::shared_ptr<graphics::transformation_buffers>& transformation_buffers() const override {
        return transformation_buffers_;
    }
    bool is_shadow_casting() const override;
    bool is_shadow_proxy() const override { return is_shadow_proxy_; }
    bool takes_part_in_ray_tracing() const override { return takes_part_in_ray_tracing_; }
    const std::shared_ptr<geometry_info>& info() const override { return info_; }
    std::uint32_t name_hash() const override { return name_hash_; }
    void set_layer(std::int32_t layer) override { layer_ = layer; }
    std::int32_t layer() const override { return layer_; }
    void set_acceleration_addresses(const acceleration_address_record& record) override {
        acceleration_addresses_ = record;
    }
    acceleration_address_record acceleration_addresses() const override { return acceleration_addresses_; }
    void set_tag(std::int32_t tag) override {
        tag_ = tag;
        has_tag_ = true;
    }
    std::int32_t tag() const override { return tag_; }
    bool has_tag() const override { return has_tag_; }
    std::uint32_t vertex_count() const override { return vertex_count_; }
    std::uint32_t index_count() const override { return index_count_; }
    bool is_skinned() const override { return !bone_records_.empty(); }
    void set_attachment(std::shared_ptr<void> attachment) override { attachment_ = std::move(attachment); }
    const std::shared_ptr<void>& attachment() const override { return attachment_; }
    symbol name() const override { return name_; }

    const std::array<std::shared_ptr<ia_bindings_generator>, 2>& ia_bindings() const { return ia_bindings_; }
    const std::vector<bone_record>& bone_records() const { return bone_records_; }
    // The distance field goes into the first resource slot.
    void set_distance_field(std::shared_ptr<texture> distance_field) {
        resource_slots_[0][0] = std::move(distance_field);
    }

    // h = h × 101 + c over the name's bytes as signed 8-bit values, with
    // 32-bit wrap-around.
    static std::uint32_t hash_name(const std::string& name);

private:
    graphics::device* device_;
    symbol name_;
    std::array<std::shared_ptr<ia_bindings_generator>, 2> ia_bindings_;
    std::int32_t tag_ = 0;
    bool has_tag_ = false;
    acceleration_address_record acceleration_addresses_;
    geometry_bounds bounds_;
    std::shared_ptr<deformer_collection> deformers_;
    std::vector<bone_record> bone_records_;
    bool is_shadow_caster_;
    bool is_shadow_proxy_;
    bool takes_part_in_ray_tracing_;
    std::shared_ptr<rendering::tessellation_inputs> tessellation_inputs_;
    std::shared_ptr<rendering::material> material_;
    std::shared_ptr<rendering::transformation_shader> transformation_shader_;
    resource_slot_lists resource_slots_;
    std::shared_ptr<material_shader_inputs> material_inputs_;
    std::shared_ptr<geometry_info> info_;
    std::shared_ptr<graphics::transformation_buffers> transformation_buffers_;
    std::uint32_t name_hash_;
    std::int32_t layer_ = 15;
    std::shared_ptr<void> attachment_;
    std::uint32_t vertex_count_;
    std::uint32_t index_count_;
};

// Whether the material is a planet material.
bool is_planet(const material& material);

}  // namespace zel::graphics::rendering
