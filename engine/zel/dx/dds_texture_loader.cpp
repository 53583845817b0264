#include "engine/zel/dx/dds_texture_loader.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics::dx {
namespace {

constexpr std::uint64_t header_end = 128;
constexpr std::uint64_t dx10_header_end = 148;
// Where the fill failure is reported, as this decoder's reports name it.
constexpr const char* loader_source = "engine/zel/dx/dds_texture_loader";
constexpr int fill_check_line = 779;

std::uint32_t read_u32(const std::uint8_t* data, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | data[offset + static_cast<std::size_t>(i)];
    return value;
}


// a * b, or nothing when the product does not fit 64 bits.
bool multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& out) { return !__builtin_mul_overflow(a, b, &out); }

struct rgb_row {
    std::uint32_t bits, red, green, blue, alpha;
    DXGI_FORMAT format;
};

constexpr rgb_row rgb_formats[] = {
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, DXGI_FORMAT(86)},
    {16, 0xF800, 0x07E0, 0x001F, 0, DXGI_FORMAT(85)},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, DXGI_FORMAT(115)},
    {32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, DXGI_FORMAT(28)},
    {32, 0x0000FFFF, 0xFFFF0000, 0, 0, DXGI_FORMAT(35)},
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, DXGI_FORMAT(87)},
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, DXGI_FORMAT(88)},
    {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000, DXGI_FORMAT(24)},
    {32, 0xFFFFFFFF, 0, 0, 0, DXGI_FORMAT(41)},
};

constexpr rgb_row luminance_formats[] = {
    {8, 0xFF, 0, 0, 0, DXGI_FORMAT(61)},
    {16, 0xFFFF, 0, 0, 0, DXGI_FORMAT(56)},
    {16, 0x00FF, 0, 0, 0xFF00, DXGI_FORMAT(49)},
};

struct four_cc_row {
    std::uint32_t code;
    DXGI_FORMAT format;
};

constexpr four_cc_row four_cc_formats[] = {
    {make_four_cc('D', 'X', 'T', '1'), DXGI_FORMAT(71)}, {make_four_cc('D', 'X', 'T', '2'), DXGI_FORMAT(74)},
    {make_four_cc('D', 'X', 'T', '3'), DXGI_FORMAT(74)}, {make_four_cc('D', 'X', 'T', '4'), DXGI_FORMAT(77)},
    {make_four_cc('D', 'X', 'T', '5'), DXGI_FORMAT(77)}, {make_four_cc('A', 'T', 'I', '1'), DXGI_FORMAT(80)},
    {make_four_cc('B', 'C', '4', 'U'), DXGI_FORMAT(80)}, {make_four_cc('B', 'C', '4', 'S'), DXGI_FORMAT(81)},
    {make_four_cc('A', 'T', 'I', '2'), DXGI_FORMAT(83)}, {make_four_cc('B', 'C', '5', 'U'), DXGI_FORMAT(83)},
    {make_four_cc('B', 'C', '5', 'S'), DXGI_FORMAT(84)}, {make_four_cc('R', 'G', 'B', 'G'), DXGI_FORMAT(68)},
    {make_four_cc('G', 'R', 'G', 'B'), DXGI_FORMAT(69)}, {36, DXGI_FORMAT(11)},
    {110, DXGI_FORMAT(13)},  {111, DXGI_FORMAT(54)},  {112, DXGI_FORMAT(34)},
    {113, DXGI_FORMAT(10)},  {114, DXGI_FORMAT(41)},  {115, DXGI_FORMAT(16)},
    {116, DXGI_FORMAT(2)},
};

template <std::size_t N>
DXGI_FORMAT match_masks(const rgb_row (&rows)[N], const dds_pixel_format& f) {
    for (const rgb_row& r : rows)
        if (f.rgb_bit_count == r.bits && f.red_mask == r.red && f.green_mask == r.green && f.blue_mask == r.blue &&
            f.alpha_mask == r.alpha)
            return r.format;
    return DXGI_FORMAT_UNKNOWN;
}

}  // namespace

std::uint32_t dds_bits_per_pixel(DXGI_FORMAT format) {
    const std::uint32_t f = format;
    if (f >= 1 && f <= 4) return 128;
    if (f >= 5 && f <= 8) return 96;
    if (f >= 9 && f <= 22) return 64;
    if ((f >= 23 && f <= 47) || (f >= 67 && f <= 69) || (f >= 87 && f <= 93)) return 32;
    if ((f >= 48 && f <= 59) || f == 85 || f == 86 || f == 115) return 16;
    if ((f >= 60 && f <= 65) || (f >= 73 && f <= 78) || (f >= 82 && f <= 84) || (f >= 94 && f <= 99)) return 8;
    if (f == 66) return 1;
    if ((f >= 70 && f <= 72) || (f >= 79 && f <= 81)) return 4;
    return 0;
}

