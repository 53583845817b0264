#include "engine/zel/graphics/rendering/visibility_items.hpp"

#include "engine/zel/hash_bytes.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::umbra {
namespace {

void collect_from(item_node& item, std::vector<item_node*>& out) {
    if (!item.geometries().empty()) out.push_back(&item);
    for (const auto& child : item.children())
        if (child) collect_from(*child, out);
}

}  // namespace

std::uint32_t generate_item_id(const std::string& name) {
    std::uint32_t state[3] = {0, 0, 0};
    return hash_bytes(state, name.data(), name.size());
}

std::vector<item_node*> collect_culled_items(item_node& root) {
    std::vector<item_node*> items;
    collect_from(root, items);
    return items;
}

std::map<std::uint32_t, item_node*> generate_item_ids(const std::vector<item_node*>& items) {
    std::map<std::uint32_t, item_node*> ids;
    for (item_node* item : items) {
        if (!ids.emplace(generate_item_id(item->name()), item).second)
            logging::log_at(logging::error,
                            "A collision detected with generated item IDs. This may cause problems in visibility "
                            "culling.");
    }
    return ids;
}

std::uint32_t append_item_geometries(const item_node& item, std::vector<geometry*>& out) {
    std::uint32_t appended = 0;
    for (const auto& g : item.geometries()) {
        if (!g || g->refers_to_embedded_default) continue;
        out.push_back(g.get());
        ++appended;
    }
    return appended;
}

void collect_enabled_geometries(const std::vector<geometry*>& geometries, std::vector<geometry*>& enabled,
                                std::vector<world_box>& bounds) {
    enabled.clear();
    bounds.clear();
    for (geometry* g : geometries) {
        if (!g->enabled) continue;
        enabled.push_back(g);
        const math::float3 c = g->world_bounds.centre;
        const math::float3 e = g->world_bounds.half_extents;
        bounds.push_back({c.x - e.x, c.y - e.y, c.z - e.z, c.x + e.x, c.y + e.y, c.z + e.z});
    }
}

}  // namespace zel::umbra
