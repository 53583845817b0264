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
        m_gpu_addresses = device.buffer_gpu_addresses(m_native);
        m_allocation_size = device.buffer_allocation_size(desc);
    } catch (...) {
        device.destroy_buffer(m_native);
        throw;
    }
    device.memory_statistics().add(tools::buffer_resource, m_allocation_size, stat_flag(desc, memory),
                                   static_cast<std::int32_t>(memory));
    m_counted = true;
}

buffer::~buffer() {
    m_device->destroy_buffer(m_native);
    if (m_counted)
        m_device->memory_statistics().remove(tools::buffer_resource, m_allocation_size, stat_flag(m_desc, m_memory),
                                             static_cast<std::int32_t>(m_memory));
}

mapped_subresource buffer::map(std::int32_t duration, std::int32_t type, const void*, std::int32_t offset,
                               std::int32_t size) {
    const native_buffer native = m_native;
    return m_device->map(native, 0, static_cast<map_duration>(duration), type, 0, offset, size);
}

scoped_map::scoped_map(buffer& buffer, map_type type, std::int32_t offset, std::int32_t size)
    : m_buffer(&buffer), m_type(type), m_mapping(buffer.map(map_current_node, type, nullptr, offset, size)) {}

scoped_map::~scoped_map() {
    const native_buffer native = m_buffer->native();
    m_buffer->owner().unmap(native, 0, map_current_node);
    m_mapping.data.clear();
}

}  // namespace zel::graphics
