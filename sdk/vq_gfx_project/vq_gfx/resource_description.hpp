#pragma once
// Debugging texts for textures, buffers and their usage flags; plain ASCII
// from fixed labels.
#include <cstdint>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/resource_desc.hpp"

namespace vq_gfx {

// "Resolution: WxHxD", "Format: ", "Mips: ", "Layers: ", "Usage flags: "
// lines; no final line feed.
std::string describe_texture(const texture_desc& desc);

// "Size: " and "Usage flags: " lines; no final line feed.
std::string describe_buffer(const buffer_desc& desc);

// The name of every set bit, each followed by " | "; empty when none is set.
std::string texture_usage_text(std::uint32_t usage);

// As texture_usage_text, with "copy" after the copy bits and
// "input_assembly" after the index, vertex and indirect-argument bits when
// any of them is set.
std::string buffer_usage_text(std::uint32_t usage);

}  // namespace vq_gfx