dds_pixel_format read_dds_pixel_format(const std::uint8_t* file) {
    dds_pixel_format format;
    format.size = read_u32(file, 76);
    format.flags = read_u32(file, 80);
    format.four_cc = read_u32(file, 84);
    format.rgb_bit_count = read_u32(file, 88);
    format.red_mask = read_u32(file, 92);
    format.green_mask = read_u32(file, 96);
    format.blue_mask = read_u32(file, 100);
    format.alpha_mask = read_u32(file, 104);
    return format;
}

DXGI_FORMAT dxgi_format_of_dds_pixel_format(const dds_pixel_format& format) {
    if (format.flags & ddpf_rgb) return match_masks(rgb_formats, format);
    if (format.flags & ddpf_luminance) return match_masks(luminance_formats, format);
    if (format.flags & ddpf_alpha) return format.rgb_bit_count == 8 ? DXGI_FORMAT(65) : DXGI_FORMAT_UNKNOWN;
    if (format.flags & ddpf_fourcc) {
        for (const four_cc_row& r : four_cc_formats)
            if (r.code == format.four_cc) return r.format;
    }
    return DXGI_FORMAT_UNKNOWN;
}

dds_surface_layout dds_surface_layout_of(DXGI_FORMAT format, std::uint64_t width, std::uint64_t height) {
    const std::uint32_t f = format;
    const auto blocks = [](std::uint64_t size) { return size == 0 ? 0 : std::max<std::uint64_t>(1, (size + 3) / 4); };
    if (f == 68 || f == 69) return {(width + 1) / 2 * 4, height};
    if ((f >= 70 && f <= 72) || (f >= 79 && f <= 81)) return {blocks(width) * 8, blocks(height)};
    if ((f >= 73 && f <= 78) || (f >= 82 && f <= 84) || (f >= 94 && f <= 99)) return {blocks(width) * 16, blocks(height)};
    return {(width * dds_bits_per_pixel(format) + 7) / 8, height};
}

