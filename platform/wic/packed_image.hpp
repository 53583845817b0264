#pragma once
// Pixels of any readable format repacked as 8 bits per channel, rows
// back to back: the input every container encoder of the stand-in takes.
#include <cstddef>
#include <vector>

#include "platform/wic/wic.hpp"

namespace platform::wic {

struct packed_image {
    UINT width = 0;
    UINT height = 0;
    int channels = 0;  // 1 gray, 3 RGB or 4 RGBA
    std::vector<BYTE> bytes;

    std::size_t stride() const { return std::size_t{width} * static_cast<std::size_t>(channels); }
    const BYTE* row(UINT y) const { return bytes.data() + stride() * y; }
};

// The channels an image keeps in a container: gray stays one channel,
// alpha is kept where the container holds it.
int natural_channels(REFWICPixelFormatGUID format, bool container_keeps_alpha);

// Repacks `height` rows of `stride` bytes into `channels` 8-bit channels
// (64-bit and float formats are rounded to 8 bits). The format must be
// readable and the stride hold one row.
packed_image pack_image(REFWICPixelFormatGUID format, UINT width, UINT height, UINT stride, const BYTE* pixels,
                        int channels);

}  // namespace platform::wic
