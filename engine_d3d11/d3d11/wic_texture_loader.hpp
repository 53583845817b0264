#pragma once
// Image files of every type the imaging component decodes (PNG, JPEG, BMP,
// ...) held in memory made into single-level 2D textures, in a format the
// device samples, scaled to fit the device or a halve count.
#include <cstddef>
#include <cstdint>

#include "platform/d3d11/d3d11.hpp"
#include "platform/wic/wic.hpp"

namespace zel::inline d3d11 {

// The DXGI format a WIC pixel format is used as unchanged; 0 when none.
DXGI_FORMAT dxgi_format_of_wic_format(REFWICPixelFormatGUID format);

// The WIC format a frame of `format` is converted to first; null when it is
// used as it is or cannot be used at all.
const GUID* wic_conversion_target(REFWICPixelFormatGUID format);

// A halve count n limits the longer side to the frame's longer side shifted
// right by n; without one the device's feature level limits it. E_INVALIDARG
// without bytes or out pointer, E_FAIL for no bytes or an unknown bits per
// pixel, dds::file_too_large above 4 GiB, E_NOINTERFACE without an imaging
// factory, dds::not_supported for a pixel format neither table holds;
// otherwise the first failing WIC call's result or the creation's.
HRESULT create_wic_texture_from_memory(ID3D11Device* device, const std::uint8_t* data, std::size_t size,
                                       ID3D11Resource** texture, int halve_count);

}  // namespace zel::d3d11