HRESULT fill_dds_subresources(std::int32_t& width, std::int32_t& height, std::int32_t& depth, std::int32_t mip_levels,
                              std::int32_t array_size, DXGI_FORMAT format, std::uint64_t max_size,
                              std::uint64_t bytes_available, const std::uint8_t* pixels, std::int32_t& skipped,
                              subresource_data* records) {
    if (!pixels || !records) return E_POINTER;
    // Sizes are the header's unsigned values; every product is checked, so
    // no header makes an offset wrap.
    const std::uint64_t header_width = static_cast<std::uint32_t>(width);
    const std::uint64_t header_height = static_cast<std::uint32_t>(height);
    const std::uint64_t header_depth = depth > 0 ? static_cast<std::uint64_t>(depth) : 1;
    const bool volume = depth > 0;
    std::uint64_t offset = 0;
    std::int32_t filled = 0;
    for (std::int32_t slice = 0; slice < array_size; ++slice) {
        skipped = 0;
        std::uint64_t w = header_width;
        std::uint64_t h = header_height;
        std::uint64_t d = header_depth;
        for (std::int32_t level = 0; level < mip_levels; ++level) {
            const dds_surface_layout layout = dds_surface_layout_of(format, w, h);
            std::uint64_t slice_bytes = 0;
            std::uint64_t level_bytes = 0;
            if (!multiply(layout.row_pitch, layout.rows, slice_bytes) || !multiply(slice_bytes, d, level_bytes))
                return dds_end_of_file;
            const bool used = mip_levels < 2 || max_size == 0 || (w <= max_size && h <= max_size && d <= max_size);
            if (level_bytes > bytes_available - offset) return dds_end_of_file;
            if (used) {
                if (layout.row_pitch > std::uint64_t(std::numeric_limits<std::int32_t>::max()) ||
                    slice_bytes > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
                    return dds_arithmetic_overflow;
                records[filled++] = {pixels + offset, static_cast<std::int32_t>(layout.row_pitch),
                                     static_cast<std::int32_t>(slice_bytes)};
            } else {
                ++skipped;
            }
            offset += level_bytes;
            w = std::max<std::uint64_t>(1, w / 2);
            h = std::max<std::uint64_t>(1, h / 2);
            d = std::max<std::uint64_t>(1, d / 2);
            if (!used) {
                width = static_cast<std::int32_t>(w);
                height = static_cast<std::int32_t>(h);
                // A volume's depth shrinks with its levels too: a description
                // keeping the dropped level's depth would make the creation
                // read more slices than the records hold.
                if (volume) depth = static_cast<std::int32_t>(d);
            }
        }
    }
    return filled == 0 ? E_FAIL : S_OK;
}

native_texture create_dds_texture_from_memory(texture_creation_function create, texture_desc* out_desc,
                                              const std::uint8_t* data, std::uint64_t size,
                                              std::uint64_t halve_count, bool tiled_layout) {
    const texture_creation_function creation = std::move(create);
    if (!data || size < header_end || std::memcmp(data, "DDS ", 4) != 0 || read_u32(data, 4) != 124 ||
        read_u32(data, 76) != 32)
        return native_texture();
    const std::uint32_t header_flags = read_u32(data, 8);
    const std::uint32_t header_height = read_u32(data, 12);
    const std::uint32_t header_width = read_u32(data, 16);
    const std::uint32_t header_depth = read_u32(data, 24);
    const std::uint32_t mip_count = read_u32(data, 28);
    const std::uint32_t caps2 = read_u32(data, 112);
    const dds_pixel_format pixel_format = read_dds_pixel_format(data);
    const bool dx10 = (pixel_format.flags & ddpf_fourcc) && pixel_format.four_cc == make_four_cc('D', 'X', '1', '0');
    if (dx10 && size < dx10_header_end) return native_texture();

    std::uint64_t max_size = 0;
    if (halve_count != 0) {
        const std::uint64_t largest = std::max({header_width, header_height, header_depth});
        max_size = halve_count >= 32 ? 0 : largest >> halve_count;
        logging::log("halve_count " + std::to_string(halve_count) + ", maxsize " + std::to_string(max_size) +
                     ", size: " + std::to_string(largest));
    }
    if (!std::has_single_bit(header_width) || !std::has_single_bit(header_height))
        logging::log("NPOT " + std::to_string(header_width) + " " + std::to_string(header_height));

    texture_desc desc;
    desc.width = static_cast<std::int32_t>(header_width);
    desc.height = static_cast<std::int32_t>(header_height);
    desc.depth = 0;
    desc.mip_levels = (mip_count & 0xFFFF) == 0 ? 1 : static_cast<std::int32_t>(mip_count & 0xFFFF);
    desc.sample_count = 1;
    desc.sample_quality = 0;
    desc.usage_flags = texture_desc::shader_resource;
    desc.tiled_layout = tiled_layout;
    if (dx10) {
        desc.format = static_cast<DXGI_FORMAT>(read_u32(data, 128));
        const std::uint32_t dimension = read_u32(data, 132);
        const std::uint32_t misc_flags = read_u32(data, 136);
        desc.array_size = static_cast<std::int32_t>(read_u32(data, 140) & 0xFFFF);
        if (dimension == 2) {
            desc.height = 1;
            desc.array_size = 1;
        } else if (dimension == 3) {
            if (misc_flags & 0x4) {
                desc.array_size *= 6;
                desc.cube = true;
            }
        } else if (dimension == 4) {
            desc.depth = static_cast<std::int32_t>(header_depth);
        }
    } else {
        desc.format = dxgi_format_of_dds_pixel_format(pixel_format);
        desc.cube = (caps2 & 0x200) != 0;
        desc.array_size = desc.cube ? 6 : 1;
        if ((header_flags & 0x800000) && caps2 != 0) desc.depth = static_cast<std::int32_t>(header_depth);
    }
    if (desc.array_size == 0) desc.array_size = 1;

    const auto fail = [](HRESULT hr, const char* signature) {
        throw function_error(hr, loader_source, fill_check_line, signature, "hr");
    };
    // A header naming more subresources than any texture has is refused
    // before the records are made.
    if (std::uint64_t(desc.mip_levels) * std::uint64_t(desc.array_size) > max_dds_subresources)
        fail(dds_arithmetic_overflow, __PRETTY_FUNCTION__);
    std::vector<subresource_data> records(std::size_t(desc.mip_levels) * std::size_t(desc.array_size));

    if (!std::has_single_bit(static_cast<std::uint32_t>(desc.width)) ||
        !std::has_single_bit(static_cast<std::uint32_t>(desc.height)))
        max_size = 0;
    const std::uint64_t pixel_offset = dx10 ? dx10_header_end : header_end;
    std::int32_t skipped = 0;
    if (const HRESULT hr = fill_dds_subresources(desc.width, desc.height, desc.depth, desc.mip_levels, desc.array_size,
                                                 desc.format, max_size, size - pixel_offset, data + pixel_offset,
                                                 skipped, records.data());
        hr != S_OK)
        fail(hr, __PRETTY_FUNCTION__);
    desc.mip_levels -= skipped;
    if (out_desc) *out_desc = desc;
    return creation(desc, records.data());
}

}  // namespace zel::graphics::dx
