#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_cache.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

// Compares two tuples of fields, returning from the caller at the first
// difference.
#define VQ_GFX_ORDER_BY(...)                                                 \
    do {                                                                     \
        const auto left = [](const auto& v) { return std::tuple(__VA_ARGS__); }; \
        return left(a) < left(b);                                            \
    } while (false)

// Empty for a view dimension without a member.
std::optional<bool> srv_member_less(const D3D12_SHADER_RESOURCE_VIEW_DESC& a,
                                    const D3D12_SHADER_RESOURCE_VIEW_DESC& b) {
    switch (a.ViewDimension) {
        case D3D12_SRV_DIMENSION_BUFFER:
            VQ_GFX_ORDER_BY(v.Buffer.FirstElement, v.Buffer.NumElements, v.Buffer.StructureByteStride,
                            static_cast<std::uint32_t>(v.Buffer.Flags));
        case D3D12_SRV_DIMENSION_TEXTURE1D:
        case D3D12_SRV_DIMENSION_TEXTURE3D:
            // The one-dimensional member has the three-dimensional one's layout.
            VQ_GFX_ORDER_BY(v.Texture3D.MostDetailedMip, v.Texture3D.MipLevels, v.Texture3D.ResourceMinLODClamp);
        case D3D12_SRV_DIMENSION_TEXTURECUBE:
            VQ_GFX_ORDER_BY(v.TextureCube.MostDetailedMip, v.TextureCube.MipLevels,
                            v.TextureCube.ResourceMinLODClamp);
        case D3D12_SRV_DIMENSION_TEXTURE1DARRAY:
        case D3D12_SRV_DIMENSION_TEXTURECUBEARRAY:
            // The one-dimensional array member has the cube array's layout.
            VQ_GFX_ORDER_BY(v.TextureCubeArray.MostDetailedMip, v.TextureCubeArray.MipLevels,
                            v.TextureCubeArray.First2DArrayFace, v.TextureCubeArray.NumCubes,
                            v.TextureCubeArray.ResourceMinLODClamp);
        case D3D12_SRV_DIMENSION_TEXTURE2D:
            VQ_GFX_ORDER_BY(v.Texture2D.MostDetailedMip, v.Texture2D.MipLevels, v.Texture2D.PlaneSlice,
                            v.Texture2D.ResourceMinLODClamp);
        case D3D12_SRV_DIMENSION_TEXTURE2DARRAY:
            VQ_GFX_ORDER_BY(v.Texture2DArray.MostDetailedMip, v.Texture2DArray.MipLevels,
                            v.Texture2DArray.FirstArraySlice, v.Texture2DArray.ArraySize,
                            v.Texture2DArray.PlaneSlice, v.Texture2DArray.ResourceMinLODClamp);
        case D3D12_SRV_DIMENSION_TEXTURE2DMS:
            VQ_GFX_ORDER_BY(v.Texture2DMS.UnusedField_NothingToDefine);
        case D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY:
            VQ_GFX_ORDER_BY(v.Texture2DMSArray.FirstArraySlice, v.Texture2DMSArray.ArraySize);
        case D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE:
            VQ_GFX_ORDER_BY(v.RaytracingAccelerationStructure.Location);
        default: return std::nullopt;
    }
}

bool uav_member_less(const D3D12_UNORDERED_ACCESS_VIEW_DESC& a, const D3D12_UNORDERED_ACCESS_VIEW_DESC& b) {
    switch (a.ViewDimension) {
        case D3D12_UAV_DIMENSION_BUFFER:
            VQ_GFX_ORDER_BY(v.Buffer.FirstElement, v.Buffer.NumElements, v.Buffer.StructureByteStride,
                            v.Buffer.CounterOffsetInBytes, static_cast<std::uint32_t>(v.Buffer.Flags));
        case D3D12_UAV_DIMENSION_TEXTURE1D:
            // Its mip slice is the first field of every texture member.
            VQ_GFX_ORDER_BY(v.Texture2D.MipSlice);
        case D3D12_UAV_DIMENSION_TEXTURE1DARRAY:
            VQ_GFX_ORDER_BY(v.Texture2DArray.MipSlice, v.Texture2DArray.FirstArraySlice, v.Texture2DArray.ArraySize);
        case D3D12_UAV_DIMENSION_TEXTURE2D:
            VQ_GFX_ORDER_BY(v.Texture2D.MipSlice, v.Texture2D.PlaneSlice);
        case D3D12_UAV_DIMENSION_TEXTURE2DARRAY:
            VQ_GFX_ORDER_BY(v.Texture2DArray.MipSlice, v.Texture2DArray.FirstArraySlice, v.Texture2DArray.ArraySize,
                            v.Texture2DArray.PlaneSlice);
        case D3D12_UAV_DIMENSION_TEXTURE3D:
            VQ_GFX_ORDER_BY(v.Texture3D.MipSlice, v.Texture3D.FirstWSlice, v.Texture3D.WSize);
        default: return false;
    }
}

