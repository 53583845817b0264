#pragma once
// The drawable mesh of the scene as the renderer reads it: its input
// assembler bindings, bounds, material and shader inputs, deformers, shadow
// and ray-tracing flags, and the factory of its per-item instances. Always
// owned by a shared pointer, so an instance can keep its geometry alive.
//
// Beside the operations it keeps the state the visibility binding and the
// per-frame visibility task read and write on every geometry of an item.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/rendering/geometry_records.hpp"
#include "engine/zel/math/bounds.hpp"

namespace zel::graphics {
class constant_buffer;
class transformation_buffers;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class material;
class material_shader_inputs;
class spatial_geometry;
class tessellation_inputs;
class view;

class geometry : public std::enable_shared_from_this<geometry> {
public:
    virtual ~geometry();

    // Per-frame update of the tessellation shader inputs.
    virtual void update(const view& view, float time) = 0;
    virtual void write_tessellation_constants(constant_buffer& buffer) = 0;
    virtual void write_input_constants(constant_buffer& buffer) = 0;
    virtual void set_deformers(std::shared_ptr<deformer_collection> deformers) = 0;
    virtual const std::shared_ptr<deformer_collection>& deformers() const = 0;
    virtual void unnamed_hook() = 0;
    // A new per-item instance; throws std::bad_weak_ptr when the geometry
    // is not owned by a shared pointer.
    virtual std::unique_ptr<spatial_geometry> create_spatial_geometry(const spatial_geometry_creation& context) = 0;
    virtual geometry_bounds bounds() const = 0;
    virtual const std::shared_ptr<rendering::tessellation_inputs>& tessellation_inputs() const = 0;
    virtual const std::shared_ptr<rendering::material>& material() const = 0;
    virtual const std::shared_ptr<material_shader_inputs>& material_inputs() const = 0;
    virtual const resource_slot_lists& resource_slots() const = 0;
    virtual const std::shared_ptr<graphics::transformation_buffers>& transformation_buffers() const = 0;
    virtual bool is_shadow_casting() const = 0;
    virtual bool is_shadow_proxy() const = 0;
    virtual bool takes_part_in_ray_tracing() const = 0;
    virtual const std::shared_ptr<geometry_info>& info() const = 0;
    virtual std::uint32_t name_hash() const = 0;
    virtual void set_layer(std::int32_t layer) = 0;
    // 15 unless a light-map batch index was given.
    virtual std::int32_t layer() const = 0;
    virtual void set_acceleration_addresses(const acceleration_address_record& record) = 0;
    virtual acceleration_address_record acceleration_addresses() const = 0;
    virtual void set_tag(std::int32_t tag) = 0;
    virtual std::int32_t tag() const = 0;
    virtual bool has_tag() const = 0;
    virtual std::uint32_t vertex_count() const = 0;
    virtual std::uint32_t index_count() const = 0;
    virtual bool is_skinned() const = 0;
    virtual void set_attachment(std::shared_ptr<void> attachment) = 0;
    virtual const std::shared_ptr<void>& attachment() const = 0;
    // The mesh section's name; geometries of one name share a bottom-level
    // acceleration structure.
    virtual symbol name() const = 0;

    // Visibility state.
    // True while the geometry's leading reference still points at the
    // geometry's own embedded default, i.e. nothing real was assigned.
    bool refers_to_embedded_default = false;
    bool enabled = true;
    // The geometry takes part in rendering while any of these holds.
    std::array<bool, 3> inclusion{true, true, true};
    // The renderable's answer to whether it is drawn in the secondary pass.
    bool in_secondary_pass = false;
    // World-space bounds as centre and half extent.
    math::box world_bounds;

    bool included() const { return inclusion[0] || inclusion[1] || inclusion[2]; }

protected:
    geometry() = default;
    geometry(const geometry&) = delete;
    geometry& operator=(const geometry&) = delete;
};

}  // namespace zel::graphics::rendering
