// Buffers, textures and their views: sizes, bytes and creation checks.
#include <algorithm>
#include <cstring>

#include "platform/d3d11/d3d11_objects.hpp"
#include "platform/dxgi/format_layout.hpp"

namespace platform::d3d11 {
namespace {

constexpr UINT max_texture_size = 16384;

UINT full_chain(UINT width, UINT height, UINT depth) {
    UINT largest = std::max({width, height, depth, 1u});
    UINT levels = 1;
    while (largest > 1) {
        largest /= 2;
        ++levels;
    }
    return levels;
}

}  // namespace

std::vector<subresource_layout> buffer_layout(UINT byte_width) {
    subresource_layout l;
    l.width = byte_width;
    l.height = l.depth = l.rows = 1;
    l.row_pitch = l.depth_pitch = byte_width;
    l.size = byte_width;
    return {l};
}

std::vector<subresource_layout> texture_layout(DXGI_FORMAT format, UINT width, UINT height, UINT depth,
                                               UINT& mip_levels, UINT array_size) {
    const dxgi::format_layout f = dxgi::layout_of(format);
    if (f.block_bytes == 0 || width == 0 || height == 0 || depth == 0 || array_size == 0) return {};
    if (width > max_texture_size || height > max_texture_size || depth > 2048) return {};
    const UINT chain = full_chain(width, height, depth);
    if (mip_levels == 0) mip_levels = chain;
    if (mip_levels > chain) return {};
    std::vector<subresource_layout> layouts;
    std::size_t offset = 0;
    for (UINT slice = 0; slice < array_size; ++slice) {
        for (UINT mip = 0; mip < mip_levels; ++mip) {
            subresource_layout l;
            l.width = std::max(width >> mip, 1u);
            l.height = std::max(height >> mip, 1u);
            l.depth = std::max(depth >> mip, 1u);
            const UINT columns = (l.width + f.block_width - 1) / f.block_width;
            l.rows = (l.height + f.block_height - 1) / f.block_height;
            l.row_pitch = (columns * f.block_bytes + f.texels_per_byte - 1) / f.texels_per_byte;
            l.depth_pitch = l.row_pitch * l.rows;
            l.size = static_cast<std::size_t>(l.depth_pitch) * l.depth;
            l.offset = offset;
            offset += l.size;
            layouts.push_back(l);
        }
    }
    return layouts;
}

resource_memory::resource_memory(resource_shape shape)
    : mapped(shape.layouts.size(), false),
      staged(shape.layouts.size()),
      dimension_(shape.dimension),
      format_(shape.format),
      usage_(shape.usage),
      bind_flags_(shape.bind_flags),
      cpu_access_(shape.cpu_access),
      misc_flags_(shape.misc_flags),
      mip_levels_(shape.mip_levels),
      layouts_(std::move(shape.layouts)) {
    for (const auto& l : layouts_) total_ = std::max(total_, l.offset + l.size);
}

std::byte* resource_memory::bytes() {
    std::lock_guard guard(lock_);
    if (!bytes_) bytes_.reset(new std::byte[std::max<std::size_t>(total_, 1)]());
    return bytes_.get();
}

void resource_memory::initialise(const D3D11_SUBRESOURCE_DATA* data) {
    if (!data) return;
    std::byte* out = bytes();
    for (std::size_t s = 0; s < layouts_.size(); ++s) {
        const subresource_layout& l = layouts_[s];
        const auto* in = static_cast<const std::byte*>(data[s].pSysMem);
        if (!in) continue;
        if (dimension_ == D3D11_RESOURCE_DIMENSION_BUFFER) {
            std::memcpy(out + l.offset, in, l.size);
            continue;
        }
        const UINT pitch = data[s].SysMemPitch ? data[s].SysMemPitch : l.row_pitch;
        const UINT slice_pitch = data[s].SysMemSlicePitch ? data[s].SysMemSlicePitch : pitch * l.rows;
        for (UINT z = 0; z < l.depth; ++z)
            for (UINT row = 0; row < l.rows; ++row)
                std::memcpy(out + l.offset + static_cast<std::size_t>(z) * l.depth_pitch +
                                static_cast<std::size_t>(row) * l.row_pitch,
                            in + static_cast<std::size_t>(z) * slice_pitch + static_cast<std::size_t>(row) * pitch,
                            l.row_pitch);
    }
}

resource_memory* memory_of(ID3D11Resource* resource) { return dynamic_cast<resource_memory*>(resource); }

view_base* view_of(ID3D11View* view) { return dynamic_cast<view_base*>(view); }

template <class Interface, class Desc>
standin_resource<Interface, Desc>::standin_resource(standin_device* device, const Desc& desc,
                                                     resource_shape shape)
    : child<Interface>(device), resource_memory(std::move(shape)), desc_(desc) {}

template <class Interface, class Desc>
HRESULT standin_resource<Interface, Desc>::QueryInterface(REFIID riid, void** object) {
    return com::query<Interface, ID3D11Resource, ID3D11DeviceChild>(this, riid, object);
}

template <class Interface, class Desc>
HRESULT standin_view<Interface, Desc>::QueryInterface(REFIID riid, void** object) {
    return com::query<Interface, ID3D11View, ID3D11DeviceChild>(this, riid, object);
}

template class standin_resource<ID3D11Buffer, D3D11_BUFFER_DESC>;
template class standin_resource<ID3D11Texture1D, D3D11_TEXTURE1D_DESC>;
template class standin_resource<ID3D11Texture2D, D3D11_TEXTURE2D_DESC>;
template class standin_resource<ID3D11Texture3D, D3D11_TEXTURE3D_DESC>;
template class standin_view<ID3D11ShaderResourceView, D3D11_SHADER_RESOURCE_VIEW_DESC>;
template class standin_view<ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC>;
template class standin_view<ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC>;
template class standin_view<ID3D11UnorderedAccessView, D3D11_UNORDERED_ACCESS_VIEW_DESC>;

// ---- creation -----------------------------------------------------------------------------------
namespace {

// Usage and access rules every resource follows.
bool valid_usage(D3D11_USAGE usage, UINT cpu_access, UINT bind_flags, bool has_data) {
    switch (usage) {
        case D3D11_USAGE_DEFAULT: return cpu_access == 0;
        case D3D11_USAGE_IMMUTABLE: return has_data && cpu_access == 0 && (bind_flags & D3D11_BIND_UNORDERED_ACCESS) == 0;
        case D3D11_USAGE_DYNAMIC:
            return cpu_access == D3D11_CPU_ACCESS_WRITE &&
                   (bind_flags & (D3D11_BIND_UNORDERED_ACCESS | D3D11_BIND_RENDER_TARGET |
                                  D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_STREAM_OUTPUT)) == 0;
        case D3D11_USAGE_STAGING: return bind_flags == 0 && cpu_access != 0;
        default: return false;
    }
}

}  // namespace

HRESULT standin_device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                     ID3D11Buffer** buffer) {
    if (desc)
        trace("ID3D11Device::CreateBuffer", "ByteWidth=" + std::to_string(desc->ByteWidth),
              "Usage=" + std::to_string(desc->Usage), "BindFlags=" + std::to_string(desc->BindFlags),
              "CPUAccessFlags=" + std::to_string(desc->CPUAccessFlags),
              "MiscFlags=" + std::to_string(desc->MiscFlags),
              "StructureByteStride=" + std::to_string(desc->StructureByteStride), static_cast<const void*>(data));
    if (buffer) *buffer = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateBuffer"); hr != S_OK) return hr;
    if (!desc || desc->ByteWidth == 0) return E_INVALIDARG;
    const bool has_data = data && data->pSysMem;
    if (!valid_usage(desc->Usage, desc->CPUAccessFlags, desc->BindFlags, has_data)) return E_INVALIDARG;
    // Constant buffers are whole 16-byte rows; structured buffers name their stride.
    if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) && (desc->ByteWidth % 16 != 0 || desc->ByteWidth > 65536))
        return E_INVALIDARG;
    if ((desc->MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) &&
        (desc->StructureByteStride == 0 || desc->ByteWidth % desc->StructureByteStride != 0))
        return E_INVALIDARG;
    if (data && !data->pSysMem) return E_INVALIDARG;
    if (!buffer) return S_FALSE;
    resource_shape memory{D3D11_RESOURCE_DIMENSION_BUFFER, DXGI_FORMAT_UNKNOWN, desc->Usage, desc->BindFlags,
                           desc->CPUAccessFlags, desc->MiscFlags, buffer_layout(desc->ByteWidth), 1};
    auto* created = new standin_buffer(this, *desc, std::move(memory));
    created->initialise(data);
    *buffer = created;
    return S_OK;
}