#undef VQ_GFX_ORDER_BY

auto srv_head(const srv_key& k) {
    return std::tuple(reinterpret_cast<std::uintptr_t>(k.first), static_cast<std::uint32_t>(k.second.Format),
                      static_cast<std::uint32_t>(k.second.ViewDimension), k.second.Shader4ComponentMapping);
}

auto uav_head(const uav_key& k) {
    return std::tuple(reinterpret_cast<std::uintptr_t>(k.first), static_cast<std::uint32_t>(k.second.Format),
                      static_cast<std::uint32_t>(k.second.ViewDimension));
}

auto sampler_fields(const D3D12_SAMPLER_DESC& d) {
    return std::tuple(d.Filter, d.AddressU, d.AddressV, d.AddressW, d.MipLODBias, d.MaxAnisotropy, d.ComparisonFunc,
                      d.BorderColor[0], d.BorderColor[1], d.BorderColor[2], d.BorderColor[3], d.MinLOD, d.MaxLOD);
}

}  // namespace

bool srv_comparator::operator()(const srv_key& a, const srv_key& b) const {
    const auto ha = srv_head(a);
    const auto hb = srv_head(b);
    if (ha != hb) return ha < hb;
    if (const auto less = srv_member_less(a.second, b.second)) return *less;
    VQ_GFX_FAIL("Unknown SRV type!");
}

bool uav_comparator::operator()(const uav_key& a, const uav_key& b) const {
    const auto ha = uav_head(a);
    const auto hb = uav_head(b);
    if (ha != hb) return ha < hb;
    return uav_member_less(a.second, b.second);
}

bool sampler_comparator::operator()(const D3D12_SAMPLER_DESC& a, const D3D12_SAMPLER_DESC& b) const {
    return sampler_fields(a) < sampler_fields(b);
}

D3D12_FILTER native_filter(sampler_filter_mode filter) {
    using f = sampler_filter_mode;
    switch (filter) {
        case f::min_mag_mip_point: return D3D12_FILTER_MIN_MAG_MIP_POINT;
        case f::min_mag_point_mip_linear: return D3D12_FILTER_MIN_MAG_POINT_MIP_LINEAR;
        case f::min_mag_linear_mip_point: return D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT;
        case f::min_mag_mip_linear: return D3D12_FILTER_MIN_MAG_MIP_LINEAR;
        case f::comparison_min_mag_mip_point: return D3D12_FILTER_COMPARISON_MIN_MAG_MIP_POINT;
        // Not COMPARISON_MIN_MAG_POINT_MIP_LINEAR (0x81): the samplers that
        // use it were tuned with this one.
        case f::comparison_min_mag_point_mip_linear: return D3D12_FILTER_COMPARISON_MIN_LINEAR_MAG_POINT_MIP_LINEAR;
        case f::comparison_min_mag_linear_mip_point: return D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
        case f::comparison_min_mag_mip_linear: return D3D12_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR;
        case f::anisotropic:
        case f::anisotropic_min_mag_mip_linear: return D3D12_FILTER_ANISOTROPIC;
        case f::comparison_anisotropic: return D3D12_FILTER_COMPARISON_ANISOTROPIC;
    }
    VQ_GFX_FAIL("Unsupported sampler filter");
}

D3D12_COMPARISON_FUNC native_comparison_func(sampler_comparison_function function) {
    const auto value = static_cast<std::int32_t>(function);
    // NEVER to ALWAYS in the same order, one up.
    if (value >= 0 && value <= 7) return static_cast<D3D12_COMPARISON_FUNC>(D3D12_COMPARISON_FUNC_NEVER + value);
    VQ_GFX_FAIL("Invalid sampler comparison function");
}

std::array<float, 4> native_border_color(sampler_border_color color) {
    switch (color) {
        case sampler_border_color::transparent_black: return {0.0f, 0.0f, 0.0f, 0.0f};
        case sampler_border_color::opaque_black: return {0.0f, 0.0f, 0.0f, 1.0f};
        case sampler_border_color::opaque_white: return {1.0f, 1.0f, 1.0f, 1.0f};
    }
    VQ_GFX_FAIL("Unsupported border color");
}

D3D12_SAMPLER_DESC native_sampler_desc(const sampler_desc& desc) {
    D3D12_SAMPLER_DESC d{};
    d.Filter = native_filter(desc.filter);
    d.AddressU = native_address_mode(desc.address_u);
    d.AddressV = native_address_mode(desc.address_v);
    d.AddressW = native_address_mode(desc.address_w);
    d.MipLODBias = desc.mip_lod_bias;
    d.MaxAnisotropy = desc.max_anisotropy;
    d.ComparisonFunc = native_comparison_func(desc.comparison);
    const std::array<float, 4> border = native_border_color(desc.border_color);
    std::copy(border.begin(), border.end(), std::begin(d.BorderColor));
    d.MinLOD = desc.min_lod;
    d.MaxLOD = desc.max_lod;
    return d;
}

