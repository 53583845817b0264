#pragma once
// The plain records a geometry hands out and takes: bounds, deformers and
// skinning records, its information record, the ray-tracing address record
// and what its per-item instances are made from.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/rendering/deformer.hpp"
#include "engine/zel/math/float3.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class texture;
}

namespace zel::graphics::rendering {

class item;
class item_node;

struct geometry_bounds {
    math::float3 center;
    // sqrt(ex·ex + ey·ey + ez·ez) of the half extents.
    float radius = 0.0f;
    math::float3 half_extents;
    bool valid = true;
};

// The deformers of a mesh in the mesh's order.
struct deformer_collection {
    std::vector<std::shared_ptr<deformer>> deformers;
};

// One skinning record of a mesh section: the bone it names and the bind
// matrix of that bone.
struct bone_record {
    std::string name;
    std::array<float, 16> bind_matrix{};
};

// What is known of a geometry's mesh section beyond its buffers.
struct geometry_info {
    std::string name;
    std::uint32_t vertex_count = 0;
    std::uint32_t index_count = 0;
};

// Where a geometry's bottom-level acceleration structure lives, per GPU
// node; empty until the acceleration-structure builder sets it.
struct acceleration_address_record {
    std::uint64_t first_word = 0;
    std::int32_t count = 0;
    std::array<std::uint64_t, 4> addresses{};

    friend bool operator==(const acceleration_address_record&, const acceleration_address_record&) = default;
};

// Two lists of ten resource slots (the first holds a geometry's distance
// field in slot 0 when it has one).
using resource_slot_lists = std::array<std::array<std::shared_ptr<texture>, 10>, 2>;

// What a per-item instance of a geometry is made from.
struct spatial_geometry_creation {
    rendering::item* item = nullptr;
    parameter<bool> visibility;
    std::array<const void*, 2> model_values{};
};

}  // namespace zel::graphics::rendering
