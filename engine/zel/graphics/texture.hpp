#pragma once
// The engine's texture: owns the per-node native resources the device made
// for it and counts its memory in the device's statistics. It can own the
// heap it was placed in, or keep alive the texture whose heap its tiles map
// to.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/resource_heap.hpp"
#include "engine/zel/graphics/subresource_data.hpp"
#include "engine/zel/graphics/texture_desc.hpp"

namespace zel::graphics {

class device;

class texture {
public:
    // Committed on `node` (-1: every node) with the visible mask and clear
    // value, without data.
    texture(graphics::device& device, resource_memory memory, const texture_desc& desc, resource_state state,
            const resource_clear_value& clear_value, std::int32_t node, std::uint32_t visible_node_mask);
    // Committed on every node with initial data.
    texture(graphics::device& device, resource_memory memory, const texture_desc& desc, resource_state state,
            const subresource_data* data);
    texture(graphics::device& device, std::int32_t node, std::uint32_t visible_node_mask, resource_memory memory,
            const texture_desc& desc, resource_state state);
    // Placed in a heap the texture does not own; not counted, the heap is.
    texture(resource_heap& heap, std::uint64_t heap_offset, const texture_desc& desc, resource_state state,
            const resource_clear_value& clear_value);
    texture(resource_heap& heap, std::uint64_t heap_offset, const texture_desc& desc, resource_state state);
    // Placed at offset 0 of a heap made for it alone, which it owns; counted
    // with the description's memory size.
    texture(std::unique_ptr<resource_heap> heap, const texture_desc& desc, resource_state state);
    // Takes over existing per-node resources (device memory).
    texture(graphics::device& device, const texture_desc& desc, const native_texture& native);
    // Takes over resources already placed at offset 0 of a heap made for
    // them alone, and the heap; counted as the constructor above counts.
    texture(std::unique_ptr<resource_heap> heap, const texture_desc& desc, const native_texture& native);
    ~texture();
    texture(const texture&) = delete;
    texture& operator=(const texture&) = delete;

    const texture_desc& description() const { return m_desc; }
    const native_texture& native() const { return m_native; }
    std::uint64_t heap_offset() const { return m_heap_offset; }
    std::uint64_t allocation_size() const { return m_allocation_size; }
    resource_memory memory() const { return m_memory; }
    bool counted() const { return m_counted; }

    // Each node's resource is named "<name>_afr<node>".
    void set_name(const char* name);
    void set_private_name(std::uint32_t size, const void* data);

    // Maps this reserved texture's tiles onto the heap of `source`, which is
    // `tiling_factor` times smaller in width and height: every block of
    // every slice shows the source's tiles.
    void map_tiles_from(std::shared_ptr<texture> source, std::int32_t tiling_factor);

    // The memory statistics' resource kind: 2-D (3) or volume (4).
    static std::int32_t resource_kind(const texture_desc& desc);

private:
    void count(std::uint64_t bytes);

    std::unique_ptr<resource_heap> m_owned_heap;
    std::shared_ptr<texture> m_tile_source;
    native_texture m_native;
    texture_desc m_desc;
    std::uint64_t m_heap_offset = 0;
    std::uint64_t m_allocation_size = 0;
    bool m_counted = false;
    resource_memory m_memory = 1;
    graphics::device* m_device;
};

}  // namespace zel::graphics
