#include "engine/zel/graphics/buffer.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

std::int32_t buffer::stat_flag(const buffer_desc& desc, resource_memory memory) {
    if (desc.usage_flags & buffer_desc::unordered_access) return tools::stat_uav;
    if (memory == 2) return tools::stat_upload;
    if (memory == 3) return tools::stat_readback;
    return tools::stat_buffer;
}

buffer::buffer(graphics::device& device, resource_memory memory, const buffer_desc& desc, resource_state state,
               const subresource_data* data)
    : m_device(&device), m_native(device.create_buffer(memory, desc, state, data)), m_desc(desc), m_memory(memory) {
    try {
        m_allocation_size = device.buffer_allocation_size(desc);
        m_counted = true;
        // The report holds the bytes asked for, not the allocation size.
        device.memory_statistics().add(tools::buffer_resource, static_cast<std::uint64_t>(m_desc.size),
                                       stat_flag(desc, memory), static_cast<std::int32_t>(memory));
        try {
            m_gpu_addresses = device.buffer_gpu_addresses(m_native);
        } catch (...) {
            device.memory_statistics().remove(tools::buffer_resource, static_cast<std::uint64_t>(m_desc.size),
                                              stat_flag(desc, memory), static_cast<std::int32_t>(memory));
            throw;
        }
    } catch (...) {
        device.destroy_buffer(m_native);
        throw;
    }
}

buffer::~buffer() {
    native_buffer native = m_native;
    m_device->destroy_buffer(native);
    if (m_counted)
        m_device->memory_statistics().remove(tools::buffer_resource, static_cast<std::uint64_t>(m_desc.size),
                                             stat_flag(m_desc, m_memory), static_cast<std::int32_t>(m_memory));
    m_native.clear();
    m_gpu_addresses.clear();
}

mapped_subresource buffer::map(std::int32_t duration, std::int32_t type, const void*, std::int32_t offset,
                               std::int32_t size) {
    const native_buffer native = m_native;
    return m_device->map(native, 0, static_cast<map_duration>(duration), type, 0, offset, size);
}

mapped_subresource buffer::map(std::int32_t duration, std::int32_t type, std::int32_t first, std::int32_t end) {
    return map(duration, type, nullptr, first, end - first);
}

native_buffer buffer::on_node(std::int32_t node, afr_state& pinned) const {
    pinned = m_native.afr() ? *m_native.afr() : afr_state{};
    pinned.current_node = pinned.resolve(node);
    ZEL_GRAPHICS_CHECK(pinned.current_node >= 0 && static_cast<std::size_t>(pinned.current_node) < m_native.size());
    native_buffer native(&pinned);
    for (void* copy : m_native) native.push_back(copy);
    return native;
}

mapped_subresource buffer::map_node(std::int32_t node, std::int32_t type, std::int32_t first, std::int32_t end) {
    afr_state pinned;
    const native_buffer native = on_node(node, pinned);
    mapped_subresource mapped = m_device->map(native, 0, map_current_node, type,
                                              static_cast<std::uint32_t>(pinned.current_node), first, end - first);
    return mapped;
}

void buffer::unmap(std::int32_t duration) {
    const native_buffer native = m_native;
    m_device->unmap(native, 0, static_cast<map_duration>(duration));
}

void buffer::unmap_node(std::int32_t node) {
    afr_state pinned;
    const native_buffer native = on_node(node, pinned);
    m_device->unmap(native, 0, map_current_node);
}

void buffer::set_name(const char* name) { m_device->set_resource_name(m_native, name); }

scoped_map::scoped_map(buffer& buffer, map_type type, std::int32_t offset, std::int32_t size)
    : m_buffer(&buffer), m_type(type), m_mapping(buffer.map(map_current_node, type, nullptr, offset, size)) {}

scoped_map::~scoped_map() {
    const native_buffer native = m_buffer->native();
    m_buffer->owner().unmap(native, 0, map_current_node);
    m_mapping.data.clear();
}

}  // namespace zel::graphics
