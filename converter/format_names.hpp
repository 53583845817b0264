#pragma once
// Texture formats in the converter are format indices numbered like the
// Vulkan format enumeration (0 "undefined" to 184 "astc_12x12_srgb_block").
// Image definitions name them by their lower-case names.
#include <cstdint>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace assetsmith {

using format_index = std::uint32_t;

inline constexpr format_index format_count = 185;

// The name of a format index below format_count.
const std::string& format_name(format_index format);

// The first format, in index order, whose name equals `name`; a name ending
// in "_pack8", "_pack16", "_pack32" or "_block" is also found without that
// ending. "bc1_unorm" and "bc1_srgb" name 133 and 134. Anything else throws
// std::runtime_error "Unrecognized format " and the name in double quotes.
format_index format_from_name(const std::string& name);

// The SDK's enumeration carries two sampler-feedback formats after
// "bc7_srgb_block", so its later block formats sit two values higher.
vq_gfx::resource_format sdk_format(format_index format);

}  // namespace assetsmith
