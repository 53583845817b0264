#pragma once
// Views of single slices (and single mips) of texture arrays, for passes
// that draw into or read one face or cascade at a time.
#include <cstdint>

#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/texture_desc.hpp"

namespace zel::graphics {

// The slice as a depth target, through the depth format of a typeless
// format; 2-D (multisampled) for a single-slice texture, else 2-D array.
depth_stencil_view_desc depth_stencil_view_for_slice(const texture_desc& desc, std::int32_t slice);
// The slice's mip as a render target in the texture's own format; a volume
// gets its depth slice.
render_target_view_desc render_target_view_for_slice(const texture_desc& desc, std::int32_t slice,
                                                     std::int32_t mip);
// The slice with all its mips, read through the readable form of a
// typeless depth format, as a one-slice 2-D (multisampled) array.
resource_view_desc resource_view_for_slice(const texture_desc& desc, std::int32_t slice);
// One mip of a range of slices as a 2-D array unordered-access view (sRGB
// read as linear: unordered access has no sRGB).
unordered_view_desc unordered_view_for_slices(const texture_desc& desc, std::int32_t mip, std::int32_t first_slice,
                                              std::int32_t slice_count);

}  // namespace zel::graphics
