#include "engine/zel/graphics/aliasing_heap_builder.hpp"

#include <algorithm>

namespace zel::graphics {

aliasing_heap_group& aliasing_heap_builder::add_group() {
    aliasing_heap_group& group = m_groups.emplace_back();
    group.device = &m_device;
    return group;
}

std::unique_ptr<resource_heap> aliasing_heap_builder::create_heap(resource_heap_desc& description) {
    std::uint64_t size = 0;
    for (const aliasing_heap_group& group : m_groups) size = std::max(size, group.size);
    description.size = size;
    auto heap = std::make_unique<resource_heap>(m_device, description);
    for (aliasing_heap_group& group : m_groups) {
        for (auto& placement : group.placements) placement.create(*heap, placement.offset);
        for (auto& finisher : group.finishers) finisher();
    }
    return heap;
}

}  // namespace zel::graphics
