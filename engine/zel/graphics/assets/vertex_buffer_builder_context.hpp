#pragma once
// One geometry's vertex and index data, queued by the geometry-item code for
// packing into the scene's shared buffers, and the bindings that receive
// the packed buffers.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/input_layout_desc.hpp"

namespace zel::graphics::rendering {
class geometry;
class ia_bindings_generator;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

struct vertex_buffer_builder_context {
    // Vertex bytes of each stream of the layout, in stream order.
    std::vector<std::vector<std::uint8_t>> stream_data;
    input_layout_desc layout;
    // Vertices in each stream.
    std::int32_t vertex_count = 0;
    // Triangle-list indices relative to this geometry's first vertex.
    std::vector<std::uint16_t> indices;
    // Section boundaries inside `indices`: 0, ..., the index count.
    std::vector<std::uint32_t> index_ranges;
    // Four-control-point patch indices; may be empty.
    std::vector<std::uint16_t> quad_indices;
    std::vector<rendering::ia_bindings_generator*> targets;
    // Per target: 4 triangle list, 35 three- or 36 four-control-point
    // patch list.
    std::vector<std::int32_t> target_topologies;
    std::shared_ptr<rendering::geometry> geometry;
};

}  // namespace zel::graphics::assets
