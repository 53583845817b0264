#pragma once
// What the geometry asset loader asks of the scene build: materials by
// name, an item's light-map settings, geometry assets loaded once by name,
// and distance-field textures. The scene build implements it over its
// material builder, the asset loader and the light-map settings reader.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/zel/graphics/assets/light_map_settings.hpp"

namespace zel::scenestore {
class parameter_collection;
}
namespace zel::graphics {
class texture;
}
namespace zel::graphics::rendering {
class geometry;
class material;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

struct geometry_build_context;

// A geometry asset as geometry loading keeps it: the asset (owned, and its
// identity when scenes count the assets they share) and its geometry.
struct loaded_geometry_asset {
    std::shared_ptr<void> asset;
    std::shared_ptr<rendering::geometry> geometry;
};

class geometry_loading_services {
public:
    virtual ~geometry_loading_services() = default;
    // The built material of that name; empty when there is none.
    virtual std::shared_ptr<rendering::material> material(const std::string& name) = 0;
    // The alternative material of that name; empty when there is none.
    virtual std::shared_ptr<rendering::material> alternative_material(const std::string& name) = 0;
    virtual assets::light_map_settings light_map_settings(const scenestore::parameter_collection& item_parameters) = 0;
    // The live asset of that name, or a new one read from `path` with the
    // context.
    virtual loaded_geometry_asset load_geometry(const std::string& asset_name, const std::string& path,
                                                geometry_build_context& context) = 0;
    virtual const std::filesystem::path& content_root() const = 0;
    // A texture of three 32-bit floats per texel.
    virtual std::shared_ptr<texture> load_distance_field(const std::filesystem::path& path) = 0;
};

}  // namespace zel::graphics::assets