namespace {

template <class Desc>
bool texture_flags_valid(const Desc& desc, const D3D11_SUBRESOURCE_DATA* data) {
    return valid_usage(desc.Usage, desc.CPUAccessFlags, desc.BindFlags, data && data->pSysMem);
}

}  // namespace

HRESULT standin_device::CreateTexture1D(const D3D11_TEXTURE1D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                        ID3D11Texture1D** texture) {
    if (desc)
        trace("ID3D11Device::CreateTexture1D", desc->Width, desc->MipLevels, desc->ArraySize,
              static_cast<UINT>(desc->Format), static_cast<const void*>(data));
    if (texture) *texture = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateTexture1D"); hr != S_OK) return hr;
    if (!desc || !texture_flags_valid(*desc, data)) return E_INVALIDARG;
    UINT mips = desc->MipLevels;
    auto layouts = texture_layout(desc->Format, desc->Width, 1, 1, mips, desc->ArraySize);
    if (layouts.empty()) return E_INVALIDARG;
    if (!texture) return S_FALSE;
    D3D11_TEXTURE1D_DESC d = *desc;
    d.MipLevels = mips;
    resource_shape memory{D3D11_RESOURCE_DIMENSION_TEXTURE1D, d.Format, d.Usage, d.BindFlags, d.CPUAccessFlags,
                           d.MiscFlags, std::move(layouts), mips};
    auto* created = new standin_texture_1d(this, d, std::move(memory));
    created->initialise(data);
    *texture = created;
    return S_OK;
}

