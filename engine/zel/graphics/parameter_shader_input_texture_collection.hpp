#pragma once
// The texture inputs of one material or shader input, findable by name. The
// entries live in place (no allocation per texture) and the collection
// stands in for all of them as one receiver of the table they go into.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>

#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

class parameter_shader_input_texture_collection : public resource_table_receiver {
public:
    static constexpr std::size_t capacity = 16;

    parameter_shader_input_texture_collection() = default;
    // by_name points into the entries, so a collection stays where it is.
    parameter_shader_input_texture_collection(const parameter_shader_input_texture_collection&) = delete;
    parameter_shader_input_texture_collection& operator=(const parameter_shader_input_texture_collection&) = delete;
    ~parameter_shader_input_texture_collection() override;

    // Appends an entry for the parameter at the slot and maps the name to
    // it; an earlier entry of the name stays but is no longer found by name.
    // A seventeenth entry is a graphics_error and leaves the collection as
    // it was.
    parameter_shader_input_texture& add(symbol name, std::int32_t slot, const texture_parameter_type& texture);

    // Every entry is told the table, in entry order.
    void receive(const resource_table& table) override;
    // Each entry's current texture at its slot with the entry's view; the
    // collection registers once for the table.
    void add_to(resource_table_desc& desc);

    // The entry last added under the name, or null.
    parameter_shader_input_texture* find(symbol name) const;

    std::size_t size() const { return size_; }
    parameter_shader_input_texture& operator[](std::size_t i) { return *entry(i); }
    const parameter_shader_input_texture& operator[](std::size_t i) const { return *entry(i); }

private:
    parameter_shader_input_texture* entry(std::size_t i) const {
        return std::launder(reinterpret_cast<parameter_shader_input_texture*>(&storage_[i]));
    }

    struct alignas(parameter_shader_input_texture) slot_storage {
        std::byte bytes[sizeof(parameter_shader_input_texture)];
    };
    // Mutable: entries are reached through const accessors as well.
    mutable std::array<slot_storage, capacity> storage_;
    std::size_t size_ = 0;
    std::map<symbol, parameter_shader_input_texture*> by_name_;
};

}  // namespace zel::graphics
