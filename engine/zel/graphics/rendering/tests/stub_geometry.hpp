#pragma once
// A geometry with no mesh behind it, for tests of the code that only reads
// a geometry's visibility state.
#include <memory>

#include "engine/zel/graphics/rendering/geometry.hpp"
#include "engine/zel/graphics/rendering/spatial_geometry.hpp"

namespace zel::graphics::rendering::testing {

class stub_geometry final : public geometry {
public:
    void update(const view&, float) override {}
    void write_tessellation_constants(constant_buffer&) override {}
    void write_input_constants(constant_buffer&) override {}
    void set_deformers(std::shared_ptr<deformer_collection> d) override { deformers_ = std::move(d); }
    const std::shared_ptr<deformer_collection>& deformers() const override { return deformers_; }
    void unnamed_hook() override {}
    std::unique_ptr<spatial_geometry> create_spatial_geometry(const spatial_geometry_creation&) override {
        return nullptr;
    }
    geometry_bounds bounds() const override { return {}; }
    const std::shared_ptr<rendering::tessellation_inputs>& tessellation_inputs() const override { return tess_; }
    const std::shared_ptr<rendering::material>& material() const override { return material_; }
    const std::shared_ptr<material_shader_inputs>& material_inputs() const override { return inputs_; }
    const resource_slot_lists& resource_slots() const override { return slots_; }
    const std::shared_ptr<graphics::transformation_buffers>& transformation_buffers() const override {
        return buffers_;
    }
    bool is_shadow_casting() const override { return false; }
    bool is_shadow_proxy() const override { return false; }
    bool takes_part_in_ray_tracing() const override { return false; }
    const std::shared_ptr<geometry_info>& info() const override { return info_; }
    std::uint32_t name_hash() const override { return 0; }
    void set_layer(std::int32_t layer) override { layer_ = layer; }
    std::int32_t layer() const override { return layer_; }
    void set_acceleration_addresses(const acceleration_address_record& r) override { addresses_ = r; }
    acceleration_address_record acceleration_addresses() const override { return addresses_; }
    void set_tag(std::int32_t) override {}
    std::int32_t tag() const override { return 0; }
    bool has_tag() const override { return false; }
    std::uint32_t vertex_count() const override { return 0; }
    std::uint32_t index_count() const override { return 0; }
    bool is_skinned() const override { return skinned_; }
    void set_attachment(std::shared_ptr<void> a) override { attachment_ = std::move(a); }
    const std::shared_ptr<void>& attachment() const override { return attachment_; }
    symbol name() const override { return name_; }

    symbol name_;
    std::shared_ptr<rendering::material> material_;
    bool skinned_ = false;

private:
    std::shared_ptr<deformer_collection> deformers_;
    std::shared_ptr<rendering::tessellation_inputs> tess_;
    std::shared_ptr<material_shader_inputs> inputs_;
    resource_slot_lists slots_;
    std::shared_ptr<graphics::transformation_buffers> buffers_;
    std::shared_ptr<geometry_info> info_;
    std::int32_t layer_ = 15;
    acceleration_address_record addresses_;
    std::shared_ptr<void> attachment_;
};

}  // namespace zel::graphics::rendering::testing
