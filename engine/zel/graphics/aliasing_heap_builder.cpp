#include "engine/zel/graphics/aliasing_heap_builder.hpp"

#include <algorithm>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

std::uint64_t aliasing_heap_group::allocation_size(const texture_desc& desc) const {
    ZEL_GRAPHICS_CHECK_MESSAGE(device, "A heap lane without a device cannot size its placements.");
    return device->texture_allocation_size(desc);
}

std::uint64_t aliasing_heap_group::place(const texture_desc& desc, placement_function create) {
    const std::uint64_t offset = size;
    const std::uint64_t bytes = allocation_size(desc);
    placements.push_back({offset, std::move(create)});
    size = offset + bytes;
    reach(size);
    return offset;
}

std::uint64_t aliasing_heap_group::reserve(const texture_desc& desc) {
    const std::uint64_t offset = size;
    size = offset + allocation_size(desc);
    reach(size);
    return offset;
}

void aliasing_heap_group::reach(std::uint64_t end) { reached_ = std::max(reached_, end); }

std::uint64_t aliasing_heap_group::extent() const { return std::max(reached_, size); }

aliasing_heap_group& aliasing_heap_builder::add_group() {
    aliasing_heap_group& group = m_groups.emplace_back();
    group.device = &m_device;
    return group;
}

std::unique_ptr<resource_heap> aliasing_heap_builder::create_heap(resource_heap_desc& description) {
    std::uint64_t size = 0;
    for (const aliasing_heap_group& group : m_groups) size = std::max(size, group.extent());
    description.size = size;
    auto heap = std::make_unique<resource_heap>(m_device, description);
    for (aliasing_heap_group& group : m_groups) {
        for (auto& placement : group.placements) placement.create(*heap, placement.offset);
        for (auto& finisher : group.finishers) finisher();
    }
    return heap;
}

}  // namespace zel::graphics