HRESULT standin_device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                        ID3D11Texture2D** texture) {
    if (desc)
        trace("ID3D11Device::CreateTexture2D", desc->Width, desc->Height, desc->MipLevels, desc->ArraySize,
              static_cast<UINT>(desc->Format), desc->BindFlags, static_cast<const void*>(data));
    if (texture) *texture = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateTexture2D"); hr != S_OK) return hr;
    if (!desc || !texture_flags_valid(*desc, data) || desc->SampleDesc.Count == 0) return E_INVALIDARG;
    if ((desc->MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) && desc->ArraySize % 6 != 0) return E_INVALIDARG;
    UINT mips = desc->MipLevels;
    auto layouts = texture_layout(desc->Format, desc->Width, desc->Height, 1, mips, desc->ArraySize);
    if (layouts.empty()) return E_INVALIDARG;
    if (!texture) return S_FALSE;
    D3D11_TEXTURE2D_DESC d = *desc;
    d.MipLevels = mips;
    resource_shape memory{D3D11_RESOURCE_DIMENSION_TEXTURE2D, d.Format, d.Usage, d.BindFlags, d.CPUAccessFlags,
                           d.MiscFlags, std::move(layouts), mips};
    auto* created = new standin_texture_2d(this, d, std::move(memory));
    created->initialise(data);
    *texture = created;
    return S_OK;
}

