#pragma once
// View descriptions filled with their defaults, and the views a renderer
// takes of a whole texture from its description.
#include <cstdint>

#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/texture_desc.hpp"

namespace zel::graphics {

// Format 0 and dimension 0: nothing described yet.
resource_view_desc empty_resource_view();
// A shader resource view of the dimension starting at the most detailed
// mip over all mips (and all slices or cubes), LOD clamp 0; dimension 13
// only its location 0; dimension 6 and unknown dimensions nothing further.
resource_view_desc resource_view(std::uint32_t format, std::int32_t dimension);
// A 2-D render target at the mip slice; `c` is stored but not read for 2-D.
render_target_view_desc render_target_view_2d(std::uint32_t format, std::int32_t mip_slice, std::int32_t c);
// A read-only depth view of a 2-D texture.
depth_stencil_view_desc read_only_depth_view_2d(std::uint32_t format);
// Every field 0.
unordered_view_desc empty_unordered_view();

// Typeless depth formats as the formats a shader reads or a depth view
// writes, sRGB formats as their linear forms (unordered access has no
// sRGB).
std::uint32_t readable_depth_format(std::uint32_t format);
std::uint32_t depth_view_format(std::uint32_t format);
std::uint32_t linear_format(std::uint32_t format);

resource_view_desc resource_view_for_texture(const texture_desc& desc);
resource_view_desc resource_view_for_texture_array(const texture_desc& desc);
resource_view_desc resource_view_for_cube(const texture_desc& desc);
render_target_view_desc render_target_view_for_texture(const texture_desc& desc);
depth_stencil_view_desc depth_stencil_view_for_texture(const texture_desc& desc);
unordered_view_desc unordered_view_for_texture(const texture_desc& desc);
unordered_view_desc unordered_view_for_mip(const texture_desc& desc, std::int32_t mip_slice);
unordered_view_desc unordered_view_for_all_slices(const texture_desc& desc);

}  // namespace zel::graphics
