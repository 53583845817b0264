#include "engine/zel/graphics/resource_heap.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

resource_heap::resource_heap(graphics::device& device, const resource_heap_desc& desc)
    : m_native(device.create_resource_heap(desc)), m_desc(desc), m_device(&device) {
    device.memory_statistics().add(tools::heap_resource, desc.size, tools::stat_heap,
                                   static_cast<std::int32_t>(desc.memory));
}

resource_heap::~resource_heap() {
    m_device->destroy_resource_heap(m_native);
    m_device->memory_statistics().remove(tools::heap_resource, m_desc.size, tools::stat_heap,
                                         static_cast<std::int32_t>(m_desc.memory));
}

}  // namespace zel::graphics
