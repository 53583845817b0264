#pragma once
// The view dimension of a texture binding, declared or derived from the HLSL
// type a shader declares the texture with.
#include <cstdint>
#include <string_view>

namespace vq_gfx {

enum class texture_view_dimension : std::int32_t {
    // Not declared.
    none = 0,
    texture_1d = 1,
    texture_2d = 2,
    texture_3d = 3,
    cube = 4,
    texture_1d_array = 5,
    texture_2d_array = 6,
    cube_array = 7,
};

// The dimension named by the start of an HLSL type text ("TextureCube<float4>"
// gives cube); none for anything that is not a texture type ("Buffer<uint>").
texture_view_dimension texture_view_dimension_from_type_name(std::string_view type_name);

}  // namespace vq_gfx
