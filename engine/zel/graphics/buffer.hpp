#pragma once
// The engine's GPU buffer: one native buffer per node with its GPU
// addresses, counted in the device's memory statistics while it lives.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/subresource_data.hpp"

namespace zel::graphics {

class device;

class buffer {
public:
    // The device's error passes on when the native buffers cannot be made.
    buffer(graphics::device& device, resource_memory memory, const buffer_desc& desc, resource_state state,
           const subresource_data* data);
    ~buffer();
    buffer(const buffer&) = delete;
    buffer& operator=(const buffer&) = delete;

    native_buffer native() const { return m_native; }
    const afr_set<std::uint64_t>& gpu_addresses() const { return m_gpu_addresses; }
    std::int32_t size() const { return m_desc.size; }
    const buffer_desc& description() const { return m_desc; }
    const buffer_desc& desc() const { return m_desc; }
    bool counted() const { return m_counted; }
    std::uint64_t allocation_size() const { return m_allocation_size; }
    resource_memory memory() const { return m_memory; }
    graphics::device& owner() const { return *m_device; }

    // Maps subresource 0 over {offset, size}; the addresses are advanced
    // by the offset already.
    mapped_subresource map(std::int32_t duration, std::int32_t type, const void* unused, std::int32_t offset,
                           std::int32_t size);
    // Maps bytes [first, end) of subresource 0 through the device with node
    // 0 named: duration 0 maps the current node's copy only and gives its
    // address for every node, duration 1 maps every node's copy.
    mapped_subresource map(std::int32_t duration, std::int32_t type, std::int32_t first, std::int32_t end);
    // The same range of one node's copy (a negative node: the current
    // one), for per-node uploads and read-backs; the address is in that
    // node's slot and stands for every slot. Undone by unmap_node.
    mapped_subresource map_node(std::int32_t node, std::int32_t type, std::int32_t first, std::int32_t end);
    void unmap(std::int32_t duration);
    void unmap_node(std::int32_t node);
    // Gives every node's native buffer the debug name.
    void set_name(const char* name);

    // The memory statistics' flag of a buffer: UAV, upload, readback or
    // buffer.
    static std::int32_t stat_flag(const buffer_desc& desc, resource_memory memory);

private:
    // The native set with `node` as its current node, so the device's
    // current-node operations reach that node's copy.
    native_buffer on_node(std::int32_t node, afr_state& pinned) const;

    graphics::device* m_device;
    native_buffer m_native;
    afr_set<std::uint64_t> m_gpu_addresses;
    buffer_desc m_desc;
    std::uint64_t m_allocation_size = 0;
    bool m_counted = false;
    resource_memory m_memory;
};

// Keeps one range of a buffer mapped for a scope: the current node's copy
// is mapped and its address stands for every node. Unmapped on leaving
// the scope, also by an exception.
class scoped_map {
public:
    scoped_map(buffer& buffer, map_type type, std::int32_t offset, std::int32_t size);
    ~scoped_map();
    scoped_map(const scoped_map&) = delete;
    scoped_map& operator=(const scoped_map&) = delete;

    void* data() const { return m_mapping.data.afr_data(0); }
    const mapped_subresource& mapping() const { return m_mapping; }

private:
    buffer* m_buffer;
    map_type m_type;
    mapped_subresource m_mapping;
};

}  // namespace zel::graphics
