#include "engine/zel/graphics/assets/geometry_builder.hpp"

#include <boost/format.hpp>

#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/graphics/assets/building_progress.hpp"
#include "engine/zel/graphics/assets/geometry_asset_loader.hpp"
#include "engine/zel/logging/log_registry.hpp"

namespace zel::graphics::assets {
namespace {

// Statistics go to the given log only, untagged, from level 1 on.
void log_statistic(const building_progress& progress, const std::string& text) {
    logging::log_registry* log = progress.log();
    if (!log || progress.level() < 1 || !log->accepts(nullptr)) return;
    log->write(nullptr, text);
}

}  // namespace

geometry_builder::geometry_builder(geometry_loading_services& services, std::set<std::shared_ptr<void>>& scene_assets,
                                   building_progress& progress, rendering::light_map_context& light_maps)
    : services_(&services), scene_assets_(&scene_assets), progress_(&progress), light_maps_(&light_maps) {
    statistics_.assets_at_start = scene_assets.size();
    statistics_.assets_now = scene_assets.size();
}

geometry_builder::~geometry_builder() {
    const std::uint64_t loaded = statistics_.assets_now - statistics_.assets_at_start;
    // The shared count wraps when calls loaded more than one asset each on
    // average, as the counts are unsigned.
    log_statistic(*progress_, boost::str(boost::format("Geometry builder called %1% times. Loaded %2% geometry assets "
                                                       "(%3% shared).") %
                                         statistics_.calls % loaded % (statistics_.calls - loaded)));
}

std::vector<std::shared_ptr<rendering::geometry>> geometry_builder::build(
    std::vector<std::shared_ptr<rendering::geometry>>& out, const scenestore::geometry& geometry,
    const scenestore::parameter_collection& item_parameters,
    const std::vector<scenestore::deformer_entry>& skinning_deformers,
    const std::shared_ptr<rendering::item_node>& root, const geometry_item_flags& item_flags,
    std::array<const void*, 2> pass_through) {
    ++statistics_.calls;
    try {
        geometry_asset_loader loader(item_parameters, skinning_deformers, root, item_flags, *services_, pass_through,
                                     *progress_, *light_maps_);
        geometry.accept(loader);
        for (const loaded_geometry_asset& asset : loader.loaded_assets()) scene_assets_->insert(asset.asset);
        statistics_.assets_now = scene_assets_->size();
        out.insert(out.end(), loader.geometries().begin(), loader.geometries().end());
        return loader.geometries();
    } catch (exceptions::contextual_exception& e) {
        e.add_context(std::make_shared<exceptions::string_context>("Creating geometry"));
        throw;
    }
}

spatial_geometry_context::spatial_geometry_context(graphics::device& device, geometry_builder& geometries,
                                                   building_progress& progress)
    : device(device), geometries(geometries), progress(progress) {}

spatial_geometry_context::~spatial_geometry_context() {
    log_statistic(progress, std::to_string(instantiated_items) + " spatial geometries instantiated");
}

}  // namespace zel::graphics::assets
