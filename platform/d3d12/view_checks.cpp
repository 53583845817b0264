#include "platform/d3d12/view_checks.hpp"

#include <mutex>
#include <vector>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/dxgi/format_family.hpp"

namespace platform::d3d12 {
namespace {

constexpr UINT all_mips = 0xFFFFFFFFu;

struct invalid_view_log {
    std::mutex lock;
    std::vector<std::string> lines;
};

invalid_view_log& log() {
    static invalid_view_log l;
    return l;
}

bool is_texture_2d(const D3D12_RESOURCE_DESC& d) { return d.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE2D; }
bool is_buffer(const D3D12_RESOURCE_DESC& d) { return d.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER; }
bool is_volume(const D3D12_RESOURCE_DESC& d) { return d.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D; }
bool multisampled(const D3D12_RESOURCE_DESC& d) { return d.SampleDesc.Count > 1; }
UINT slices(const D3D12_RESOURCE_DESC& d) { return is_volume(d) ? 1u : UINT{d.DepthOrArraySize}; }

std::string format_check(const D3D12_RESOURCE_DESC& d, DXGI_FORMAT view_format) {
    if (view_format == DXGI_FORMAT_UNKNOWN) {
        if (dxgi::is_typeless(d.Format)) return "a typeless resource needs a view format";
        return {};
    }
    if (!dxgi::castable(d.Format, view_format))
        return "format " + std::to_string(view_format) + " is not castable from " + std::to_string(d.Format);
    if (dxgi::is_typeless(view_format)) return "a view of a texture needs a typed format";
    return {};
}

// [first, first + count) inside [0, total); a count of all_mips means
// everything from `first`.
std::string range_check(const char* what, UINT64 first, UINT64 count, UINT64 total) {
    if (count == all_mips) count = first < total ? total - first : 0;
    if (count == 0 || first + count > total)
        return std::string(what) + " " + std::to_string(first) + "+" + std::to_string(count) + " outside 0.." +
               std::to_string(total);
    return {};
}

std::string slice_check(UINT first, UINT count, const D3D12_RESOURCE_DESC& d) {
    return range_check("slices", first, count, slices(d));
}

std::string buffer_check(const D3D12_RESOURCE_DESC& d, DXGI_FORMAT format, UINT64 first, UINT count, UINT stride,
                         bool raw) {
    if (!is_buffer(d)) return "a buffer view of a texture";
    UINT64 element = 0;
    if (raw) {
        if (format != DXGI_FORMAT_R32_TYPELESS) return "a raw buffer view must be R32_TYPELESS";
        element = 4;
    } else if (stride > 0) {
        if (format != DXGI_FORMAT_UNKNOWN) return "a structured buffer view has no format";
        element = stride;
    } else {
        element = dxgi::layout_of(format).block_bytes;
        if (element == 0) return "a typed buffer view needs a format with a size";
    }
    if (count == 0) return "a buffer view of no elements";
    if ((first + count) * element > d.Width)
        return "elements " + std::to_string(first) + "+" + std::to_string(count) + " of " + std::to_string(element) +
               " bytes past the buffer's " + std::to_string(d.Width);
    return {};
}

std::string null_check(bool has_desc, DXGI_FORMAT format, int dimension, bool structured) {
    if (!has_desc) return "a null view needs a description";
    if (dimension == 0) return "a null view needs a dimension";
    if (format == DXGI_FORMAT_UNKNOWN && !structured) return "a null view needs a format";
    return {};
}

std::string first_of(std::initializer_list<std::string> reasons) {
    for (const std::string& r : reasons)
        if (!r.empty()) return r;
    return {};
}

}  // namespace

std::string check_view(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC* v) {
    if (!resource)
        return v ? null_check(true, v->Format, v->ViewDimension,
                              v->ViewDimension == D3D12_SRV_DIMENSION_BUFFER && v->Buffer.StructureByteStride > 0)
                 : null_check(false, DXGI_FORMAT_UNKNOWN, 0, false);
    const D3D12_RESOURCE_DESC d = resource->GetDesc();
    if (!v) return is_buffer(d) ? std::string() : format_check(d, DXGI_FORMAT_UNKNOWN);
    if (v->ViewDimension == D3D12_SRV_DIMENSION_BUFFER)
        return buffer_check(d, v->Format, v->Buffer.FirstElement, v->Buffer.NumElements,
                            v->Buffer.StructureByteStride, v->Buffer.Flags & D3D12_BUFFER_SRV_FLAG_RAW);
    if (v->ViewDimension == D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE) return {};
    if (is_buffer(d)) return "a texture view of a buffer";
    if (const std::string f = format_check(d, v->Format); !f.empty()) return f;
    switch (v->ViewDimension) {
        case D3D12_SRV_DIMENSION_TEXTURE2D:
            if (!is_texture_2d(d) || multisampled(d)) return "a 2-D view of another dimension";
            return range_check("mips", v->Texture2D.MostDetailedMip, v->Texture2D.MipLevels, d.MipLevels);
        case D3D12_SRV_DIMENSION_TEXTURE2DARRAY:
            if (!is_texture_2d(d) || multisampled(d)) return "a 2-D array view of another dimension";
            return first_of({range_check("mips", v->Texture2DArray.MostDetailedMip, v->Texture2DArray.MipLevels,
                                         d.MipLevels),
                             slice_check(v->Texture2DArray.FirstArraySlice, v->Texture2DArray.ArraySize, d)});
        case D3D12_SRV_DIMENSION_TEXTURE2DMS:
            return is_texture_2d(d) && multisampled(d) ? std::string() : "a multisampled view of a single-sampled texture";
        case D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY:
            if (!is_texture_2d(d) || !multisampled(d)) return "a multisampled view of a single-sampled texture";
            return slice_check(v->Texture2DMSArray.FirstArraySlice, v->Texture2DMSArray.ArraySize, d);
        case D3D12_SRV_DIMENSION_TEXTURE3D:
            if (!is_volume(d)) return "a volume view of a flat texture";
            return range_check("mips", v->Texture3D.MostDetailedMip, v->Texture3D.MipLevels, d.MipLevels);
        case D3D12_SRV_DIMENSION_TEXTURECUBE:
            if (!is_texture_2d(d) || d.DepthOrArraySize < 6) return "a cube view needs six slices";
            return range_check("mips", v->TextureCube.MostDetailedMip, v->TextureCube.MipLevels, d.MipLevels);
        case D3D12_SRV_DIMENSION_TEXTURECUBEARRAY:
            if (!is_texture_2d(d)) return "a cube view of another dimension";
            return first_of({range_check("mips", v->TextureCubeArray.MostDetailedMip, v->TextureCubeArray.MipLevels,
                                         d.MipLevels),
                             range_check("slices", v->TextureCubeArray.First2DArrayFace,
                                         UINT64{v->TextureCubeArray.NumCubes} * 6, d.DepthOrArraySize)});
        default: return "an unknown view dimension";
    }
}

std::string check_view(ID3D12Resource* resource, const D3D12_UNORDERED_ACCESS_VIEW_DESC* v) {
    if (!resource)
        return v ? null_check(true, v->Format, v->ViewDimension,
                              v->ViewDimension == D3D12_UAV_DIMENSION_BUFFER && v->Buffer.StructureByteStride > 0)
                 : null_check(false, DXGI_FORMAT_UNKNOWN, 0, false);
    const D3D12_RESOURCE_DESC d = resource->GetDesc();
    if (!(d.Flags & D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS)) return "the resource allows no unordered access";
    if (!v) return is_buffer(d) ? std::string() : format_check(d, DXGI_FORMAT_UNKNOWN);
    if (v->ViewDimension == D3D12_UAV_DIMENSION_BUFFER)
        return buffer_check(d, v->Format, v->Buffer.FirstElement, v->Buffer.NumElements,
                            v->Buffer.StructureByteStride, v->Buffer.Flags & D3D12_BUFFER_UAV_FLAG_RAW);
    if (is_buffer(d)) return "a texture view of a buffer";
    if (const std::string f = format_check(d, v->Format); !f.empty()) return f;
    switch (v->ViewDimension) {
        case D3D12_UAV_DIMENSION_TEXTURE2D:
            if (!is_texture_2d(d)) return "a 2-D view of another dimension";
            return range_check("mip", v->Texture2D.MipSlice, 1, d.MipLevels);
        case D3D12_UAV_DIMENSION_TEXTURE2DARRAY:
            if (!is_texture_2d(d)) return "a 2-D array view of another dimension";
            return first_of({range_check("mip", v->Texture2DArray.MipSlice, 1, d.MipLevels),
                             slice_check(v->Texture2DArray.FirstArraySlice, v->Texture2DArray.ArraySize, d)});
        case D3D12_UAV_DIMENSION_TEXTURE3D:
            if (!is_volume(d)) return "a volume view of a flat texture";
            return range_check("mip", v->Texture3D.MipSlice, 1, d.MipLevels);
        default: return "an unknown view dimension";
    }
}

std::string check_view(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* v) {
    if (!resource) return null_check(v != nullptr, v ? v->Format : DXGI_FORMAT_UNKNOWN, v ? v->ViewDimension : 0, false);
    const D3D12_RESOURCE_DESC d = resource->GetDesc();
    if (!(d.Flags & D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET)) return "the resource allows no render target";
    if (!v) return format_check(d, DXGI_FORMAT_UNKNOWN);
    if (const std::string f = format_check(d, v->Format); !f.empty()) return f;
    switch (v->ViewDimension) {
        case D3D12_RTV_DIMENSION_TEXTURE2D:
            if (!is_texture_2d(d) || multisampled(d)) return "a 2-D view of another dimension";
            return range_check("mip", v->Texture2D.MipSlice, 1, d.MipLevels);
        case D3D12_RTV_DIMENSION_TEXTURE2DARRAY:
            if (!is_texture_2d(d) || multisampled(d)) return "a 2-D array view of another dimension";
            return first_of({range_check("mip", v->Texture2DArray.MipSlice, 1, d.MipLevels),
                             slice_check(v->Texture2DArray.FirstArraySlice, v->Texture2DArray.ArraySize, d)});
        case D3D12_RTV_DIMENSION_TEXTURE2DMS:
            return is_texture_2d(d) && multisampled(d) ? std::string() : "a multisampled view of a single-sampled texture";
        case D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY:
            if (!is_texture_2d(d) || !multisampled(d)) return "a multisampled view of a single-sampled texture";
            return slice_check(v->Texture2DMSArray.FirstArraySlice, v->Texture2DMSArray.ArraySize, d);
        case D3D12_RTV_DIMENSION_TEXTURE3D:
            if (!is_volume(d)) return "a volume view of a flat texture";
            return range_check("mip", v->Texture3D.MipSlice, 1, d.MipLevels);
        default: return "an unknown view dimension";
    }
}

std::string check_view(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* v) {
    if (!resource) return null_check(v != nullptr, v ? v->Format : DXGI_FORMAT_UNKNOWN, v ? v->ViewDimension : 0, false);
    const D3D12_RESOURCE_DESC d = resource->GetDesc();
    if (!(d.Flags & D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL)) return "the resource allows no depth stencil";
    if (!v) return format_check(d, DXGI_FORMAT_UNKNOWN);
    if (const std::string f = format_check(d, v->Format); !f.empty()) return f;
    switch (v->ViewDimension) {
        case D3D12_DSV_DIMENSION_TEXTURE2D:
            if (!is_texture_2d(d) || multisampled(d)) return "a 2-D view of another dimension";
            return range_check("mip", v->Texture2D.MipSlice, 1, d.MipLevels);
        case D3D12_DSV_DIMENSION_TEXTURE2DARRAY:
            if (!is_texture_2d(d) || multisampled(d)) return "a 2-D array view of another dimension";
            return first_of({range_check("mip", v->Texture2DArray.MipSlice, 1, d.MipLevels),
                             slice_check(v->Texture2DArray.FirstArraySlice, v->Texture2DArray.ArraySize, d)});
        case D3D12_DSV_DIMENSION_TEXTURE2DMS:
            return is_texture_2d(d) && multisampled(d) ? std::string() : "a multisampled view of a single-sampled texture";
        case D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY:
            if (!is_texture_2d(d) || !multisampled(d)) return "a multisampled view of a single-sampled texture";
            return slice_check(v->Texture2DMSArray.FirstArraySlice, v->Texture2DMSArray.ArraySize, d);
        default: return "an unknown view dimension";
    }
}

void report_invalid_view(const char* method, ID3D12Resource* resource, const std::string& reason) {
    const std::string name = resource ? object_name(resource) : std::string("null resource");
    std::string line = std::string("invalid view: ID3D12Device::") + method + "(" + name + "): " + reason;
    {
        std::lock_guard guard(log().lock);
        log().lines.push_back(line);
    }
    trace_call(std::move(line));
}

std::vector<std::string> invalid_views() {
    std::lock_guard guard(log().lock);
    return log().lines;
}

void reset_invalid_views() {
    std::lock_guard guard(log().lock);
    log().lines.clear();
}

}  // namespace platform::d3d12
