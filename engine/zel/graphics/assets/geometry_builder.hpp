#pragma once
// The scene build's entry point for one item's geometry: runs the geometry
// asset loader over it, records which geometry assets the scene uses and
// counts its calls. When the scene build ends (normally or by an error)
// the counts are logged, after the count of instantiated items.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/zel/graphics/assets/geometry_build_context.hpp"
#include "engine/zel/scenestore/item.hpp"

namespace zel::scenestore {
class geometry;
}
namespace zel::graphics {
class device;
}
namespace zel::graphics::rendering {
class geometry;
class item_node;
struct light_map_context;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

class building_progress;
class geometry_loading_services;

struct geometry_builder_statistics {
    std::uint64_t assets_at_start = 0;
    std::uint64_t assets_now = 0;
    std::uint64_t calls = 0;
};

class geometry_builder {
public:
    // `scene_assets` is the scene asset's set of the geometry assets it
    // uses; the statistics start from its size.
    geometry_builder(geometry_loading_services& services, std::set<std::shared_ptr<void>>& scene_assets,
                     building_progress& progress, rendering::light_map_context& light_maps);
    // Logs "Geometry builder called <calls> times. Loaded <n> geometry
    // assets (<calls - n> shared)." when the progress has a log and a level
    // of at least 1.
    ~geometry_builder();
    geometry_builder(const geometry_builder&) = delete;
    geometry_builder& operator=(const geometry_builder&) = delete;

    // The item's geometries (also appended to `out`). Engine errors get the
    // context "Creating geometry".
    std::vector<std::shared_ptr<rendering::geometry>> build(
        std::vector<std::shared_ptr<rendering::geometry>>& out, const scenestore::geometry& geometry,
        const scenestore::parameter_collection& item_parameters,
        const std::vector<scenestore::deformer_entry>& skinning_deformers,
        const std::shared_ptr<rendering::item_node>& root, const geometry_item_flags& item_flags,
        std::array<const void*, 2> pass_through);

    const geometry_builder_statistics& statistics() const { return statistics_; }

private:
    geometry_loading_services* services_;
    std::set<std::shared_ptr<void>>* scene_assets_;
    building_progress* progress_;
    rendering::light_map_context* light_maps_;
    geometry_builder_statistics statistics_;
};

// What the item builder gets to instantiate spatial geometries: the device,
// the geometry builder, the progress and the count of items whose geometry
// was instantiated, which it logs as "<n> spatial geometries instantiated"
// when it ends.
class spatial_geometry_context {
public:
    spatial_geometry_context(graphics::device& device, geometry_builder& geometries, building_progress& progress);
    ~spatial_geometry_context();
    spatial_geometry_context(const spatial_geometry_context&) = delete;
    spatial_geometry_context& operator=(const spatial_geometry_context&) = delete;

    graphics::device& device;
    geometry_builder& geometries;
    building_progress& progress;
    std::int32_t instantiated_items = 0;
};

}  // namespace zel::graphics::assets
