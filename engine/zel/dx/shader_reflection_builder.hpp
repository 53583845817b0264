#pragma once
// Collects a shader's bindings while its native reflection is walked and
// then builds the shader-reflection record. Used once, by one thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/shader_reflection.hpp"

namespace zel::graphics::dx {

class shader_reflection_builder {
public:
    explicit shader_reflection_builder(symbol_table& symbols) : m_symbols(symbols) {}

    // Every call appends, duplicates included; the name is interned under
    // the symbol table's lock.
    void add_constant_buffer(const std::string& name, std::int32_t bind_point, std::int32_t bind_count,
                             std::shared_ptr<constant_buffer_reflection> description);
    void add_shader_resource(const std::string& name, std::int32_t bind_point, std::int32_t bind_count);
    void add_sampler(const std::string& name, std::int32_t bind_point, std::int32_t bind_count);
    void add_unordered_access(const std::string& name, std::int32_t bind_point, std::int32_t bind_count);
    void reserve_constant_buffers(std::size_t count);

    // Moves everything into a new record; the builder is left empty.
    std::unique_ptr<shader_reflection> build();

    // Set by the caller from the shader's native description.
    std::unique_ptr<input_layout_desc> m_input_elements;
    std::uint32_t m_temp_register_count = 0;
    std::uint32_t m_temp_array_count = 0;

private:
    shader_binding make_binding(const std::string& name, std::int32_t bind_point, std::int32_t bind_count);

    symbol_table& m_symbols;
    std::vector<shader_binding> m_constant_buffers;
    std::vector<shader_binding> m_shader_resources;
    std::vector<shader_binding> m_samplers;
    std::vector<shader_binding> m_unordered_accesses;
    std::vector<std::shared_ptr<constant_buffer_reflection>> m_constant_buffer_descriptions;
};

}  // namespace zel::graphics::dx
