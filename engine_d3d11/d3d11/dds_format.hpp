#pragma once
// The DDS container as the texture loader reads it: header fields, the
// format of a legacy pixel-format record, and the subresource records of
// every array item and mip level, levels above a size limit skipped.
#include <cstdint>

#include "engine/zel/dx/dds_texture_loader.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11::dds {

// The pixel-format record of the header, as stored; the same record the
// Direct3D 12 loader reads.
using pixel_format = zel::graphics::dx::dds_pixel_format;

inline constexpr std::uint32_t magic = 0x20534444;  // "DDS "
inline constexpr std::uint32_t header_size = 124;
inline constexpr std::uint32_t pixel_format_size = 32;
// Bytes before the pixels, without and with the DX10 extension header.
inline constexpr std::uint64_t legacy_data_offset = 128;
inline constexpr std::uint64_t dx10_data_offset = 148;

inline constexpr std::uint32_t flag_height = 0x2;
inline constexpr std::uint32_t flag_volume = 0x800000;
inline constexpr std::uint32_t pixel_four_cc = zel::graphics::dx::ddpf_fourcc;
inline constexpr std::uint32_t caps2_cube_map = 0x200;
inline constexpr std::uint32_t caps2_all_faces = 0xFE00;
inline constexpr std::uint32_t dx10_misc_texture_cube = 0x4;
inline constexpr std::uint32_t dx10_four_cc = 0x30315844;  // "DX10"

inline constexpr HRESULT end_of_file = static_cast<HRESULT>(0x80070026);
inline constexpr HRESULT invalid_data = static_cast<HRESULT>(0x8007000D);
inline constexpr HRESULT not_supported = static_cast<HRESULT>(0x80070032);
inline constexpr HRESULT file_too_large = static_cast<HRESULT>(0x800700DF);
// A level whose bytes do not fit the 32-bit pitches of a subresource record.
inline constexpr HRESULT arithmetic_overflow = static_cast<HRESULT>(0x80070216);

// Bits per pixel (block formats: the block's average); 0 for formats a
// DDS file cannot hold.
std::uint32_t bits_per_pixel(DXGI_FORMAT format);

// The DXGI format of a legacy pixel format; DXGI_FORMAT_UNKNOWN when none
// matches. The first flag set among RGB, luminance, alpha and four-character
// code decides; a record that matches no row of that flag is unknown.
DXGI_FORMAT format_from_pixel_format(const pixel_format& format);

// The size of the first kept level and how many levels each item skipped.
struct kept_levels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t skipped = 0;
    // Records written, over all items.
    std::uint32_t records = 0;
};

// Fills one record per kept level, item after item, each item's levels
// from the largest; `init_data` must hold mip_count x array_size records.
// A level is kept when there is one level at most, the limit is 0, or no
// side of it exceeds the limit. A kept size that is 0 or not a power of two
// keeps one level (skipped = mip_count - 1). E_POINTER without records,
// end_of_file when a level reaches past the `data_size` bytes,
// arithmetic_overflow when a level's bytes do not fit a record, E_FAIL when
// nothing was kept. Sizes are computed in 64 bits, so no header wraps them.
HRESULT fill_init_data(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mip_count,
                       std::uint32_t array_size, DXGI_FORMAT format, std::uint64_t size_limit,
                       std::uint64_t data_size, const std::uint8_t* data, kept_levels& kept,
                       D3D11_SUBRESOURCE_DATA* init_data);

}  // namespace zel::d3d11::dds
