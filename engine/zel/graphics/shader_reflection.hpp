#pragma once
// What a compiled shader binds and reads: its input elements, its constant
// buffers (each with the description of its constants), shader resources,
// samplers and unordered-access targets, and the register counts of its
// native description. Owned through a unique pointer by whoever asked for
// the reflection; the constant-buffer descriptions are shared, so other
// owners may keep them beyond the shader.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/graphics/shader_binding.hpp"

namespace zel::graphics {

class shader_reflection {
public:
    shader_reflection() = default;
    shader_reflection(const shader_reflection&) = delete;
    shader_reflection& operator=(const shader_reflection&) = delete;

    // Absent when the reflection was built without input elements.
    std::unique_ptr<input_layout_desc> input_elements;
    std::vector<shader_binding> constant_buffers;
    std::vector<shader_binding> shader_resources;
    std::vector<shader_binding> samplers;
    std::vector<shader_binding> unordered_accesses;
    // Entry i describes constant_buffers[i]; an entry may be empty.
    std::vector<std::shared_ptr<constant_buffer_reflection>> constant_buffer_descriptions;
    std::uint32_t temp_register_count = 0;
    std::uint32_t temp_array_count = 0;
};

}  // namespace zel::graphics
