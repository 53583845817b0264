#include "engine/zel/graphics/rendering/camera/camera_properties.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/asset_path.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset_loader.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

namespace {

using float3 = math::vector<float, 3>;

// A key of a present group follows the group's child (and so the scene's
// animation); a missing key or a missing group is a constant default.
template <class T>
void assign(parameter<T>& target, const parameter_node* group, symbol_table& symbols, const char* key,
            T default_value) {
    const parameter<T> found = group ? get_parameter(*group, symbols.get(key), std::move(default_value))
                                     : parameter<T>(std::move(default_value));
    if (found.node())
        target.bind(found.node());
    else
        target.set_typed_source(found.source());
}

// The group on the item's own parameters, else the nearest ancestor's.
std::shared_ptr<parameter_node> find_group(const std::shared_ptr<parameter_node>& parameters,
                                           const item_node& node, symbol name) {
    if (parameters)
        if (auto group = parameters->find(name)) return group;
    return node.find_inherited_parameter(name);
}

}  // namespace

camera_properties::camera_properties(zel::globals& services, const std::shared_ptr<parameter_node>& parameters,
                                     item_node& camera_node) {
    symbol_table* symbols = services.get<symbol_table>();
    if (!symbols) throw std::logic_error("Camera properties need the symbol table, and none is registered");
    const std::shared_ptr<parameter_node> camera_group =
        find_group(parameters, camera_node, symbols->get("zel_camera_properties"));
    const std::shared_ptr<parameter_node> shadow_group =
        find_group(parameters, camera_node, symbols->get("zel_shadow_properties"));

    // Defaults differ in one key only: without a group the upper shadow
    // limit is 40, with a group that lacks the key it is 0.
    const parameter_node* c = camera_group.get();
    is_free_camera_ = c && get_bool_or(*c, symbols->get("is_free_camera"), false);
    assign(is_shadow_distance_limited_, c, *symbols, "is_shadow_distance_limited", false);
    assign(min_shadow_distance_, c, *symbols, "min_shadow_distance", 0.0f);
    assign(max_shadow_distance_, c, *symbols, "max_shadow_distance", c ? 0.0f : 40.0f);
    assign(csm_first_cascade_delimiter_, c, *symbols, "csm_first_cascade_delimiter", 0.15f);
    assign(csm_second_cascade_delimiter_, c, *symbols, "csm_second_cascade_delimiter", 0.35f);
    assign(ambient_, c, *symbols, "ambient", 0.0f);
    assign(ambient_cubemap_, c, *symbols, "ambient_cubemap", std::string(default_ambient_cubemap));
    is_incident_radiance_texture_clipped_to_camera_ =
        !c || get_bool_or(*c, symbols->get("is_incident_radiance_texture_clipped_to_camera"), true);
    assign(incident_radiance_texture_near_z_, c, *symbols, "incident_radiance_texture_near_z", 0.0f);
    assign(incident_radiance_texture_far_z_, c, *symbols, "incident_radiance_texture_far_z", 0.0f);
    assign(is_fog_enabled_, c, *symbols, "is_fog_enabled", false);
    assign(fog_color_, c, *symbols, "fog_color", float3{{0.05f, 0.25f, 1.0f}});
    assign(fog_distance_, c, *symbols, "fog_distance", 10000.0f);
    assign(fog_far_clip_, c, *symbols, "fog_far_clip", 100.0f);
    assign(fog_interpolation_, c, *symbols, "fog_interpolation", 0.1f);
    assign(scattering_eccentrity_, c, *symbols, "scattering_eccentrity", 0.5f);

    const parameter_node* s = shadow_group.get();
    assign(shadow_color_, s, *symbols, "shadow_color", float3{{0.0f, 0.0f, 0.0f}});
    assign(shadow_opacity_, s, *symbols, "shadow_opacity", 1.0f);

    load_ambient_cube_texture(services);
}

void camera_properties::load_ambient_cube_texture(zel::globals& services) {
    auto* loader = services.get<assets::asset_loader>();
    if (!loader)
        throw std::logic_error("Camera properties load their cube map through an asset loader, and none is registered");
    // Both separators count: content names keep the backslashes they were
    // written with.
    const std::string asset = assets::without_extension(current_value(ambient_cubemap_)) + ".zelasset";
    assets::texture_2d_asset_loader textures(loader->options().parameters(), services);
    std::shared_ptr<texture> loaded = textures.texture(asset)->texture();
    if (!loaded || !loaded->description().cube)
        throw exceptions::any_error("Environment ambient cubemap must be a cubemap texture! " + asset);
    ambient_cube_texture_ = std::move(loaded);
}

void camera_properties::update(float time, float near, float far) {
    is_shadow_distance_limited_.update(time);
    min_shadow_distance_.update(time);
    max_shadow_distance_.update(time);
    shadow_color_.update(time);
    shadow_opacity_.update(time);
    csm_first_cascade_delimiter_.update(time);
    csm_second_cascade_delimiter_.update(time);
    ambient_.update(time);
    ambient_cubemap_.update(time);
    incident_radiance_texture_near_z_.update(time);
    incident_radiance_texture_far_z_.update(time);
    is_fog_enabled_.update(time);
    fog_color_.update(time);
    fog_distance_.update(time);
    fog_far_clip_.update(time);
    fog_interpolation_.update(time);
    scattering_eccentrity_.update(time);

    const bool limited = current_value(is_shadow_distance_limited_);
    const float lower = current_value(min_shadow_distance_);
    const float upper = current_value(max_shadow_distance_);
    is_shadow_near_clamped_ = limited && lower > near;
    is_shadow_far_clamped_ = limited && upper < far;
    shadow_near_distance_ = limited ? std::min(std::max(lower, near), far) : near;
    shadow_far_distance_ = std::max(limited ? std::min(std::max(upper, near), far) : far, shadow_near_distance_ + 0.1f);
}

}  // namespace zel::graphics::rendering
