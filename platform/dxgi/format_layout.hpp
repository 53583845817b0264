#pragma once
// How each format is laid out in memory, for the Direct3D stand-ins that
// size and copy resources.
#include "platform/dxgi/dxgi.hpp"

namespace platform::dxgi {

// Blocks of block_width x block_height texels of block_bytes each (1 x 1 for
// plain formats). Zero bytes: a format with no memory layout of its own
// (unknown, video).
struct format_layout {
    UINT block_width = 1;
    UINT block_height = 1;
    UINT block_bytes = 0;
    // R1_UNORM packs eight texels into one byte.
    UINT texels_per_byte = 1;
};
format_layout layout_of(DXGI_FORMAT format);

}  // namespace platform::dxgi
