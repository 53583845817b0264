#pragma once
// Facts about pixel formats by DXGI_FORMAT number (0 to 99): the number a
// format name stands for, the bytes of one pixel, the colour channels and
// whether the channels are 16 bits wide. Stateless and safe on any thread.
#include <string>

#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi::inline d3d11 {

// The format of an enumerator name without its DXGI_FORMAT_ prefix
// ("R8G8B8A8_UNORM"), "UNKNOWN", or a short name ("R8G8B8A8", "BC6H").
// Case-sensitive; throws dxgi_error "\"<name>\" is not a valid format".
DXGI_FORMAT format_from_name(const std::string& name);

// 0 for formats without a fixed size; block-compressed formats of 16 bytes
// per block count as 1. Throws dxgi_error for formats of half a byte or
// less (R1, BC1, BC4).
int bytes_per_pixel(DXGI_FORMAT format);

// 1 to 4; throws dxgi_error for the packed 4:2:2 formats and for formats
// outside the table.
int channel_count(DXGI_FORMAT format);

bool has_16_bit_channels(DXGI_FORMAT format);

}  // namespace zel::dxgi::inline d3d11
