#pragma once
// What one level of detail of a mesh part is drawn from: the topology, the
// vertex buffers with their views and, for indexed parts, the index buffer
// with the start offset of every level in it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/vertex_buffer.hpp"

namespace zel::graphics::rendering {

struct mesh_draw_record {
    struct index_part {
        // Level i is drawn from index lod_offsets[i] to lod_offsets[i + 1].
        std::vector<std::uint32_t> lod_offsets;
        index_buffer_binding view;
    };

    std::int32_t topology = 0;
    std::vector<std::shared_ptr<vertex_buffer>> vertex_buffers;
    std::vector<vertex_buffer_binding> vertex_views;
    std::optional<index_part> indices;
    std::uint32_t index_offset = 0;
    std::int32_t vertex_offset = 0;

    // Binds the record and draws one instance of level `level`, the last
    // level for a higher one; an indexed level without indices draws
    // nothing. `unused` is kept for the callers, which pass 0. An index
    // part with fewer than two offsets, or a negative level, has no level
    // to draw: nothing is drawn. Unindexed records draw every vertex of
    // their first vertex buffer.
    void draw(command_list& list, std::int32_t unused, std::int32_t level) const;
};

}  // namespace zel::graphics::rendering
