#include "engine/zel/graphics/rendering/scene_material_table.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr std::uint32_t format_r8g8b8a8_unorm = 28;

template <class T>
T value_at_zero(const parameter<T>& p) {
    return p.source() ? p.source()->value(0.0f) : T{};
}

// A slot without a texture still names a kind of view.
resource_view_desc empty_texture_view() { return resource_view(format_r8g8b8a8_unorm, view_texture_2d); }

void add_texture_or_empty(resource_table_desc& desc, const texture* t) {
    if (t)
        desc.add_texture(*t);
    else
        desc.add_empty(empty_texture_view());
}

void add_typed_buffer(resource_table_desc& desc, const buffer* b, std::uint32_t format) {
    if (b)
        desc.add(b->native(), resource_view_desc::typed_buffer(b->desc(), format));
    else {
        // An entry without this buffer: a null buffer view of the format.
        resource_view_desc view;
        view.format = format;
        view.dimension = view_buffer;
        desc.add_empty(view);
    }
}

std::unique_ptr<resource_table> create_table(const resource_table_desc& desc, graphics::device& device) {
    return desc.size() == 0 ? nullptr : desc.create(device);
}

// A GPU buffer holding the bytes, read by shaders; none for no bytes.
template <class T>
std::unique_ptr<buffer> read_only_buffer(graphics::device& device, const std::vector<T>& values) {
    const std::size_t bytes = values.size() * sizeof(T);
    if (bytes == 0) return nullptr;
    ZEL_GRAPHICS_CHECK(bytes <= static_cast<std::size_t>(INT32_MAX));
    const subresource_data data{values.data(), static_cast<std::int32_t>(bytes), static_cast<std::int32_t>(bytes)};
    return std::make_unique<buffer>(device, memory_kinds::device, buffer_desc{static_cast<std::int32_t>(bytes), 0},
                                    resource_states::generic_read, &data);
}

void put(std::vector<float>& out, std::initializer_list<float> values) { out.insert(out.end(), values); }

}  // namespace

scene_material_table::scene_material_table(graphics::device& device) : device_(&device) {}

scene_material_table::~scene_material_table() = default;

void scene_material_table::set_item_lists(const table_item_list* first, const table_item_list* second) {
    first_items_ = first;
    second_items_ = second;
}

void scene_material_table::add_material(const material_surface_parameters& surface,
                                        const luminance_parameters& luminance, float per_material_float) {
    surface_entries_.push_back(surface);
    luminance_entries_.push_back(luminance);
    per_material_floats_.push_back(per_material_float);
}

void scene_material_table::add_geometry_instance(const geometry_instance_entry& entry) { instances_.push_back(entry); }

void scene_material_table::build_material_tables() {
    resource_table_desc diffuse(0), normal(0);
    std::vector<float> surface_records;
    for (const material_surface_parameters& s : surface_entries_) {
        add_texture_or_empty(diffuse, value_at_zero(s.diffuse).get());
        add_texture_or_empty(normal, value_at_zero(s.normal).get());
        const auto color = value_at_zero(s.diffuse_color);
        put(surface_records, {color[0], color[1], color[2], 0.0f, value_at_zero(s.height_scale),
                              value_at_zero(s.roughness_multiplier), value_at_zero(s.roughness_bias), 0.0f});
    }
    diffuse_table_ = create_table(diffuse, *device_);
    surface_constants_ = read_only_buffer(*device_, surface_records);
    normal_table_ = create_table(normal, *device_);

    luminance_indices_.clear();
    luminance_indices_.reserve(luminance_entries_.size());
    resource_table_desc luminance_textures(0);
    std::vector<float> luminance_records;
    std::uint32_t present = 0;
    for (std::size_t i = 0; i < luminance_entries_.size(); ++i) {
        const luminance_parameters& l = luminance_entries_[i];
        if (!l.luminance.source()) {
            luminance_indices_.push_back(0);
            continue;
        }
        luminance_indices_.push_back(++present);
        add_texture_or_empty(luminance_textures, value_at_zero(l.luminance).get());
        const auto normal_color = value_at_zero(l.normal_color);
        const auto grazing_color = value_at_zero(l.grazing_color);
        put(luminance_records, {normal_color[0], normal_color[1], normal_color[2],
                                value_at_zero(l.interpolation_exponent), grazing_color[0], grazing_color[1],
                                grazing_color[2], per_material_floats_[i]});
    }
    if (present > 0) {
        luminance_table_ = create_table(luminance_textures, *device_);
        luminance_constants_ = read_only_buffer(*device_, luminance_records);
    }
}

