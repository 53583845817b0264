#pragma once
// The resource type of a declared binding or of a reflected shader binding,
// and the HLSL register class each type is declared in.
#include <cstdint>

namespace vq_gfx {

enum class shader_resource_type : std::int32_t {
    // Not declared: the shaders' reflection decides.
    none = 0,
    sampler = 1,
    texture = 2,
    rw_texture = 3,
    // An older spelling of a constant buffer; dynamic binding never accepts it.
    constant_buffer_secondary = 4,
    typed_buffer = 5,
    rw_typed_buffer = 6,
    byte_address_buffer = 7,
    rw_byte_address_buffer = 8,
    structured_buffer = 9,
    rw_structured_buffer = 10,
    constant_buffer = 11,
    root_constants = 12,
    acceleration_structure = 13,
};

// The HLSL register class letter: 's' for samplers, 'u' for the read-write
// types, 'b' for the constant-buffer types, 't' for everything else.
char register_letter(shader_resource_type type);

// What a layout records for a binding of a buffer kind: the type, 1 for
// constant buffers and 2 for structured buffers (0 otherwise), the size, the
// stride (a constant buffer's size rounded up to 256) and the alignment.
// All zero for a binding it knows nothing about.
struct resource_info {
    shader_resource_type type = shader_resource_type::none;
    std::int32_t info_kind = 0;
    std::uint32_t size = 0;
    std::uint32_t stride = 0;
    std::uint32_t alignment = 0;

    friend bool operator==(const resource_info&, const resource_info&) = default;
};

}  // namespace vq_gfx
