#pragma once
// DirectDraw Surface files held in memory made into textures: the legacy
// header and the DX10 extension, mip chains, arrays, cube maps, volumes and
// block-compressed formats. The pixels are never copied: the subresource
// records point into the caller's buffer.
#include <cstdint>

#include "engine/zel/dx/texture_creation_function.hpp"
#include "platform/win32/win32.hpp"

namespace zel::graphics::dx {

// The pixel format record of the DDS header, as stored.
struct dds_pixel_format {
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::uint32_t four_cc = 0;
    std::uint32_t rgb_bit_count = 0;
    std::uint32_t red_mask = 0;
    std::uint32_t green_mask = 0;
    std::uint32_t blue_mask = 0;
    std::uint32_t alpha_mask = 0;
};

// The pixel-format record of a DDS file's header; `file` holds at least the
// 128 bytes of magic and header.
dds_pixel_format read_dds_pixel_format(const std::uint8_t* file);

// Pixel-format flags.
inline constexpr std::uint32_t ddpf_alpha = 0x2;
inline constexpr std::uint32_t ddpf_fourcc = 0x4;
inline constexpr std::uint32_t ddpf_rgb = 0x40;
inline constexpr std::uint32_t ddpf_luminance = 0x20000;

constexpr std::uint32_t make_four_cc(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
           std::uint32_t(std::uint8_t(d)) << 24;
}

// Bits per pixel of a format as DDS files store it (block formats: the
// block's average); 0 for formats a DDS file cannot hold.
std::uint32_t dds_bits_per_pixel(DXGI_FORMAT format);

// The DXGI format of a legacy pixel format; 0 (unknown) when none matches.
DXGI_FORMAT dxgi_format_of_dds_pixel_format(const dds_pixel_format& format);

// Bytes per row (per row of blocks) and the row count of one level.
struct dds_surface_layout {
    std::uint64_t row_pitch = 0;
    std::uint64_t rows = 0;
};
dds_surface_layout dds_surface_layout_of(DXGI_FORMAT format, std::uint64_t width, std::uint64_t height);

// More subresources than this (mip levels times array slices) are refused
// before any record is made: the platform's own limits are 15 levels and
// 2048 slices.
inline constexpr std::uint64_t max_dds_subresources = 16 * 2048;

// The result of a size computation that does not fit: the platform's
// arithmetic-overflow HRESULT.
inline constexpr HRESULT dds_arithmetic_overflow = static_cast<HRESULT>(0x80070216);
inline constexpr HRESULT dds_end_of_file = static_cast<HRESULT>(0x80070026);

// Fills one record per used level from the pixel data, slice by slice;
// levels above `max_size` (0: no limit) are skipped and the width, height
// and (for a volume) depth end as the first used level's. E_POINTER for null pointers,
// dds_end_of_file when a level reaches past `bytes_available`,
// dds_arithmetic_overflow when a level's size does not fit a record, E_FAIL
// when no level was used.
HRESULT fill_dds_subresources(std::int32_t& width, std::int32_t& height, std::int32_t& depth, std::int32_t mip_levels,
                              std::int32_t array_size, DXGI_FORMAT format, std::uint64_t max_size,
                              std::uint64_t bytes_available, const std::uint8_t* pixels, std::int32_t& skipped,
                              subresource_data* records);

// Unusable input (null data, too short, wrong magic or record sizes) gives
// an empty texture and leaves `out_desc` unwritten; pixel data that does not
// hold the levels the header names, or more subresources than
// max_dds_subresources, throws function_error.
native_texture create_dds_texture_from_memory(texture_creation_function create, texture_desc* out_desc,
                                              const std::uint8_t* data, std::uint64_t size,
                                              std::uint64_t halve_count, bool tiled_layout);

}  // namespace zel::graphics::dx
