#include "engine/zel/dx/shader_reflection_builder.hpp"

#include <utility>

namespace zel::graphics::dx {

shader_binding shader_reflection_builder::make_binding(const std::string& name, std::int32_t bind_point,
                                                       std::int32_t bind_count) {
    return shader_binding{name, m_symbols.get(name.c_str()), bind_point, bind_count};
}

void shader_reflection_builder::add_constant_buffer(const std::string& name, std::int32_t bind_point,
                                                    std::int32_t bind_count,
                                                    std::shared_ptr<constant_buffer_reflection> description) {
    m_constant_buffers.push_back(make_binding(name, bind_point, bind_count));
    m_constant_buffer_descriptions.push_back(std::move(description));
}

void shader_reflection_builder::add_shader_resource(const std::string& name, std::int32_t bind_point,
                                                    std::int32_t bind_count) {
    m_shader_resources.push_back(make_binding(name, bind_point, bind_count));
}

void shader_reflection_builder::add_sampler(const std::string& name, std::int32_t bind_point,
                                            std::int32_t bind_count) {
    m_samplers.push_back(make_binding(name, bind_point, bind_count));
}

void shader_reflection_builder::add_unordered_access(const std::string& name, std::int32_t bind_point,
                                                     std::int32_t bind_count) {
    m_unordered_accesses.push_back(make_binding(name, bind_point, bind_count));
}

void shader_reflection_builder::reserve_constant_buffers(std::size_t count) {
    m_constant_buffers.reserve(count);
    m_constant_buffer_descriptions.reserve(count);
}

std::unique_ptr<shader_reflection> shader_reflection_builder::build() {
    auto out = std::make_unique<shader_reflection>();
    out->input_elements = std::move(m_input_elements);
    out->constant_buffers = std::exchange(m_constant_buffers, {});
    out->shader_resources = std::exchange(m_shader_resources, {});
    out->samplers = std::exchange(m_samplers, {});
    out->unordered_accesses = std::exchange(m_unordered_accesses, {});
    out->constant_buffer_descriptions = std::exchange(m_constant_buffer_descriptions, {});
    out->temp_register_count = m_temp_register_count;
    out->temp_array_count = m_temp_array_count;
    return out;
}

}  // namespace zel::graphics::dx