HRESULT standin_device::CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                        ID3D11Texture3D** texture) {
    if (desc)
        trace("ID3D11Device::CreateTexture3D", desc->Width, desc->Height, desc->Depth, desc->MipLevels,
              static_cast<UINT>(desc->Format), static_cast<const void*>(data));
    if (texture) *texture = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateTexture3D"); hr != S_OK) return hr;
    if (!desc || !texture_flags_valid(*desc, data)) return E_INVALIDARG;
    UINT mips = desc->MipLevels;
    auto layouts = texture_layout(desc->Format, desc->Width, desc->Height, desc->Depth, mips, 1);
    if (layouts.empty()) return E_INVALIDARG;
    if (!texture) return S_FALSE;
    D3D11_TEXTURE3D_DESC d = *desc;
    d.MipLevels = mips;
    resource_shape memory{D3D11_RESOURCE_DIMENSION_TEXTURE3D, d.Format, d.Usage, d.BindFlags, d.CPUAccessFlags,
                           d.MiscFlags, std::move(layouts), mips};
    auto* created = new standin_texture_3d(this, d, std::move(memory));
    created->initialise(data);
    *texture = created;
    return S_OK;
}

namespace {

// The range a view of `memory` covers: the whole resource unless the
// description narrows it. False when the description does not fit the
// resource.
bool texture_range(const resource_memory& memory, DXGI_FORMAT format, UINT first_mip, UINT mips, UINT first_slice,
                   UINT slices, view_range& range) {
    const UINT total_slices = static_cast<UINT>(memory.layouts().size()) / std::max(memory.mip_levels(), 1u);
    if (mips == 0xffffffff || mips == 0) mips = memory.mip_levels() - std::min(first_mip, memory.mip_levels());
    if (first_mip + mips > memory.mip_levels() || first_slice + slices > total_slices) return false;
    range.format = format == DXGI_FORMAT_UNKNOWN ? memory.format() : format;
    range.first_mip = first_mip;
    range.mip_count = mips;
    range.first_slice = first_slice;
    range.slice_count = slices;
    return range.format != DXGI_FORMAT_UNKNOWN;
}

UINT slices_of(const resource_memory& memory) {
    return static_cast<UINT>(memory.layouts().size()) / std::max(memory.mip_levels(), 1u);
}

// A buffer view's byte range from its element range.
bool buffer_range(const resource_memory& memory, DXGI_FORMAT format, UINT first, UINT count, UINT stride,
                  view_range& range) {
    if (stride == 0 || count == 0) return false;
    range.format = format;
    range.first_byte = static_cast<std::size_t>(first) * stride;
    range.byte_count = static_cast<std::size_t>(count) * stride;
    return range.first_byte + range.byte_count <= memory.byte_size();
}

UINT element_stride(const resource_memory& memory, DXGI_FORMAT format, ID3D11Resource* resource) {
    if (format != DXGI_FORMAT_UNKNOWN) return dxgi::layout_of(format).block_bytes;
    D3D11_BUFFER_DESC desc{};
    static_cast<ID3D11Buffer*>(resource)->GetDesc(&desc);
    (void)memory;
    return desc.StructureByteStride;
}

template <class Desc>
bool texture_desc_range(const resource_memory& memory, const Desc& d, UINT first_mip, UINT mips, view_range& range,
                        bool arrayed, UINT first_slice, UINT slices) {
    if (!arrayed) {
        first_slice = 0;
        slices = 1;
    }
    return texture_range(memory, d.Format, first_mip, mips, first_slice, slices, range);
}

}  // namespace

