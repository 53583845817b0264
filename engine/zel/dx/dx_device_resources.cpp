// The device's resource operations: explicit heaps, committed, placed and
// reserved resources with their initial data, mapping, tiling and query
// heaps. Every creation runs once per GPU node; when a later node fails, the
// objects already made for earlier nodes are released before the error
// leaves, so a failed creation leaks nothing.
#include <cstdint>
#include <cstring>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_input_layout.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/native_utility.hpp"

namespace zel::graphics::dx {
namespace {

// Collects per-node objects and releases them unless the creation finishes.
class partial_set {
public:
    explicit partial_set(const afr_state* afr) : set_(afr) {}
    partial_set(const partial_set&) = delete;
    partial_set& operator=(const partial_set&) = delete;
    ~partial_set() {
        for (void* object : set_)
            if (object) static_cast<IUnknown*>(object)->Release();
    }
    void push_back(void* object) { set_.push_back(object); }
    afr_native_set take() {
        afr_native_set done = set_;
        set_.clear();
        return done;
    }

private:
    afr_native_set set_;
};

D3D12_HEAP_PROPERTIES heap_properties(D3D12_HEAP_TYPE type, UINT creation_mask, UINT visible_mask) {
    return {type, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, creation_mask, visible_mask};
}

bool has_initial_data(const subresource_data* data) { return data && data->data; }

resource_memory virtual_heap_memory(const native_resource_heap& heap) {
    return static_cast<resource_memory>(reinterpret_cast<std::uintptr_t>(heap.afr_data()));
}

}  // namespace

ID3D12Resource* dx_device::node_resource(const native_resource& resource, std::size_t node) {
    if (resource.empty()) return nullptr;
    return native_ptr<ID3D12Resource>(resource.afr_data(node));
}

bool dx_device::is_virtual_heap(const native_resource_heap& heap) const {
    // A virtual heap holds its memory kind (1 to 5) where a real heap holds
    // an interface pointer; no object lives at such a low address.
    return !heap.empty() && reinterpret_cast<std::uintptr_t>(heap.afr_data(0)) < 0x10000;
}

void dx_device::upload_initial_data(std::size_t node, ID3D12Resource* resource, const D3D12_RESOURCE_DESC& desc,
                                    resource_state state, const subresource_data* data, bool committed_texture) {
    dx_upload_buffer* uploader = m_upload_buffer[node].get();
    const char* message = m_upload_buffers_released ? "DX upload buffer used after it has been released."
                                                    : "DX upload buffer not available on this node.";
    // Reports name the expression the creation paths check: the committed
    // texture path its own uploader, the others the node's slot.
    if (!uploader)
        throw dx_error(device_source, __LINE__, __PRETTY_FUNCTION__,
                       committed_texture ? "uploader" : "m_upload_buffer[i]", message);
    uploader->upload(resource, desc, state, data);
}

void dx_device::fill_placed_resource(std::size_t node, ID3D12Heap* heap, ID3D12Resource* resource,
                                     resource_state state, const subresource_data* data) {
    if (!has_initial_data(data)) return;
    // The resource's own description counts a full chain asked for with
    // mip levels 0, so every subresource gets its data.
    const D3D12_RESOURCE_DESC made = resource->GetDesc();
    // The CPU writes upload heaps itself, by the resource's footprints.
    if (heap->GetDesc().Properties.Type == D3D12_HEAP_TYPE_UPLOAD)
        cpu_copy_texture_data_to_resource(m_native.device.get(), resource, made, data);
    else
        upload_initial_data(node, resource, made, state, data, false);
}

native_resource_heap dx_device::create_resource_heap(const resource_heap_desc& desc) {
    if (m_disable_explicit_resource_heaps && !desc.always_create) {
        // A virtual heap: placed resources in it become committed ones.
        native_resource_heap heap(&m_afr);
        native_heap_type(desc.memory);  // refuses an invalid kind now, not at the first placement
        for (std::int32_t i = 0; i < m_afr.node_count; ++i)
            heap.push_back(reinterpret_cast<void*>(static_cast<std::uintptr_t>(desc.memory)));
        return heap;
    }
    partial_set heaps(&m_afr);
    for (std::int32_t i = 0; i < m_afr.node_count; ++i) {
        D3D12_HEAP_DESC native_desc{};
        native_desc.SizeInBytes = desc.size;
        native_desc.Properties = heap_properties(native_heap_type(desc.memory), 1u << i, 1u << i);
        native_desc.Alignment = desc.alignment;
        native_desc.Flags = static_cast<D3D12_HEAP_FLAGS>(desc.flags);
        ID3D12Heap* heap = nullptr;
        check_call(m_native.device->CreateHeap(&native_desc, IID_PPV_ARGS(&heap)), device_source, __LINE__,
                   __PRETTY_FUNCTION__, "m_native.device->CreateHeap(&native_desc, IID_PPV_ARGS(&heap))");
        heaps.push_back(heap);
    }
    return heaps.take();
}

void dx_device::destroy_resource_heap(native_resource_heap heap) {
    // Virtual heaps hold no objects; a heap made with always_create while
    // explicit heaps are disabled is still a real heap and is released.
    if (is_virtual_heap(heap)) return;
    release_set(heap);
}

native_buffer dx_device::create_buffer(resource_memory memory, const buffer_desc& desc, resource_state state,
                                       const subresource_data* data) {
    const D3D12_HEAP_TYPE type = native_heap_type(memory);
    const D3D12_RESOURCE_DESC native_desc = native_buffer_desc(desc);
    const D3D12_RESOURCE_STATES native_state =
        type == D3D12_HEAP_TYPE_UPLOAD ? D3D12_RESOURCE_STATE_GENERIC_READ : static_cast<D3D12_RESOURCE_STATES>(state);
    partial_set buffers(&m_afr);
    for (std::int32_t i = 0; i < m_afr.node_count; ++i) {
        const D3D12_HEAP_PROPERTIES heap_props = heap_properties(type, 1u << i, 1u << i);
        ID3D12Resource* resource = nullptr;
        ZEL_DX_CALL_LABELLED("ID3D12Device::CreateCommittedResource (Buffer)", m_native.device->CreateCommittedResource( &heap_props, D3D12_HEAP_FLAG_NONE, &native_desc, native_state, nullptr, IID_PPV_ARGS(&resource)));
        buffers.push_back(resource);
        if (!has_initial_data(data)) continue;
        if (type == D3D12_HEAP_TYPE_UPLOAD) {
            ID3D12Resource* dest = resource;
            std::uint8_t* upload_pointer = nullptr;
            check_call(dest->Map(0, nullptr, reinterpret_cast<void**>(&upload_pointer)), device_source, __LINE__,
                       __PRETTY_FUNCTION__, "dest->Map(0, nullptr, reinterpret_cast<void**>(&upload_pointer))");
            std::memcpy(upload_pointer, data->data, native_desc.Width);
            dest->Unmap(0, nullptr);
        } else {
            upload_initial_data(static_cast<std::size_t>(i), resource, native_desc, state, data, false);
        }
    }
    return buffers.take();
}

native_buffer dx_device::create_buffer(const native_resource_heap& heap, std::uint64_t heap_offset,
                                       const buffer_desc& desc, resource_state state, const subresource_data* data) {
    if (m_disable_explicit_resource_heaps && is_virtual_heap(heap))
        return create_buffer(virtual_heap_memory(heap), desc, state, data);
    const D3D12_RESOURCE_DESC native_desc = native_buffer_desc(desc);
    const D3D12_RESOURCE_STATES native_state = static_cast<D3D12_RESOURCE_STATES>(state);
    partial_set buffers(&m_afr);
    for (std::int32_t i = 0; i < m_afr.node_count; ++i) {
        ID3D12Heap* native_heap = native_ptr<ID3D12Heap>(heap.afr_data(static_cast<std::size_t>(i)));
        ID3D12Resource* resource = nullptr;
        ZEL_DX_CALL_LABELLED("ID3D12Device::CreatePlacedResource (Buffer)", m_native.device->CreatePlacedResource( native_heap, heap_offset, &native_desc, native_state, nullptr, IID_PPV_ARGS(&resource)));
        buffers.push_back(resource);
        fill_placed_resource(static_cast<std::size_t>(i), native_heap, resource, state, data);
    }
    return buffers.take();
}

ID3D12Resource* dx_device::create_texture_for_single_node(std::int32_t node, std::uint32_t visible_mask,
                                                          resource_memory memory, const texture_desc& texture,
                                                          resource_state state,
                                                          const resource_clear_value& engine_clear_value,
                                                          const subresource_data* data) {
    ID3D12Device* device = m_native.device.get();
    const D3D12_HEAP_TYPE type = native_heap_type(memory);
    D3D12_RESOURCE_DESC desc = native_texture_desc(texture);
    if (memory == 5) {
        desc.Flags = static_cast<D3D12_RESOURCE_FLAGS>(desc.Flags | D3D12_RESOURCE_FLAG_ALLOW_CROSS_ADAPTER);
        desc.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    }
    const std::uint32_t creation_mask = 1u << node;
    const D3D12_HEAP_PROPERTIES heap_props = heap_properties(type, creation_mask, visible_mask);
    D3D12_HEAP_FLAGS heap_flags = D3D12_HEAP_FLAG_NONE;
    if (desc.Flags & D3D12_RESOURCE_FLAG_ALLOW_CROSS_ADAPTER)
        heap_flags = static_cast<D3D12_HEAP_FLAGS>(D3D12_HEAP_FLAG_SHARED | D3D12_HEAP_FLAG_SHARED_CROSS_ADAPTER);
    else if (visible_mask != creation_mask)
        heap_flags = D3D12_HEAP_FLAG_SHARED;
    const D3D12_RESOURCE_STATES initial_state =
        type == D3D12_HEAP_TYPE_UPLOAD ? D3D12_RESOURCE_STATE_GENERIC_READ : static_cast<D3D12_RESOURCE_STATES>(state);
    D3D12_CLEAR_VALUE clear_value = native_clear_value(engine_clear_value);
    ID3D12Resource* native = nullptr;
    ZEL_DX_CALL_LABELLED("ID3D12Device::CreateCommittedResource (Texture)", device->CreateCommittedResource( &heap_props, heap_flags, &desc, initial_state, clear_value.Format == DXGI_FORMAT_UNKNOWN ? nullptr : &clear_value, IID_PPV_ARGS(&native)));
    if (!has_initial_data(data)) return native;
    // The resource's own description counts a full chain asked for with
    // mip levels 0, so every subresource gets its data.
    const D3D12_RESOURCE_DESC made = native->GetDesc();
    try {
        if (type == D3D12_HEAP_TYPE_UPLOAD)
            cpu_copy_texture_data_to_resource(device, native, made, data);
        else
            upload_initial_data(static_cast<std::size_t>(node), native, made, state, data, true);
    } catch (...) {
        native->Release();
        throw;
    }
    return native;
}

native_texture dx_device::spread_over_nodes(ID3D12Resource* resource, std::uint32_t visible_mask) {
    native_texture texture(&m_afr);
    bool first = true;
    for (std::int32_t i = 0; i < m_afr.node_count; ++i) {
        if (!(visible_mask & (1u << i))) {
            texture.push_back(nullptr);
            continue;
        }
        // The creating reference goes to the first slot, one more per slot.
        if (!first) resource->AddRef();
        first = false;
        texture.push_back(resource);
    }
    return texture;
}

native_texture dx_device::create_texture(std::int32_t node, std::uint32_t visible_node_mask, resource_memory memory,
                                         const texture_desc& desc, resource_state state,
                                         const resource_clear_value& clear_value, const subresource_data* data) {
    if (node < 0) {
        partial_set textures(&m_afr);
        for (std::int32_t i = 0; i < m_afr.node_count; ++i) {
            const std::uint32_t visible = visible_node_mask ? visible_node_mask : 1u << i;
            textures.push_back(create_texture_for_single_node(i, visible, memory, desc, state, clear_value, data));
        }
        return textures.take();
    }
    ZEL_GRAPHICS_CHECK_MESSAGE(node < m_afr.node_count, "Texture requested on a node the device does not use.");
    const std::uint32_t visible = visible_node_mask ? visible_node_mask : 1u << node;
    ZEL_GRAPHICS_CHECK_MESSAGE((visible & (1u << node)) != 0 && visible <= all_nodes_mask(),
                               "A texture must be visible on its own node and only on nodes the device uses.");
    return spread_over_nodes(create_texture_for_single_node(node, visible, memory, desc, state, clear_value, data),
                             visible);
}

native_texture dx_device::create_texture(const native_resource_heap& heap, std::uint64_t heap_offset,
                                         const texture_desc& desc, resource_state state,
                                         const resource_clear_value& clear_value, const subresource_data* data) {
    const bool virtual_heap = m_disable_explicit_resource_heaps && is_virtual_heap(heap);
    // A tiled texture has no committed form; placing it into a heap that
    // does not exist would hand the memory kind to Direct3D as a heap.
    ZEL_DX_CHECK_MESSAGE(!(virtual_heap && desc.tiled_layout) && !(is_virtual_heap(heap) && !virtual_heap),
                         "A texture with the tiled layout needs an explicit resource heap.");
    if (virtual_heap) return create_texture(-1, 0, virtual_heap_memory(heap), desc, state, clear_value, data);
    const D3D12_RESOURCE_DESC native_desc = native_texture_desc(desc);
    const D3D12_RESOURCE_STATES native_state = static_cast<D3D12_RESOURCE_STATES>(state);
    D3D12_CLEAR_VALUE native_value = native_clear_value(clear_value);
    partial_set textures(&m_afr);
    for (std::int32_t i = 0; i < m_afr.node_count; ++i) {
        ID3D12Heap* native_heap = native_ptr<ID3D12Heap>(heap.afr_data(static_cast<std::size_t>(i)));
        ID3D12Resource* resource = nullptr;
        ZEL_DX_CALL_LABELLED("ID3D12Device::CreatePlacedResource (Texture)", m_native.device->CreatePlacedResource( native_heap, heap_offset, &native_desc, native_state, clear_value.format == DXGI_FORMAT_UNKNOWN ? nullptr : &native_value, IID_PPV_ARGS(&resource)));
        textures.push_back(resource);
        fill_placed_resource(static_cast<std::size_t>(i), native_heap, resource, state, data);
    }
    return textures.take();
}

native_texture dx_device::create_reserved_texture(std::int32_t node, std::uint32_t visible_node_mask,
                                                  const texture_desc& texture, resource_state state,
                                                  const resource_clear_value& engine_clear_value) {
    ID3D12Device* device = m_native.device.get();
    const D3D12_RESOURCE_DESC desc = native_texture_desc(texture);
    const D3D12_RESOURCE_STATES initial_state = static_cast<D3D12_RESOURCE_STATES>(state);
    D3D12_CLEAR_VALUE clear_value = native_clear_value(engine_clear_value);
    auto create_one = [&] {
        ID3D12Resource* native = nullptr;
        ZEL_DX_CALL_LABELLED("ID3D12Device::CreateReservedResource", device->CreateReservedResource( &desc, initial_state, clear_value.Format == DXGI_FORMAT_UNKNOWN ? nullptr : &clear_value, IID_PPV_ARGS(&native)));
        return native;
    };
    if (node < 0) {
        partial_set textures(&m_afr);
        for (std::int32_t i = 0; i < m_afr.node_count; ++i) textures.push_back(create_one());
        return textures.take();
    }
    ZEL_GRAPHICS_CHECK_MESSAGE(node < m_afr.node_count, "Texture requested on a node the device does not use.");
    const std::uint32_t visible = visible_node_mask ? visible_node_mask : 1u << node;
    ZEL_GRAPHICS_CHECK_MESSAGE((visible & (1u << node)) != 0 && visible <= all_nodes_mask(),
                               "A texture must be visible on its own node and only on nodes the device uses.");
    return spread_over_nodes(create_one(), visible);
}

afr_set<std::uint64_t> dx_device::buffer_gpu_addresses(const native_buffer& buffer) {
    afr_set<std::uint64_t> addresses(&m_afr);
    for (void* resource : buffer)
        addresses.push_back(resource ? native_ptr<ID3D12Resource>(resource)->GetGPUVirtualAddress() : 0);
    return addresses;
}

std::uint64_t dx_device::buffer_allocation_size(const buffer_desc& desc) {
    const D3D12_RESOURCE_DESC native_desc = native_buffer_desc(desc);
    UINT64 total = 0;
    m_native.device->GetCopyableFootprints(&native_desc, 0, 1, 0, nullptr, nullptr, nullptr, &total);
    return total;
}

std::uint64_t dx_device::texture_allocation_size(const texture_desc& desc) {
    const D3D12_RESOURCE_DESC native_desc = native_texture_desc(desc);
    return m_native.device->GetResourceAllocationInfo(1, 1, &native_desc).SizeInBytes;
}

mapped_subresource dx_device::map(const native_resource& resource, std::int32_t subresource, map_duration duration,
                                  map_type, std::uint32_t, std::int32_t offset, std::int32_t size) {
    const D3D12_RANGE range{static_cast<SIZE_T>(offset), static_cast<SIZE_T>(offset) + static_cast<SIZE_T>(size)};
    mapped_subresource mapped;
    mapped.data = afr_set<void*>(&m_afr);
    if (duration == map_current_node) {
        void* data = nullptr;
        check_call(native_ptr<ID3D12Resource>(resource.afr_data())->Map(subresource, &range, &data), device_source,
                   __LINE__, __PRETTY_FUNCTION__,
                   "native_ptr<ID3D12Resource>(resource.afr_data())->Map( subresource, &range, &data)");
        for (std::int32_t i = 0; i < m_afr.node_count; ++i) mapped.data.push_back(static_cast<std::uint8_t*>(data) + offset);
        return mapped;
    }
    std::size_t i = 0;
    try {
        for (; i < static_cast<std::size_t>(m_afr.node_count); ++i) {
            void* data = nullptr;
            check_call(native_ptr<ID3D12Resource>(resource.afr_data(i))->Map(subresource, &range, &data), device_source,
                       __LINE__, __PRETTY_FUNCTION__,
                       "native_ptr<ID3D12Resource>(resource.afr_data(i))->Map( subresource, &range, &data)");
            mapped.data.push_back(static_cast<std::uint8_t*>(data) + offset);
        }
    } catch (...) {
        // Nodes mapped before the failure are unmapped again.
        for (std::size_t j = 0; j < i; ++j) native_ptr<ID3D12Resource>(resource.afr_data(j))->Unmap(subresource, nullptr);
        throw;
    }
    return mapped;
}

void dx_device::unmap(const native_resource& resource, std::int32_t subresource, map_duration duration) {
    if (duration == map_current_node) {
        native_ptr<ID3D12Resource>(resource.afr_data())->Unmap(subresource, nullptr);
        return;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(m_afr.node_count); ++i)
        native_ptr<ID3D12Resource>(resource.afr_data(i))->Unmap(subresource, nullptr);
}

void dx_device::get_resource_tiling(const native_resource& resource, std::uint32_t tiling_count,
                                    std::uint32_t* total_tile_count, subresource_tiling* tilings) {
    static_assert(sizeof(subresource_tiling) == sizeof(D3D12_SUBRESOURCE_TILING));
    D3D12_PACKED_MIP_INFO packed_mips{};
    D3D12_TILE_SHAPE tile_shape{};
    UINT count = tiling_count;
    m_native.device->GetResourceTiling(native_ptr<ID3D12Resource>(resource.afr_data()), total_tile_count,
                                       &packed_mips, &tile_shape, &count, 0,
                                       reinterpret_cast<D3D12_SUBRESOURCE_TILING*>(tilings));
}

std::unique_ptr<input_layout> dx_device::create_input_layout(const input_layout_desc& desc) {
    return std::make_unique<dx_input_layout>(desc);
}

native_query_heap dx_device::create_query_heap(const query_heap_desc& desc) {
    partial_set heaps(&m_afr);
    for (std::int32_t i = 0; i < m_afr.node_count; ++i) {
        const D3D12_QUERY_HEAP_DESC native_desc{static_cast<D3D12_QUERY_HEAP_TYPE>(desc.type), desc.count, 1u << i};
        ID3D12QueryHeap* heap = nullptr;
        // Checked: a node without its heap would fail at its first query.
        check_call(m_native.device->CreateQueryHeap(&native_desc, IID_PPV_ARGS(&heap)), device_source, __LINE__,
                   __PRETTY_FUNCTION__, "m_native.device->CreateQueryHeap(&native_desc, IID_PPV_ARGS(&heap))");
        heaps.push_back(heap);
    }
    return heaps.take();
}

void dx_device::destroy_query_heap(native_query_heap heap) { release_set(heap); }

}  // namespace zel::graphics::dx
