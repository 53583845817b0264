#pragma once
// Turns the geometry of one scene-store item into renderer geometries. Only
// meshes are handled: every material of the mesh's "materials" list gets
// the geometries of the asset its "<material>_basic_geometry" parameter
// names (both halves, child 0 first, of a mesh split in conversion), with
// the mesh's skinning deformers and the item's light-map batch as layer.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/assets/geometry_build_context.hpp"
#include "engine/zel/graphics/assets/geometry_loading_services.hpp"
#include "engine/zel/scenestore/geometry.hpp"
#include "engine/zel/scenestore/item.hpp"

namespace zel::graphics::rendering {
class geometry;
class item_node;
struct deformer_collection;
struct light_map_context;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

class building_progress;

class geometry_asset_loader final : public scenestore::geometry_visitor {
public:
    geometry_asset_loader(const scenestore::parameter_collection& item_parameters,
                          const std::vector<scenestore::deformer_entry>& skinning_deformers,
                          std::shared_ptr<rendering::item_node> root, const geometry_item_flags& item_flags,
                          geometry_loading_services& services, std::array<const void*, 2> pass_through,
                          building_progress& progress, rendering::light_map_context& light_maps);

    // Appends the mesh's geometries and the assets they came from. Errors
    // are graphics_error; what was loaded before stays in the lists.
    void visit(const scenestore::mesh& mesh) override;

    const std::vector<loaded_geometry_asset>& loaded_assets() const { return loaded_assets_; }
    const std::vector<std::shared_ptr<rendering::geometry>>& geometries() const { return geometries_; }

private:
    std::shared_ptr<rendering::deformer_collection> make_deformers(const scenestore::mesh& mesh) const;
    std::vector<std::shared_ptr<rendering::geometry>> load_material_geometry(
        const scenestore::parameter_collection& parameters, const std::string& geometry_name,
        const std::string& light_map_key, geometry_build_context& context);

    const scenestore::parameter_collection* item_parameters_;
    const std::vector<scenestore::deformer_entry>* skinning_deformers_;
    std::shared_ptr<rendering::item_node> root_;
    geometry_item_flags item_flags_;
    geometry_loading_services* services_;
    std::array<const void*, 2> pass_through_;
    building_progress* progress_;
    rendering::light_map_context* light_maps_;
    std::vector<loaded_geometry_asset> loaded_assets_;
    std::vector<std::shared_ptr<rendering::geometry>> geometries_;
};

// The names of the children of the "materials" parameter, in order; none
// without that parameter.
std::vector<std::string> material_names(const scenestore::parameter_collection& mesh_parameters);

}  // namespace zel::graphics::assets