HRESULT standin_device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                                 ID3D11ShaderResourceView** view) {
    trace("ID3D11Device::CreateShaderResourceView", static_cast<const void*>(resource), static_cast<const void*>(desc));
    if (view) *view = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateShaderResourceView"); hr != S_OK) return hr;
    resource_memory* memory = memory_of(resource);
    if (!memory || !(memory->bind_flags() & D3D11_BIND_SHADER_RESOURCE)) return E_INVALIDARG;
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    view_range range;
    if (desc) {
        d = *desc;
    } else if (memory->dimension() == D3D11_RESOURCE_DIMENSION_BUFFER) {
        return E_INVALIDARG;  // buffer views always describe their elements
    } else {
        d.Format = memory->format();
        const UINT slices = slices_of(*memory);
        d.ViewDimension = memory->dimension() == D3D11_RESOURCE_DIMENSION_TEXTURE1D
                              ? (slices > 1 ? D3D_SRV_DIMENSION_TEXTURE1DARRAY : D3D_SRV_DIMENSION_TEXTURE1D)
                          : memory->dimension() == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? D3D_SRV_DIMENSION_TEXTURE3D
                          : (memory->misc_flags() & D3D11_RESOURCE_MISC_TEXTURECUBE) ? D3D_SRV_DIMENSION_TEXTURECUBE
                          : slices > 1 ? D3D_SRV_DIMENSION_TEXTURE2DARRAY
                                       : D3D_SRV_DIMENSION_TEXTURE2D;
        d.Texture2DArray = {0, memory->mip_levels(), 0, slices};
    }
    bool fits = false;
    switch (d.ViewDimension) {
        case D3D_SRV_DIMENSION_BUFFER:
            fits = buffer_range(*memory, d.Format, d.Buffer.FirstElement, d.Buffer.NumElements,
                                element_stride(*memory, d.Format, resource), range);
            break;
        case D3D_SRV_DIMENSION_BUFFEREX: {
            const UINT stride = (d.BufferEx.Flags & D3D11_BUFFEREX_SRV_FLAG_RAW) ? 4u
                                                                                : element_stride(*memory, d.Format, resource);
            fits = buffer_range(*memory, d.Format, d.BufferEx.FirstElement, d.BufferEx.NumElements, stride, range);
            break;
        }
        case D3D_SRV_DIMENSION_TEXTURE1D:
        case D3D_SRV_DIMENSION_TEXTURE2D:
        case D3D_SRV_DIMENSION_TEXTURE3D:
            fits = texture_desc_range(*memory, d, d.Texture2D.MostDetailedMip, d.Texture2D.MipLevels, range, false, 0, 1);
            break;
        case D3D_SRV_DIMENSION_TEXTURECUBE:
            fits = texture_desc_range(*memory, d, d.TextureCube.MostDetailedMip, d.TextureCube.MipLevels, range, true,
                                      0, 6);
            break;
        case D3D_SRV_DIMENSION_TEXTURE1DARRAY:
        case D3D_SRV_DIMENSION_TEXTURE2DARRAY:
            fits = texture_desc_range(*memory, d, d.Texture2DArray.MostDetailedMip, d.Texture2DArray.MipLevels, range,
                                      true, d.Texture2DArray.FirstArraySlice, d.Texture2DArray.ArraySize);
            break;
        case D3D_SRV_DIMENSION_TEXTURECUBEARRAY:
            fits = texture_desc_range(*memory, d, d.TextureCubeArray.MostDetailedMip, d.TextureCubeArray.MipLevels,
                                      range, true, d.TextureCubeArray.First2DArrayFace, d.TextureCubeArray.NumCubes * 6);
            break;
        case D3D_SRV_DIMENSION_TEXTURE2DMS: fits = texture_desc_range(*memory, d, 0, 1, range, false, 0, 1); break;
        case D3D_SRV_DIMENSION_TEXTURE2DMSARRAY:
            fits = texture_desc_range(*memory, d, 0, 1, range, true, d.Texture2DMSArray.FirstArraySlice,
                                      d.Texture2DMSArray.ArraySize);
            break;
        default: break;
    }
    if (!fits) return E_INVALIDARG;
    if (!view) return S_FALSE;
    *view = new standin_view<ID3D11ShaderResourceView, D3D11_SHADER_RESOURCE_VIEW_DESC>(this, resource, d, range);
    return S_OK;
}

