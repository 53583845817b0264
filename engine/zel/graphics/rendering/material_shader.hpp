#pragma once
// A generated material pixel shader: its complete text with its interface,
// the pass it is made for, its sample count, a hash of the text, the
// material constant block and the variant name. Made once, never changed.
#include <cstdint>
#include <string>

#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"
#include "engine/zel/graphics/shader_fragment.hpp"
#include "engine/zel/graphics/shader_struct.hpp"

namespace zel::graphics::rendering {

struct material_shader {
    // inputs: the ordinary inputs; extra_inputs: the system-value inputs,
    // Position first; outputs; code: the whole pixel-shader text.
    shader_fragment interface;
    rendering_shader_type pass = rendering_shader_type::gbuf;
    std::int32_t sample_count = 1;
    // The text's hash (material_code_hash) as a signed 32-bit value.
    std::int32_t source_hash = 0;
    // "cbuffer MaterialConstants : register(ZEL_REGISTER_CBV_MATERIAL)"
    shader_struct constants{"cbuffer", ""};
    std::string name;
};

}  // namespace zel::graphics::rendering