void scene_material_table::build_geometry_tables() {
    struct collected {
        std::uint32_t vertex_format;
        const buffer* second;
        std::uint32_t second_format;
        const buffer* third;
        std::uint32_t third_format;
        const graphics::texture* texture;
        std::uint32_t texture_format;
    };
    unique_vertex_data_.clear();
    std::vector<collected> unique;
    std::vector<std::uint32_t> records;
    records.reserve(instances_.size() * 3);
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        const geometry_instance_entry& e = instances_[i];
        const auto found = std::find(unique_vertex_data_.begin(), unique_vertex_data_.end(), e.vertex_data);
        const auto index = static_cast<std::uint32_t>(found - unique_vertex_data_.begin());
        if (found == unique_vertex_data_.end()) {
            unique_vertex_data_.push_back(e.vertex_data);
            unique.push_back({e.vertex_data_format, e.second, e.second_format, e.third, e.third_format, e.texture,
                              e.texture_format});
        }
        records.insert(records.end(), {index, e.value_a, e.value_b});
        if (e.owner) e.owner->set_instance_index(static_cast<std::uint32_t>(i));
    }

    instance_records_ = read_only_buffer(*device_, records);
    resource_table_desc instance_table(0);
    if (instance_records_) instance_table.add_buffer(*instance_records_, instance_record_size);
    instance_record_table_ = create_table(instance_table, *device_);

    resource_table_desc vertex_data(0), second(0), third(0), textures(0);
    for (std::size_t i = 0; i < unique.size(); ++i) {
        const collected& c = unique[i];
        add_typed_buffer(vertex_data, unique_vertex_data_[i], c.vertex_format);
        add_typed_buffer(second, c.second, c.second_format);
        add_typed_buffer(third, c.third, c.third_format);
        if (c.texture) {
            resource_view_desc view = resource_view_for_texture(c.texture->description());
            view.format = c.texture_format;
            textures.add(c.texture->native(), view);
        } else {
            textures.add_empty(empty_texture_view());
        }
    }
    vertex_data_table_ = create_table(vertex_data, *device_);
    second_table_ = create_table(second, *device_);
    third_table_ = create_table(third, *device_);
    geometry_texture_table_ = create_table(textures, *device_);
}

void scene_material_table::build_item_records() {
    const std::size_t first_count = first_items_ ? first_items_->size() : 0;
    const std::size_t second_count = second_items_ ? second_items_->size() : 0;
    const std::size_t count = first_count + second_count;
    std::vector<std::uint32_t> records(4 * count, 0u);
    const auto write = [&](const table_item_list* items) {
        if (!items) return;
        for (const table_item* item : *items) {
            // Scene indices number the drawables of both lists; one beyond
            // them would land outside the records.
            const std::uint32_t at = item->scene_index();
            if (at >= count)
                throw graphics_error("Item scene index " + std::to_string(at) + " lies outside the " +
                                     std::to_string(count) + " item records.");
            const instanced_geometry& g = item->geometry();
            const auto material_index = static_cast<std::uint32_t>(g.geometry_material().index());
            if (material_index >= luminance_indices_.size())
                throw graphics_error("Material index " + std::to_string(material_index) + " of material \"" +
                                     g.geometry_material().name() + "\" has no entry in the material tables.");
            std::uint32_t* record = &records[4 * std::size_t{at}];
            record[0] = material_index;
            record[1] = g.instance_index();
            record[2] = luminance_indices_[material_index];
            record[3] = g.light_map_texture_index();
        }
    };
    write(second_items_);
    write(first_items_);
    item_records_ = read_only_buffer(*device_, records);
    resource_table_desc table(0);
    if (item_records_) table.add_buffer(*item_records_, item_record_size);
    item_record_table_ = create_table(table, *device_);
}

}  // namespace zel::graphics::rendering