HRESULT standin_device::CreateUnorderedAccessView(ID3D11Resource* resource,
                                                  const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                                  ID3D11UnorderedAccessView** view) {
    trace("ID3D11Device::CreateUnorderedAccessView", static_cast<const void*>(resource), static_cast<const void*>(desc));
    if (view) *view = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateUnorderedAccessView"); hr != S_OK) return hr;
    resource_memory* memory = memory_of(resource);
    if (!memory || !(memory->bind_flags() & D3D11_BIND_UNORDERED_ACCESS)) return E_INVALIDARG;
    if (level_ < D3D_FEATURE_LEVEL_11_0) return E_INVALIDARG;  // pixel and compute UAVs need 11_0
    D3D11_UNORDERED_ACCESS_VIEW_DESC d{};
    if (desc) {
        d = *desc;
    } else if (memory->dimension() == D3D11_RESOURCE_DIMENSION_BUFFER) {
        return E_INVALIDARG;
    } else {
        d.Format = memory->format();
        const UINT slices = slices_of(*memory);
        d.ViewDimension = memory->dimension() == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? D3D11_UAV_DIMENSION_TEXTURE3D
                          : slices > 1 ? D3D11_UAV_DIMENSION_TEXTURE2DARRAY
                                       : D3D11_UAV_DIMENSION_TEXTURE2D;
        d.Texture2DArray = {0, 0, slices};
    }
    view_range range;
    bool fits = false;
    switch (d.ViewDimension) {
        case D3D11_UAV_DIMENSION_BUFFER: {
            const bool raw = d.Buffer.Flags & D3D11_BUFFER_UAV_FLAG_RAW;
            const UINT stride = raw ? 4u : element_stride(*memory, d.Format, resource);
            fits = buffer_range(*memory, d.Format, d.Buffer.FirstElement, d.Buffer.NumElements, stride, range);
            range.counter = (d.Buffer.Flags & (D3D11_BUFFER_UAV_FLAG_APPEND | D3D11_BUFFER_UAV_FLAG_COUNTER)) != 0;
            break;
        }
        case D3D11_UAV_DIMENSION_TEXTURE1D:
        case D3D11_UAV_DIMENSION_TEXTURE2D:
            fits = texture_desc_range(*memory, d, d.Texture2D.MipSlice, 1, range, false, 0, 1);
            break;
        case D3D11_UAV_DIMENSION_TEXTURE1DARRAY:
        case D3D11_UAV_DIMENSION_TEXTURE2DARRAY:
            fits = texture_desc_range(*memory, d, d.Texture2DArray.MipSlice, 1, range, true,
                                      d.Texture2DArray.FirstArraySlice, d.Texture2DArray.ArraySize);
            break;
        case D3D11_UAV_DIMENSION_TEXTURE3D:
            fits = texture_desc_range(*memory, d, d.Texture3D.MipSlice, 1, range, false, 0, 1);
            break;
        default: break;
    }
    if (!fits) return E_INVALIDARG;
    if (!view) return S_FALSE;
    *view = new standin_view<ID3D11UnorderedAccessView, D3D11_UNORDERED_ACCESS_VIEW_DESC>(this, resource, d, range);
    return S_OK;
}

HRESULT standin_device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                               ID3D11RenderTargetView** view) {
    trace("ID3D11Device::CreateRenderTargetView", static_cast<const void*>(resource), static_cast<const void*>(desc));
    if (view) *view = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateRenderTargetView"); hr != S_OK) return hr;
    resource_memory* memory = memory_of(resource);
    if (!memory || !(memory->bind_flags() & D3D11_BIND_RENDER_TARGET)) return E_INVALIDARG;
    D3D11_RENDER_TARGET_VIEW_DESC d{};
    if (desc) {
        d = *desc;
    } else if (memory->dimension() == D3D11_RESOURCE_DIMENSION_BUFFER) {
        return E_INVALIDARG;
    } else {
        d.Format = memory->format();
        const UINT slices = slices_of(*memory);
        d.ViewDimension = memory->dimension() == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? D3D11_RTV_DIMENSION_TEXTURE3D
                          : slices > 1 ? D3D11_RTV_DIMENSION_TEXTURE2DARRAY
                                       : D3D11_RTV_DIMENSION_TEXTURE2D;
        d.Texture2DArray = {0, 0, slices};
    }
    view_range range;
    bool fits = false;
    switch (d.ViewDimension) {
        case D3D11_RTV_DIMENSION_BUFFER:
            fits = buffer_range(*memory, d.Format, d.Buffer.FirstElement, d.Buffer.NumElements,
                                dxgi::layout_of(d.Format).block_bytes, range);
            break;
        case D3D11_RTV_DIMENSION_TEXTURE1D:
        case D3D11_RTV_DIMENSION_TEXTURE2D:
        case D3D11_RTV_DIMENSION_TEXTURE3D:
            fits = texture_desc_range(*memory, d, d.Texture2D.MipSlice, 1, range, false, 0, 1);
            break;
        case D3D11_RTV_DIMENSION_TEXTURE1DARRAY:
        case D3D11_RTV_DIMENSION_TEXTURE2DARRAY:
            fits = texture_desc_range(*memory, d, d.Texture2DArray.MipSlice, 1, range, true,
                                      d.Texture2DArray.FirstArraySlice, d.Texture2DArray.ArraySize);
            break;
        case D3D11_RTV_DIMENSION_TEXTURE2DMS: fits = texture_desc_range(*memory, d, 0, 1, range, false, 0, 1); break;
        case D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY:
            fits = texture_desc_range(*memory, d, 0, 1, range, true, d.Texture2DMSArray.FirstArraySlice,
                                      d.Texture2DMSArray.ArraySize);
            break;
        default: break;
    }
    if (!fits) return E_INVALIDARG;
    if (!view) return S_FALSE;
    *view = new standin_view<ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC>(this, resource, d, range);
    return S_OK;
}

