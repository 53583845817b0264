#include "engine/zel/graphics/rendering/mesh_draw_record.hpp"

#include <algorithm>

namespace zel::graphics::rendering {

void mesh_draw_record::draw(command_list& list, std::int32_t, std::int32_t level) const {
    list.set_primitive_topology(topology);
    list.set_vertex_buffers(static_cast<std::int32_t>(vertex_views.size()), vertex_views.data());
    if (indices) {
        list.set_index_buffer(indices->view);
        const std::int32_t offsets = static_cast<std::int32_t>(indices->lod_offsets.size());
        // Without two offsets there is no level, and a negative level names
        // none: both would read outside the offsets.
        if (offsets < 2 || level < 0) return;
        const std::size_t lod = static_cast<std::size_t>(std::min(offsets - 2, level));
        const std::uint32_t count = indices->lod_offsets[lod + 1] - indices->lod_offsets[lod];
        if (count != 0) list.draw_indexed(count, 1, indices->lod_offsets[lod] + index_offset, vertex_offset, 0);
        return;
    }
    const std::uint32_t vertices =
        vertex_buffers.empty() || !vertex_buffers.front() ? 0 : static_cast<std::uint32_t>(vertex_buffers.front()->vertex_count());
    list.draw(vertices, 1, 0, 0);
}

}  // namespace zel::graphics::rendering
