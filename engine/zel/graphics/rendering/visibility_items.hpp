#pragma once
// The steps that tie scene items to visibility tome objects: which items take
// part, the ids generated from their names, and which of their geometries are
// laid out for culling.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/zel/graphics/rendering/item_node.hpp"

namespace zel::umbra {

using graphics::rendering::geometry;
using graphics::rendering::item_node;

// Min x, y, z, then max x, y, z, as the culling queries take boxes.
struct world_box {
    float min_x = 0.0f, min_y = 0.0f, min_z = 0.0f;
    float max_x = 0.0f, max_y = 0.0f, max_z = 0.0f;
};
static_assert(sizeof(world_box) == 24);

// The id the content pipeline gave the tome object of an item with this name.
std::uint32_t generate_item_id(const std::string& name);

// Depth-first from the root (the root included), children in order: every
// item with at least one geometry.
std::vector<item_node*> collect_culled_items(item_node& root);

// Id -> item for the items in order; a second item with an id already taken
// is logged as a collision and left out, so the first one keeps the id.
std::map<std::uint32_t, item_node*> generate_item_ids(const std::vector<item_node*>& items);

// Appends the item's geometries in order, except those that still refer to
// their embedded default; returns how many were appended.
std::uint32_t append_item_geometries(const item_node& item, std::vector<geometry*>& out);

// Rebuilds the enabled geometries of a list and their world boxes.
void collect_enabled_geometries(const std::vector<geometry*>& geometries, std::vector<geometry*>& enabled,
                                std::vector<world_box>& bounds);

}  // namespace zel::umbra
