#pragma once
// The point light of the renderer: a position, a colour, an intensity and a
// range ("far_distance"), without a shadow map. Many exist in a scene; the
// clustered culling assigns them to clusters and the tiled and forward
// lighting passes read one 48-byte record each, written by
// `write_light_record` after the frame's `update` and `update_for_view`.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/rendering/light.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::math {
class float_conversion;
}

namespace zel::graphics {
class constant_writer;
}

namespace zel::graphics::rendering {

class unshadowed_omni_light final : public light {
public:
    using float3 = math::vector<float, 3>;

    // Bytes `write_light_record` advances the writer by.
    static constexpr std::int32_t record_size = 48;

    // "color", "intensity" and "far_distance" start without a source; the
    // builder binds them through set_parameter_source (whose names the
    // symbol table turns back into text) and then calls verify_parameters.
    unshadowed_omni_light(symbol_table& symbols, const math::float_conversion& half_conversion,
                          item_coordinate_frame& frame, const std::shared_ptr<light_properties>& properties,
                          const parameter<bool>& enabled);

    // Throws graphics_error naming the item and the first of "color",
    // "intensity" and "far_distance" that has no source of its type: such
    // a light could not be updated.
    void verify_parameters(const std::string& item_name) const;

    // Throws graphics_error naming a parameter without a source (see
    // verify_parameters) instead of reading through it.
    void update(float time) override;
    void prepare_shadow_map(constant_buffer&, int, shadow_texture_collection&,
                            transmittance_texture_collection&) override {}
    void update_for_view(const view& camera, renderer_resources& resources) override;
    // The camera-dependent part of update_for_view: the view-space position.
    void update_view_position(const view& camera);
    void upload_constants(constant_buffer&) override {}
    bool is_enabled() const override;
    light_properties* properties() const override { return properties_.get(); }
    bool casts_shadow_map() const override { return false; }
    bool is_ever_shadowed() const override { return false; }
    bool casts_particle_shadows() const override { return false; }
    bool is_dynamic_gi() const override;
    bool is_directional() const override { return false; }
    bool is_frustum() const override { return false; }
    bool is_updated_globally() const override { return updated_globally_; }
    void set_updated_globally(bool updated_globally) override { updated_globally_ = updated_globally; }
    item_coordinate_frame* coordinate_frame() const override { return frame_; }
    std::shared_ptr<projection_matrix> projection(int) const override { return nullptr; }
    std::shared_ptr<light_view> view_for_shadow_map() const override { return nullptr; }
    rendering::shadow_texture* shadow_texture() const override { return nullptr; }
    bool is_unbounded() const override { return false; }
    bool needs_shadow_map_redraw() override { return false; }
    bool is_visible() const override { return true; }
    // "color", "intensity" and "far_distance" are the light's own; other
    // names go to the properties.
    bool set_parameter_source(const symbol& name, const std::shared_ptr<parameter_source_base>& source) override;

    // Appends the light's record: view position, range, colour × intensity,
    // the packed word (half of "falloff_exponent" in bits 16 to 31,
    // "attenuation_mode" in bits 8 to 15, specular on in bit 0), the
    // ray-traced shadow slot and 12 bytes left as they are.
    void write_light_record(constant_writer& writer) const;

    // The packed word of the record.
    std::uint32_t packed_attenuation() const;

    const float3& position_world() const { return position_world_; }
    const float3& position_view() const { return position_view_; }
    const float3& color_intensity() const { return color_intensity_; }
    float range() const { return range_; }
    // The light's slot in the ray-traced shadow mask; −1 for none.
    std::int32_t rt_shadow_index() const { return rt_shadow_index_; }
    void set_rt_shadow_index(std::int32_t index) { rt_shadow_index_ = index; }
    // Switched off by the renderer; is_enabled needs it and the enabled
    // parameter.
    bool active() const { return active_; }
    void set_active(bool active) { active_ = active; }

private:
    void read_position_world();

    symbol_table* symbols_;
    item_coordinate_frame* frame_;
    std::shared_ptr<light_properties> properties_;
    parameter<float3> color_;
    parameter<float> intensity_;
    parameter<float> far_distance_;
    float3 position_world_{};
    float3 position_view_{};
    float3 color_intensity_{};
    float range_ = 0.0f;
    std::map<std::string, parameter_base*> parameters_by_name_;
    parameter<bool> enabled_;
    const math::float_conversion* half_conversion_;
    bool active_ = true;
    bool updated_globally_ = false;
    std::int32_t rt_shadow_index_ = -1;
};

}  // namespace zel::graphics::rendering
