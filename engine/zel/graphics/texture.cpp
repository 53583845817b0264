#include "engine/zel/graphics/texture.hpp"

#include <vector>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/format_sizes.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics {

std::int32_t texture::resource_kind(const texture_desc& desc) {
    return desc.depth <= 0 ? tools::texture_2d_resource : tools::texture_3d_resource;
}

void texture::count(std::uint64_t bytes) {
    tools::add_texture_memory(m_device->memory_statistics(), resource_kind(m_desc), bytes, m_desc.usage_flags,
                              static_cast<std::int32_t>(m_memory));
    m_counted = true;
}

texture::texture(graphics::device& device, resource_memory memory, const texture_desc& desc, resource_state state,
                 const resource_clear_value& clear_value, std::int32_t node, std::uint32_t visible_node_mask)
    : m_native(device.create_texture(node, visible_node_mask, memory, desc, state, clear_value, nullptr)),
      m_desc(desc), m_allocation_size(device.texture_allocation_size(desc)), m_memory(memory), m_device(&device) {
    count(m_allocation_size);
}

texture::texture(graphics::device& device, resource_memory memory, const texture_desc& desc, resource_state state,
                 const subresource_data* data)
    : m_native(device.create_texture(-1, 0, memory, desc, state, resource_clear_value{}, data)), m_desc(desc),
      m_allocation_size(device.texture_allocation_size(desc)), m_memory(memory), m_device(&device) {
    count(m_allocation_size);
}

texture::texture(graphics::device& device, std::int32_t node, std::uint32_t visible_node_mask, resource_memory memory,
                 const texture_desc& desc, resource_state state)
    : m_native(device.create_texture(node, visible_node_mask, memory, desc, state, resource_clear_value{}, nullptr)),
      m_desc(desc), m_allocation_size(device.texture_allocation_size(desc)), m_memory(memory), m_device(&device) {
    count(m_allocation_size);
}

texture::texture(resource_heap& heap, std::uint64_t heap_offset, const texture_desc& desc, resource_state state,
                 const resource_clear_value& clear_value)
    : m_native(heap.owner().create_texture(heap.native(), heap_offset, desc, state, clear_value, nullptr)),
      m_desc(desc), m_heap_offset(heap_offset), m_allocation_size(heap.owner().texture_allocation_size(desc)),
      m_memory(heap.description().memory), m_device(&heap.owner()) {}

texture::texture(resource_heap& heap, std::uint64_t heap_offset, const texture_desc& desc, resource_state state)
    : texture(heap, heap_offset, desc, state, resource_clear_value{}) {}

texture::texture(std::unique_ptr<resource_heap> heap, const texture_desc& desc, resource_state state)
    : texture(*heap, 0, desc, state, resource_clear_value{}) {
    m_owned_heap = std::move(heap);
    count(texture_desc::memory_size(desc));
}

texture::texture(graphics::device& device, const texture_desc& desc, const native_texture& native)
    : m_native(native), m_desc(desc), m_allocation_size(device.texture_allocation_size(desc)), m_memory(1),
      m_device(&device) {
    count(texture_desc::memory_size(desc));
}

texture::~texture() {
    m_device->destroy_texture(m_native);
    // The estimate is removed, not the allocation size that was added: a
    // difference between the two stays in the current total, as the memory
    // report has always shown it.
    if (m_counted)
        m_device->memory_statistics().remove(resource_kind(m_desc), texture_desc::memory_size(m_desc),
                                             tools::texture_stat_flag(m_desc.usage_flags,
                                                                      static_cast<std::int32_t>(m_memory)),
                                             static_cast<std::int32_t>(m_memory));
    m_native.clear();
    m_tile_source.reset();
    m_owned_heap.reset();
}

void texture::set_name(const char* name) { m_device->set_resource_name(m_native, name); }

void texture::set_private_name(std::uint32_t size, const void* data) {
    m_device->set_native_set_name(m_native, size, data);
}

void texture::map_tiles_from(std::shared_ptr<texture> source, std::int32_t tiling_factor) {
    m_tile_source = std::move(source);
    std::int32_t tile_width = 0;
    std::int32_t tile_height = 0;
    standard_tile_shape(m_desc.format, tile_width, tile_height);
    ZEL_GRAPHICS_CHECK(tile_width > 0 && tile_height > 0);
    ZEL_GRAPHICS_CHECK(m_tile_source->m_owned_heap != nullptr);

    std::vector<D3D12_TILED_RESOURCE_COORDINATE> starts;
    std::vector<D3D12_TILE_REGION_SIZE> sizes;
    std::vector<std::int32_t> flags;
    std::vector<std::uint32_t> heap_starts;
    std::vector<std::uint32_t> tile_counts;
    const texture_desc& source_desc = m_tile_source->m_desc;
    const std::int32_t slices = std::max(m_desc.array_size, 1);
    const std::int32_t mips = std::max(m_desc.mip_levels, 1);
    for (std::int32_t c = 0; c < slices; ++c) {
        std::uint32_t heap_tile = 0;
        for (std::int32_t m = 0; m < mips; ++m) {
            const std::int32_t width = source_desc.width >> m;
            const std::int32_t height = source_desc.height >> m;
            // A level halved down to 0 still counts one tile across and down.
            const std::int32_t f = (width - 1) / tile_width + 1;
            const std::int32_t g = (height - 1) / tile_height + 1;
            for (std::int32_t i = 0; i < tiling_factor; ++i)
                for (std::int32_t j = 0; j < tiling_factor; ++j) {
                    starts.push_back({static_cast<UINT>(i * f), static_cast<UINT>(j * g), 0,
                                      static_cast<UINT>(c * mips + m)});
                    sizes.push_back({static_cast<UINT>(f * g), TRUE, static_cast<UINT>(f),
                                     static_cast<UINT16>(g), 1});
                    flags.push_back(0);
                    heap_starts.push_back(heap_tile);
                    tile_counts.push_back(static_cast<std::uint32_t>(f * g));
                }
            heap_tile += static_cast<std::uint32_t>(f * g);
        }
    }
    const native_resource_heap heap = m_tile_source->m_owned_heap->native();
    m_device->main_command_queue().update_tile_mappings(m_native, static_cast<std::uint32_t>(starts.size()),
                                                        starts.data(), sizes.data(), &heap,
                                                        static_cast<std::uint32_t>(flags.size()), flags.data(),
                                                        heap_starts.data(), tile_counts.data());
}

}  // namespace zel::graphics
