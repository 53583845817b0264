#include "engine/zel/dx/dds_file_writer.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/zel/dx/dds_texture_loader.hpp"
#include "engine/zel/graphics/format_sizes.hpp"

namespace zel::graphics::dx {
namespace {

void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Header flags and caps.
constexpr std::uint32_t ddsd_caps = 0x1, ddsd_height = 0x2, ddsd_width = 0x4, ddsd_pitch = 0x8,
                        ddsd_pixel_format = 0x1000, ddsd_mip_count = 0x20000, ddsd_linear_size = 0x80000;
constexpr std::uint32_t ddscaps_complex = 0x8, ddscaps_texture = 0x1000, ddscaps_mipmap = 0x400000;
constexpr std::uint32_t dimension_texture2d = 3;

}  // namespace

std::vector<std::uint8_t> dds_file_bytes(const texture_metadata& metadata, const std::vector<texture_image>& images) {
    std::vector<std::uint8_t> out(148, 0);
    std::copy_n("DDS ", 4, out.begin());
    const bool compressed = is_block_compressed(metadata.format);
    const dds_surface_layout top = dds_surface_layout_of(metadata.format, metadata.width, metadata.height);
    std::uint32_t flags = ddsd_caps | ddsd_height | ddsd_width | ddsd_pixel_format;
    flags |= compressed ? ddsd_linear_size : ddsd_pitch;
    if (metadata.mip_levels > 1) flags |= ddsd_mip_count;
    put_u32(out, 4, 124);
    put_u32(out, 8, flags);
    put_u32(out, 12, metadata.height);
    put_u32(out, 16, metadata.width);
    put_u32(out, 20, static_cast<std::uint32_t>(compressed ? top.row_pitch * top.rows : top.row_pitch));
    put_u32(out, 28, metadata.mip_levels);
    put_u32(out, 76, 32);
    put_u32(out, 80, ddpf_fourcc);
    put_u32(out, 84, make_four_cc('D', 'X', '1', '0'));
    put_u32(out, 108, ddscaps_texture | (metadata.mip_levels > 1 ? ddscaps_complex | ddscaps_mipmap : 0));
    put_u32(out, 128, metadata.format);
    put_u32(out, 132, dimension_texture2d);
    put_u32(out, 140, metadata.array_size);
    for (const texture_image& image : images)
        out.insert(out.end(), image.pixels, image.pixels + image.row_pitch * image.rows);
    return out;
}

HRESULT write_dds_file(const texture_metadata& metadata, const std::vector<texture_image>& images,
                       const std::filesystem::path& path) {
    if (images.size() != std::size_t{metadata.array_size} * metadata.mip_levels) return E_INVALIDARG;
    for (const texture_image& image : images)
        if (!image.pixels && image.row_pitch * image.rows != 0) return E_INVALIDARG;
    const std::vector<std::uint8_t> bytes = dds_file_bytes(metadata, images);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The platform's "path not found".
    if (!file) return static_cast<HRESULT>(0x80070003);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file) return S_OK;
    // A file left short (a full disk) is removed so that no reader takes it
    // for a texture; only a file of our own making, never a device.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
    return dds_write_fault;
}

}  // namespace zel::graphics::dx
