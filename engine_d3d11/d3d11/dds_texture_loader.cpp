#include "engine_d3d11/d3d11/dds_texture_loader.hpp"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <utility>
#include <new>
#include <string>
#include <vector>

#include <boost/format.hpp>

#include "engine/zel/logging/log.hpp"
#include "engine_d3d11/d3d11/dds_format.hpp"

namespace zel::inline d3d11 {
namespace {

std::uint32_t read_u32(const std::uint8_t* data, std::size_t offset) {
    return std::uint32_t(data[offset]) | std::uint32_t(data[offset + 1]) << 8 |
           std::uint32_t(data[offset + 2]) << 16 | std::uint32_t(data[offset + 3]) << 24;
}

template <class... Args>
void log_line(const char* format, const Args&... args) {
    boost::format text(format);
    ((text % args), ...);
    zel::logging::log(text.str());
}

// The largest side shifted right by the count, which counts modulo 64;
// counts of 32 and more leave nothing.
std::uint64_t shifted_size(std::uint32_t size, int halve_count) {
    const unsigned shift = static_cast<unsigned>(halve_count) & 63u;
    return shift >= 32 ? 0 : size >> shift;
}

struct texture_shape {
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t mip_count = 0;
    std::uint32_t array_size = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    bool cube = false;
};

// Creates the texture; a failed creation is logged, one line a field.
template <class Texture, class Description, class Create>
HRESULT create_logged(const Description& desc, const D3D11_SUBRESOURCE_DATA* records, ID3D11Resource** texture,
                      Create create, const char* failure,
                      std::initializer_list<std::pair<const char*, UINT>> fields) {
    Texture* made = nullptr;
    const HRESULT hr = create(&desc, records, &made);
    if (hr < 0 || !made) {
        log_line(failure);
        for (const auto& [line, value] : fields) log_line(line, value);
        return hr;
    }
    if (texture) *texture = made;
    else made->Release();
    return hr;
}

HRESULT create_native_texture(ID3D11Device* device, const texture_shape& shape,
                              const D3D11_SUBRESOURCE_DATA* records, ID3D11Resource** texture) {
    if (!device || !records) return E_POINTER;
    const UINT format = static_cast<UINT>(shape.format);
    switch (shape.dimension) {
        case D3D11_RESOURCE_DIMENSION_TEXTURE1D: {
            const D3D11_TEXTURE1D_DESC desc{shape.width,        shape.mip_count, shape.array_size, shape.format,
                                            D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
            return create_logged<ID3D11Texture1D>(
                desc, records, texture,
                [device](auto... args) { return device->CreateTexture1D(args...); },
                "CreateTexture1D failed.",
                {{"Width: %1%", desc.Width}, {"MipLevels: %1%", desc.MipLevels},
                 {"ArraySize: %1%", desc.ArraySize}, {"Format: %1%", format}});
        }
        case D3D11_RESOURCE_DIMENSION_TEXTURE2D: {
            const D3D11_TEXTURE2D_DESC desc{shape.width,
                                            shape.height,
                                            shape.mip_count,
                                            shape.array_size,
                                            shape.format,
                                            {1, 0},
                                            D3D11_USAGE_DEFAULT,
                                            D3D11_BIND_SHADER_RESOURCE,
                                            0,
                                            shape.cube ? UINT(D3D11_RESOURCE_MISC_TEXTURECUBE) : 0u};
            return create_logged<ID3D11Texture2D>(
                desc, records, texture,
                [device](auto... args) { return device->CreateTexture2D(args...); },
                "CreateTexture2D failed.",
                {{"Width: %1%", desc.Width}, {"Height: %1%", desc.Height},
                 {"MipLevels: %1%", desc.MipLevels}, {"ArraySize: %1%", desc.ArraySize}, {"Format: %1%", format}});
        }
        case D3D11_RESOURCE_DIMENSION_TEXTURE3D: {
            const D3D11_TEXTURE3D_DESC desc{shape.width,        shape.height, shape.depth, shape.mip_count, shape.format,
                                            D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
            return create_logged<ID3D11Texture3D>(
                desc, records, texture,
                [device](auto... args) { return device->CreateTexture3D(args...); },
                "CreateTexture3D failed.",
                {{"Width: %1%", desc.Width}, {"Height: %1%", desc.Height},
                 {"Depth: %1%", desc.Depth}, {"MipLevels: %1%", desc.MipLevels}, {"Format: %1%", format}});
        }
        default: return E_FAIL;
    }
}

// The largest side a texture may keep on the device when a full-size
// creation failed.
std::uint64_t feature_level_limit(ID3D11Device* device, const texture_shape& shape) {
    const D3D_FEATURE_LEVEL level = device ? device->GetFeatureLevel() : D3D_FEATURE_LEVEL_9_1;
    const bool volume = shape.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    if (level <= D3D_FEATURE_LEVEL_9_2) return shape.cube ? 512 : volume ? 256 : 2048;
    if (level == D3D_FEATURE_LEVEL_9_3) return volume ? 256 : 4096;
    return volume ? 2048 : 8192;
}

// Fills the records for the limit and creates the texture from the kept
// levels.
HRESULT create_with_limit(ID3D11Device* device, const texture_shape& shape, std::uint64_t limit,
                          const std::uint8_t* pixels, std::uint64_t pixel_bytes,
                          std::vector<D3D11_SUBRESOURCE_DATA>& records, ID3D11Resource** texture) {
    if (!pixels) return E_POINTER;
    dds::kept_levels kept;
    const HRESULT filled = dds::fill_init_data(shape.width, shape.height, shape.depth, shape.mip_count,
                                               shape.array_size, shape.format, limit, pixel_bytes, pixels, kept,
                                               records.data());
    if (filled < 0) return filled;
    texture_shape reduced = shape;
    reduced.width = kept.width;
    reduced.height = kept.height;
    reduced.depth = kept.depth;
    reduced.mip_count = shape.mip_count - kept.skipped;
    // The records hold each item's kept levels one after another; when a
    // texture not a power of two keeps only its top level, each item's own
    // top level is the one its single subresource takes.
    const std::uint32_t per_item = kept.records / shape.array_size;
    if (reduced.mip_count < per_item)
        for (std::uint32_t item = 0; item < shape.array_size; ++item)
            for (std::uint32_t level = 0; level < reduced.mip_count; ++level)
                records[item * reduced.mip_count + level] = records[item * per_item + level];
    return create_native_texture(device, reduced, records.data(), texture);
}

HRESULT create_from_header(ID3D11Device* device, const std::uint8_t* file, bool dx10, const std::uint8_t* pixels,
                           std::uint64_t pixel_bytes, ID3D11Resource** texture, std::uint64_t limit) {
    texture_shape shape;
    shape.width = read_u32(file, 16);
    shape.height = read_u32(file, 12);
    shape.depth = read_u32(file, 24);
    shape.mip_count = std::max<std::uint32_t>(read_u32(file, 28), 1);
    const std::uint32_t flags = read_u32(file, 8);
    const std::uint32_t caps2 = read_u32(file, 112);
    // The array size is counted in 64 bits: a cube's six faces must not
    // wrap a huge count into one that passes the limits.
    std::uint64_t array_size = 1;

    if (dx10) {
        array_size = read_u32(file, 140);
        if (array_size == 0) return dds::invalid_data;
        shape.format = static_cast<DXGI_FORMAT>(read_u32(file, 128));
        if (dds::bits_per_pixel(shape.format) == 0) return dds::not_supported;
        switch (read_u32(file, 132)) {
            case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
                if ((flags & dds::flag_height) && shape.height != 1) return dds::invalid_data;
                shape.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE1D;
                shape.height = shape.depth = 1;
                break;
            case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
                shape.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
                if (read_u32(file, 136) & dds::dx10_misc_texture_cube) {
                    array_size *= 6;
                    shape.cube = true;
                }
                shape.depth = 1;
                break;
            case D3D11_RESOURCE_DIMENSION_TEXTURE3D:
                if (!(flags & dds::flag_volume)) return dds::invalid_data;
                if (array_size > 1) return dds::not_supported;
                shape.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
                break;
            default: return dds::not_supported;
        }
    } else {
        shape.format = dds::format_from_pixel_format(zel::graphics::dx::read_dds_pixel_format(file));
        if (shape.format == DXGI_FORMAT_UNKNOWN) return dds::not_supported;
        if (flags & dds::flag_volume) {
            shape.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
        } else {
            shape.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
            if (caps2 & dds::caps2_cube_map) {
                if ((caps2 & dds::caps2_all_faces) != dds::caps2_all_faces) return dds::not_supported;
                array_size = 6;
                shape.cube = true;
            }
            shape.depth = 1;
        }
    }

    if (shape.mip_count > 15) return dds::not_supported;
    switch (shape.dimension) {
        case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
            if (array_size > 2048 || shape.width > 16384) return dds::not_supported;
            break;
        case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
            if (array_size > 2048 || shape.width > 16384 || shape.height > 16384) return dds::not_supported;
            break;
        default:
            if (shape.width > 2048 || shape.height > 2048 || shape.depth > 2048) return dds::not_supported;
            break;
    }
    shape.array_size = static_cast<std::uint32_t>(array_size);

    std::vector<D3D11_SUBRESOURCE_DATA> records;
    try {
        records.resize(std::size_t{shape.mip_count} * shape.array_size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Textures that are not a power of two are never reduced.
    if (!std::has_single_bit(shape.width) || !std::has_single_bit(shape.height)) limit = 0;

    HRESULT hr = create_with_limit(device, shape, limit, pixels, pixel_bytes, records, texture);
    if (hr < 0 && limit == 0 && shape.mip_count > 1)
        hr = create_with_limit(device, shape, feature_level_limit(device, shape), pixels, pixel_bytes, records,
                               texture);
    return hr;
}

}  // namespace

HRESULT create_dds_texture_from_memory(ID3D11Device* device, const std::uint8_t* data, std::size_t size,
                                       ID3D11Resource** texture, int halve_count) {
    if (!data || !texture) return E_INVALIDARG;
    if (size < dds::legacy_data_offset) return E_FAIL;
    if (read_u32(data, 0) != dds::magic || read_u32(data, 4) != dds::header_size ||
        read_u32(data, 76) != dds::pixel_format_size)
        return E_FAIL;
    const bool dx10 = (read_u32(data, 80) & dds::pixel_four_cc) && read_u32(data, 84) == dds::dx10_four_cc;
    if (dx10 && size < dds::dx10_data_offset) return E_FAIL;

    const std::uint32_t width = read_u32(data, 16);
    const std::uint32_t height = read_u32(data, 12);
    std::uint64_t limit = 0;
    if (halve_count != 0) {
        const std::uint32_t largest = std::max({width, height, read_u32(data, 24)});
        limit = shifted_size(largest, halve_count);
        log_line("halve_count %1%, maxsize %2%, size: %3%", halve_count, limit, largest);
    }
    if (!std::has_single_bit(width) || !std::has_single_bit(height)) log_line("NPOT %1% %2%", width, height);

    const std::uint64_t offset = dx10 ? dds::dx10_data_offset : dds::legacy_data_offset;
    return create_from_header(device, data, dx10, data + offset, size - offset, texture, limit);
}

}  // namespace zel::d3d11
