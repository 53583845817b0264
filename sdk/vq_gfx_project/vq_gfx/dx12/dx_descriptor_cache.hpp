#pragma once
// Each distinct view is created once, in CPU-only heaps of the cache, and
// remembered under its full description; afterwards it is only copied into
// the slots that want it. Not thread-safe: one caller at a time.
#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_heap.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_resource_table.hpp"
#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"
#include "sdk/vq_gfx_project/vq_gfx/sampler_desc.hpp"

namespace vq_gfx::dx12 {

using srv_key = std::pair<ID3D12Resource*, D3D12_SHADER_RESOURCE_VIEW_DESC>;
using uav_key = std::pair<ID3D12Resource*, D3D12_UNORDERED_ACCESS_VIEW_DESC>;

// Strict weak order of shader-resource views: resource, format, dimension
// and component mapping, then the fields of the dimension's member. A view
// dimension outside 1 to 11 throws "Unknown SRV type!".
struct srv_comparator {
    bool operator()(const srv_key& a, const srv_key& b) const;
};

struct uav_comparator {
    bool operator()(const uav_key& a, const uav_key& b) const;
};

// Every field in declaration order, floats by "less than".
struct sampler_comparator {
    bool operator()(const D3D12_SAMPLER_DESC& a, const D3D12_SAMPLER_DESC& b) const;
};

// The sampler conversions; each throws the check report for a value it has
// no row for.
D3D12_FILTER native_filter(sampler_filter_mode filter);
D3D12_COMPARISON_FUNC native_comparison_func(sampler_comparison_function function);
std::array<float, 4> native_border_color(sampler_border_color color);
D3D12_SAMPLER_DESC native_sampler_desc(const sampler_desc& desc);

class dx_descriptor_cache {
public:
    // `device8` is null where the adapter lacks sampler feedback. The heaps
    // are the backend's CPU-only resource and sampler heaps; the cache takes
    // their static regions.
    dx_descriptor_cache(ID3D12Device* device, ID3D12Device8* device8, dx_descriptor_heap& resource_heap,
                        dx_descriptor_heap& sampler_heap);

    // Each leaves a copy of the cached view in `destination`, creating the
    // view first when its description is new. A full cache heap throws an
    // error naming the heap.
    void find_or_create_srv(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC& desc,
                            D3D12_CPU_DESCRIPTOR_HANDLE destination);
    // Views are made without a counter resource.
    void find_or_create_uav(ID3D12Resource* resource, const D3D12_UNORDERED_ACCESS_VIEW_DESC& desc,
                            D3D12_CPU_DESCRIPTOR_HANDLE destination);
    void find_or_create_cbv(const D3D12_CONSTANT_BUFFER_VIEW_DESC& desc, D3D12_CPU_DESCRIPTOR_HANDLE destination);
    void find_or_create_sampler(const D3D12_SAMPLER_DESC& desc, D3D12_CPU_DESCRIPTOR_HANDLE destination);
    // Throws when the adapter has no sampler feedback.
    void find_or_create_sampler_feedback_uav(ID3D12Resource* sampled, ID3D12Resource* feedback,
                                             D3D12_CPU_DESCRIPTOR_HANDLE destination);
    // The two-dimensional unordered-access view of one mip (plane 0) of a
    // texture, in the native format of `format`.
    void write_texture_mip_uav(D3D12_CPU_DESCRIPTOR_HANDLE destination, const dx_resource_table& resources,
                               texture_handle texture, resource_format format, std::uint32_t mip);

    // Drops every view of `resource` (and constant-buffer views inside its
    // addresses). The backend calls it when it destroys a resource, so a new
    // resource at the same address never receives the old one's views.
    void forget_resource(ID3D12Resource* resource);

    // Views created (not copies made) since construction.
    std::uint64_t views_created() const { return m_views_created; }
    std::size_t entry_count() const;

private:
    // Copies the view cached under `key` into `destination`; on a miss it
    // takes the heap's next descriptor and has `create` make the view there.
    template <class Map, class Key, class Create>
    void find_or_create(Map& views, const Key& key, dx_descriptor_heap& heap,
                        D3D12_CPU_DESCRIPTOR_HANDLE destination, Create&& create);

    ID3D12Device* m_device;
    ID3D12Device8* m_device8;
    dx_descriptor_heap& m_resource_heap;
    dx_descriptor_heap& m_sampler_heap;
    std::map<srv_key, D3D12_CPU_DESCRIPTOR_HANDLE, srv_comparator> m_srvs;
    std::map<uav_key, D3D12_CPU_DESCRIPTOR_HANDLE, uav_comparator> m_uavs;
    std::map<std::pair<D3D12_GPU_VIRTUAL_ADDRESS, UINT>, D3D12_CPU_DESCRIPTOR_HANDLE> m_cbvs;
    std::map<std::pair<ID3D12Resource*, ID3D12Resource*>, D3D12_CPU_DESCRIPTOR_HANDLE> m_feedback_uavs;
    std::map<D3D12_SAMPLER_DESC, D3D12_CPU_DESCRIPTOR_HANDLE, sampler_comparator> m_samplers;
    std::uint64_t m_views_created = 0;
};

}  // namespace vq_gfx::dx12
