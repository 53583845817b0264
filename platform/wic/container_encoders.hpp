#pragma once
// The container writers behind encode_image_file. Each turns a packed
// image into the bytes of a whole file in memory, so that a file is only
// ever written complete; each answers S_OK or the failure to report.
#include <vector>

#include "platform/wic/packed_image.hpp"

namespace platform::wic {

// The largest side an icon entry can state.
constexpr UINT max_icon_size = 256;

// PNG of gray, RGB or RGBA; `srgb` adds the sRGB chunk.
HRESULT encode_png(const packed_image& image, bool srgb, std::vector<BYTE>& file);
// Baseline TIFF, one LZW-compressed image (directory) per frame of 8-bit
// gray, RGB or RGBA (unassociated alpha) samples.
HRESULT encode_tiff(const std::vector<packed_image>& frames, std::vector<BYTE>& file);
// GIF89a of RGBA frames at the screen's top left, the screen as large as
// the largest frame; the first frame's colours are the global table, the
// others bring their own. Frames of at most 256 colours (transparent
// pixels counting as one) keep their colours exactly; others are reduced
// by median cut. Pixels with alpha below one half become the transparent
// colour.
HRESULT encode_gif(const std::vector<packed_image>& frames, std::vector<BYTE>& file);
// An icon holding one PNG of the RGBA image; WINCODEC_ERR_COMPONENTNOTFOUND
// for a side above max_icon_size, which no icon entry can state.
HRESULT encode_ico(const packed_image& image, bool srgb, std::vector<BYTE>& file);

}  // namespace platform::wic
