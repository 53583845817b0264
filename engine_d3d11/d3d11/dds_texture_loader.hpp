#pragma once
// DDS files held in memory made into native textures (1D, 2D, cube and
// volume, with or without the DX10 extension header), optionally at a
// reduced size. Failures are answered as HRESULTs; nothing throws.
#include <cstddef>
#include <cstdint>

#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

// Each halve count halves the largest side: levels larger than the
// largest side shifted right by the count are left out (never for a
// texture whose top level is not a power of two). The pixels are copied
// into the texture; `data` need not outlive the call. E_INVALIDARG without
// bytes or out pointer; E_FAIL for a file too short for its header or with
// a wrong magic or record size; dds::invalid_data, dds::not_supported,
// dds::end_of_file for headers the loader refuses or pixels that end early;
// otherwise the texture creation's result.
HRESULT create_dds_texture_from_memory(ID3D11Device* device, const std::uint8_t* data, std::size_t size,
                                       ID3D11Resource** texture, int halve_count);

}  // namespace zel::d3d11
