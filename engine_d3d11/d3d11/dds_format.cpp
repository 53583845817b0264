#include "engine_d3d11/d3d11/dds_format.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace zel::inline d3d11::dds {

// The table and the level layout are those of the Direct3D 12 loader.
std::uint32_t bits_per_pixel(DXGI_FORMAT format) { return zel::graphics::dx::dds_bits_per_pixel(format); }

DXGI_FORMAT format_from_pixel_format(const pixel_format& format) {
    return zel::graphics::dx::dxgi_format_of_dds_pixel_format(format);
}

HRESULT fill_init_data(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mip_count,
                       std::uint32_t array_size, DXGI_FORMAT format, std::uint64_t size_limit,
                       std::uint64_t data_size, const std::uint8_t* data, kept_levels& kept,
                       D3D11_SUBRESOURCE_DATA* init_data) {
    kept = kept_levels{};
    if (!init_data) return E_POINTER;
    constexpr std::uint64_t max_pitch = std::numeric_limits<UINT>::max();
    std::uint64_t offset = 0;
    for (std::uint32_t item = 0; item < array_size; ++item) {
        kept.skipped = 0;
        std::uint64_t w = width;
        std::uint64_t h = height;
        std::uint64_t d = depth;
        for (std::uint32_t level = 0; level < mip_count; ++level) {
            const auto layout = zel::graphics::dx::dds_surface_layout_of(format, w, h);
            // Every side is below 2^32 and a row holds at most 16 bytes a
            // texel, so row bytes times rows fits 64 bits; times the depth it
            // may not, and then it certainly exceeds the file.
            const std::uint64_t slice_bytes = layout.row_pitch * layout.rows;
            std::uint64_t level_bytes = 0;
            const bool too_large = __builtin_mul_overflow(slice_bytes, d, &level_bytes);
            if (mip_count <= 1 || size_limit == 0 || (w <= size_limit && h <= size_limit && d <= size_limit)) {
                if (layout.row_pitch > max_pitch || slice_bytes > max_pitch) return arithmetic_overflow;
                if (kept.records == 0) {
                    kept.width = static_cast<std::uint32_t>(w);
                    kept.height = static_cast<std::uint32_t>(h);
                    kept.depth = static_cast<std::uint32_t>(d);
                }
                init_data[kept.records++] = {data + offset, static_cast<UINT>(layout.row_pitch),
                                             static_cast<UINT>(slice_bytes)};
            } else {
                ++kept.skipped;
            }
            // Compared against what is left rather than by moving a pointer
            // past the end.
            if (too_large || level_bytes > data_size - offset) return end_of_file;
            offset += level_bytes;
            w = std::max<std::uint64_t>(w / 2, 1);
            h = std::max<std::uint64_t>(h / 2, 1);
            d = std::max<std::uint64_t>(d / 2, 1);
        }
    }
    if (!std::has_single_bit(kept.width) || !std::has_single_bit(kept.height))
        kept.skipped = mip_count == 0 ? 0 : mip_count - 1;
    return kept.records > 0 ? S_OK : E_FAIL;
}

}  // namespace zel::d3d11::dds
