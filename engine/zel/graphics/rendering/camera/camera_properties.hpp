#pragma once
// The per-camera settings that are not part of the projection: shadow
// distance limits and cascade splits, the ambient term and its cube map, the
// clipping of the incident radiance texture, fog and the shadow colour.
//
// A scene states them in the groups "zel_camera_properties" and
// "zel_shadow_properties"; each group is taken whole from the camera's own
// item or, failing that, from the nearest ancestor that has it, so one group
// on the scene root serves every camera. Every value is animatable; `update`
// follows the scene's time and derives the frame's shadow range from the
// camera's clip distances.
#include <memory>
#include <string>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::rendering {

class item_node;

// A property's current value. A key bound to a node of another type leaves
// its parameter without a source: graphics_error instead of a null read.
template <class T>
T current_value(const parameter<T>& p) {
    if (!p.source()) throw graphics_error("Camera property has no source of the expected type");
    return p.source()->value();
}

class camera_properties {
public:
    // The asset name of the cube map used when no group names one.
    static constexpr const char* default_ambient_cubemap = "images\\common\\black_cube.tga";

    // `parameters` is the camera item's parameter node and may be empty. The
    // globals must hold the symbol table and the asset loader. Throws what
    // the lookups and the cube map's loading throw, and any_error
    // "Environment ambient cubemap must be a cubemap texture! <asset>" for a
    // texture that is no cube map.
    camera_properties(zel::globals& services, const std::shared_ptr<parameter_node>& parameters,
                      item_node& camera_node);
    camera_properties(const camera_properties&) = delete;
    camera_properties& operator=(const camera_properties&) = delete;

    // Follows every parameter to the time, then sets the frame's shadow range
    // from the camera's (positive) near and far clip distances.
    void update(float time, float near, float far);

    const parameter<bool>& is_shadow_distance_limited() const { return is_shadow_distance_limited_; }
    const parameter<float>& min_shadow_distance() const { return min_shadow_distance_; }
    const parameter<float>& max_shadow_distance() const { return max_shadow_distance_; }
    const parameter<math::vector<float, 3>>& shadow_color() const { return shadow_color_; }
    const parameter<float>& shadow_opacity() const { return shadow_opacity_; }
    const parameter<float>& csm_first_cascade_delimiter() const { return csm_first_cascade_delimiter_; }
    const parameter<float>& csm_second_cascade_delimiter() const { return csm_second_cascade_delimiter_; }
    const parameter<float>& ambient() const { return ambient_; }
    const parameter<std::string>& ambient_cubemap() const { return ambient_cubemap_; }
    const parameter<float>& incident_radiance_texture_near_z() const { return incident_radiance_texture_near_z_; }
    const parameter<float>& incident_radiance_texture_far_z() const { return incident_radiance_texture_far_z_; }
    const parameter<bool>& is_fog_enabled() const { return is_fog_enabled_; }
    const parameter<math::vector<float, 3>>& fog_color() const { return fog_color_; }
    const parameter<float>& fog_distance() const { return fog_distance_; }
    const parameter<float>& fog_far_clip() const { return fog_far_clip_; }
    const parameter<float>& fog_interpolation() const { return fog_interpolation_; }
    const parameter<float>& scattering_eccentrity() const { return scattering_eccentrity_; }

    bool is_free_camera() const { return is_free_camera_; }
    bool is_shadow_near_clamped() const { return is_shadow_near_clamped_; }
    bool is_shadow_far_clamped() const { return is_shadow_far_clamped_; }
    float shadow_near_distance() const { return shadow_near_distance_; }
    float shadow_far_distance() const { return shadow_far_distance_; }
    bool is_incident_radiance_texture_clipped_to_camera() const {
        return is_incident_radiance_texture_clipped_to_camera_;
    }
    const std::shared_ptr<texture>& ambient_cube_texture() const { return ambient_cube_texture_; }

private:
    void load_ambient_cube_texture(zel::globals& services);

    parameter<bool> is_shadow_distance_limited_;
    parameter<float> min_shadow_distance_;
    parameter<float> max_shadow_distance_;
    parameter<math::vector<float, 3>> shadow_color_;
    parameter<float> shadow_opacity_;
    parameter<float> csm_first_cascade_delimiter_;
    parameter<float> csm_second_cascade_delimiter_;
    parameter<float> ambient_;
    parameter<std::string> ambient_cubemap_;
    parameter<float> incident_radiance_texture_near_z_;
    parameter<float> incident_radiance_texture_far_z_;
    parameter<bool> is_fog_enabled_;
    parameter<math::vector<float, 3>> fog_color_;
    parameter<float> fog_distance_;
    parameter<float> fog_far_clip_;
    parameter<float> fog_interpolation_;
    parameter<float> scattering_eccentrity_;
    bool is_free_camera_ = false;
    bool is_shadow_near_clamped_ = false;
    bool is_shadow_far_clamped_ = false;
    float shadow_near_distance_ = 0.0f;
    float shadow_far_distance_ = 1.0f;
    bool is_incident_radiance_texture_clipped_to_camera_ = true;
    std::shared_ptr<texture> ambient_cube_texture_;
};

}  // namespace zel::graphics::rendering