HRESULT standin_device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                               ID3D11DepthStencilView** view) {
    trace("ID3D11Device::CreateDepthStencilView", static_cast<const void*>(resource), static_cast<const void*>(desc));
    if (view) *view = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateDepthStencilView"); hr != S_OK) return hr;
    resource_memory* memory = memory_of(resource);
    if (!memory || !(memory->bind_flags() & D3D11_BIND_DEPTH_STENCIL) ||
        memory->dimension() == D3D11_RESOURCE_DIMENSION_BUFFER ||
        memory->dimension() == D3D11_RESOURCE_DIMENSION_TEXTURE3D)
        return E_INVALIDARG;
    D3D11_DEPTH_STENCIL_VIEW_DESC d{};
    if (desc) {
        d = *desc;
    } else {
        d.Format = memory->format();
        const UINT slices = slices_of(*memory);
        d.ViewDimension = slices > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DARRAY : D3D11_DSV_DIMENSION_TEXTURE2D;
        d.Texture2DArray = {0, 0, slices};
    }
    const DXGI_FORMAT f = d.Format == DXGI_FORMAT_UNKNOWN ? memory->format() : d.Format;
    if (!(format_support(f) & D3D11_FORMAT_SUPPORT_DEPTH_STENCIL)) return E_INVALIDARG;
    view_range range;
    bool fits = false;
    switch (d.ViewDimension) {
        case D3D11_DSV_DIMENSION_TEXTURE1D:
        case D3D11_DSV_DIMENSION_TEXTURE2D:
            fits = texture_desc_range(*memory, d, d.Texture2D.MipSlice, 1, range, false, 0, 1);
            break;
        case D3D11_DSV_DIMENSION_TEXTURE1DARRAY:
        case D3D11_DSV_DIMENSION_TEXTURE2DARRAY:
            fits = texture_desc_range(*memory, d, d.Texture2DArray.MipSlice, 1, range, true,
                                      d.Texture2DArray.FirstArraySlice, d.Texture2DArray.ArraySize);
            break;
        case D3D11_DSV_DIMENSION_TEXTURE2DMS: fits = texture_desc_range(*memory, d, 0, 1, range, false, 0, 1); break;
        case D3D11_DSV_DIMENSION_TEXTURE2DMSARRAY:
            fits = texture_desc_range(*memory, d, 0, 1, range, true, d.Texture2DMSArray.FirstArraySlice,
                                      d.Texture2DMSArray.ArraySize);
            break;
        default: break;
    }
    if (!fits) return E_INVALIDARG;
    if (!view) return S_FALSE;
    *view = new standin_view<ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC>(this, resource, d, range);
    return S_OK;
}

}  // namespace platform::d3d11