dx_descriptor_cache::dx_descriptor_cache(ID3D12Device* device, ID3D12Device8* device8,
                                         dx_descriptor_heap& resource_heap, dx_descriptor_heap& sampler_heap)
    : m_device(device), m_device8(device8), m_resource_heap(resource_heap), m_sampler_heap(sampler_heap) {}

template <class Map, class Key, class Create>
void dx_descriptor_cache::find_or_create(Map& views, const Key& key, dx_descriptor_heap& heap,
                                         D3D12_CPU_DESCRIPTOR_HANDLE destination, Create&& create) {
    auto it = views.find(key);
    if (it == views.end()) {
        const D3D12_CPU_DESCRIPTOR_HANDLE handle = heap.static_cpu_handle(heap.allocate_static(1));
        ++m_views_created;
        create(handle);
        it = views.emplace(key, handle).first;
    }
    m_device->CopyDescriptorsSimple(1, destination, it->second, heap.type());
}

void dx_descriptor_cache::find_or_create_srv(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC& desc,
                                             D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    find_or_create(m_srvs, srv_key{resource, desc}, m_resource_heap, destination, [&](D3D12_CPU_DESCRIPTOR_HANDLE at) {
        m_device->CreateShaderResourceView(resource, &desc, at);
    });
}

void dx_descriptor_cache::find_or_create_uav(ID3D12Resource* resource, const D3D12_UNORDERED_ACCESS_VIEW_DESC& desc,
                                             D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    find_or_create(m_uavs, uav_key{resource, desc}, m_resource_heap, destination, [&](D3D12_CPU_DESCRIPTOR_HANDLE at) {
        m_device->CreateUnorderedAccessView(resource, nullptr, &desc, at);
    });
}

void dx_descriptor_cache::find_or_create_cbv(const D3D12_CONSTANT_BUFFER_VIEW_DESC& desc,
                                             D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    find_or_create(m_cbvs, std::pair{desc.BufferLocation, desc.SizeInBytes}, m_resource_heap, destination,
                   [&](D3D12_CPU_DESCRIPTOR_HANDLE at) { m_device->CreateConstantBufferView(&desc, at); });
}

void dx_descriptor_cache::find_or_create_sampler(const D3D12_SAMPLER_DESC& desc,
                                                 D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    find_or_create(m_samplers, desc, m_sampler_heap, destination,
                   [&](D3D12_CPU_DESCRIPTOR_HANDLE at) { m_device->CreateSampler(&desc, at); });
}

void dx_descriptor_cache::find_or_create_sampler_feedback_uav(ID3D12Resource* sampled, ID3D12Resource* feedback,
                                                              D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    if (!m_device8)
        VQ_GFX_THROW_ERROR("m_device8",
                           "Trying to create sampler feedback binding view while the feature is not supported!");
    find_or_create(m_feedback_uavs, std::pair{sampled, feedback}, m_resource_heap, destination,
                   [&](D3D12_CPU_DESCRIPTOR_HANDLE at) {
                       m_device8->CreateSamplerFeedbackUnorderedAccessView(sampled, feedback, at);
                   });
}

void dx_descriptor_cache::write_texture_mip_uav(D3D12_CPU_DESCRIPTOR_HANDLE destination,
                                                const dx_resource_table& resources, texture_handle texture,
                                                resource_format format, std::uint32_t mip) {
    D3D12_UNORDERED_ACCESS_VIEW_DESC desc{};
    desc.Format = native_format(format);
    desc.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
    desc.Texture2D = {mip, 0};
    find_or_create_uav(resource_at(resources, texture.value), desc, destination);
}

void dx_descriptor_cache::forget_resource(ID3D12Resource* resource) {
    if (!resource) return;
    std::erase_if(m_srvs, [&](const auto& entry) { return entry.first.first == resource; });
    std::erase_if(m_uavs, [&](const auto& entry) { return entry.first.first == resource; });
    std::erase_if(m_feedback_uavs,
                  [&](const auto& entry) { return entry.first.first == resource || entry.first.second == resource; });
    const D3D12_RESOURCE_DESC desc = resource->GetDesc();
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) {
        const D3D12_GPU_VIRTUAL_ADDRESS start = resource->GetGPUVirtualAddress();
        std::erase_if(m_cbvs, [&](const auto& entry) {
            return entry.first.first >= start && entry.first.first - start < desc.Width;
        });
    }
}

std::size_t dx_descriptor_cache::entry_count() const {
    return m_srvs.size() + m_uavs.size() + m_cbvs.size() + m_feedback_uavs.size() + m_samplers.size();
}

}  // namespace vq_gfx::dx12
