#pragma once
// Passes that shade many materials or geometries in one dispatch (ray
// tracing above all) cannot bind each material's textures and constants per
// draw; they index shared tables instead. While the scene is built the
// material builder records every material's surface and luminance
// parameters here and the vertex buffer builder its geometry instances;
// three steps then turn the records into GPU tables, in this order: the
// material tables, the geometry tables and the item records. The tables are
// only read afterwards.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/rendering/luminance_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/material_surface_shading_inputs.hpp"

namespace zel::graphics {
class device;
class texture;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class material;

// What the tables read of a geometry that registered an instance entry.
class instanced_geometry {
public:
    virtual ~instanced_geometry() = default;
    virtual const rendering::material& geometry_material() const = 0;
    // The position of its instance entry, told by build_geometry_tables.
    virtual std::uint32_t instance_index() const = 0;
    virtual void set_instance_index(std::uint32_t index) = 0;
    virtual std::uint32_t light_map_texture_index() const = 0;
};

// One drawable of the scene's flat lists: where its record goes and the
// geometry it draws.
class table_item {
public:
    virtual ~table_item() = default;
    virtual std::uint32_t scene_index() const = 0;
    virtual const instanced_geometry& geometry() const = 0;
};

using table_item_list = std::vector<const table_item*>;

// The buffers of one geometry instance. What value A and value B mean is
// the registering builder's business; the tables copy them.
struct geometry_instance_entry {
    const buffer* vertex_data = nullptr;
    std::uint32_t vertex_data_format = 0;
    std::uint32_t value_a = 0;
    const buffer* second = nullptr;
    std::uint32_t second_format = 0;
    std::uint32_t value_b = 0;
    // May be null: the table shows an empty slot.
    const graphics::texture* texture = nullptr;
    std::uint32_t texture_format = 0;
    const buffer* third = nullptr;
    std::uint32_t third_format = 0;
    instanced_geometry* owner = nullptr;
};

class scene_material_table {
public:
    static constexpr std::int32_t surface_record_size = 32;
    static constexpr std::int32_t luminance_record_size = 32;
    static constexpr std::int32_t item_record_size = 16;
    static constexpr std::int32_t instance_record_size = 12;

    explicit scene_material_table(graphics::device& device);
    scene_material_table(const scene_material_table&) = delete;
    scene_material_table& operator=(const scene_material_table&) = delete;
    ~scene_material_table();

    // The scene's two lists of drawables; they must outlive the table's
    // last build_item_records.
    void set_item_lists(const table_item_list* first, const table_item_list* second);

    // The material builder's records, one each per material made, in the
    // order the materials are made.
    void add_material(const material_surface_parameters& surface, const luminance_parameters& luminance,
                      float per_material_float);
    void add_geometry_instance(const geometry_instance_entry& entry);

    // Values are read at time 0.
    void build_material_tables();
    void build_geometry_tables();
    void build_item_records();

    // 0 for a material without a luminance texture, else its 1-based
    // position among those with one.
    const std::vector<std::uint32_t>& luminance_indices() const { return luminance_indices_; }
    const std::vector<float>& per_material_floats() const { return per_material_floats_; }
    std::size_t material_count() const { return surface_entries_.size(); }
    const std::vector<geometry_instance_entry>& geometry_instances() const { return instances_; }
    // The distinct vertex data buffers, in first-use order.
    const std::vector<const buffer*>& unique_vertex_buffers() const { return unique_vertex_data_; }

    // Null until built (the luminance ones stay null without luminance).
    const resource_table* surface_diffuse_table() const { return diffuse_table_.get(); }
    const resource_table* surface_normal_table() const { return normal_table_.get(); }
    const resource_table* luminance_texture_table() const { return luminance_table_.get(); }
    const resource_table* vertex_data_table() const { return vertex_data_table_.get(); }
    const resource_table* second_buffer_table() const { return second_table_.get(); }
    const resource_table* third_buffer_table() const { return third_table_.get(); }
    const resource_table* geometry_texture_table() const { return geometry_texture_table_.get(); }
    const resource_table* item_record_table() const { return item_record_table_.get(); }
    const resource_table* instance_record_table() const { return instance_record_table_.get(); }
    const buffer* item_record_buffer() const { return item_records_.get(); }
    const buffer* instance_record_buffer() const { return instance_records_.get(); }
    const buffer* surface_constants() const { return surface_constants_.get(); }
    const buffer* luminance_constants() const { return luminance_constants_.get(); }

private:
    graphics::device* device_;
    const table_item_list* first_items_ = nullptr;
    const table_item_list* second_items_ = nullptr;
    std::unique_ptr<resource_table> vertex_data_table_;
    std::unique_ptr<resource_table> diffuse_table_;
    std::unique_ptr<resource_table> normal_table_;
    std::unique_ptr<resource_table> second_table_;
    std::unique_ptr<resource_table> third_table_;
    std::unique_ptr<resource_table> luminance_table_;
    std::unique_ptr<resource_table> item_record_table_;
    std::unique_ptr<resource_table> instance_record_table_;
    std::unique_ptr<buffer> item_records_;
    std::unique_ptr<buffer> instance_records_;
    std::vector<material_surface_parameters> surface_entries_;
    std::vector<luminance_parameters> luminance_entries_;
    std::vector<float> per_material_floats_;
    std::vector<std::uint32_t> luminance_indices_;
    std::vector<geometry_instance_entry> instances_;
    std::vector<const buffer*> unique_vertex_data_;
    std::unique_ptr<buffer> surface_constants_;
    std::unique_ptr<buffer> luminance_constants_;
    std::unique_ptr<resource_table> geometry_texture_table_;
};

}  // namespace zel::graphics::rendering
