#include "engine/zel/graphics/rendering/unshadowed_omni_light.hpp"

#include "engine/zel/graphics/constant_writer.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/light_properties.hpp"
#include "engine/zel/graphics/rendering/view.hpp"
#include "engine/zel/math/float_conversion.hpp"

namespace zel::graphics::rendering {

namespace {

template <class T>
parameter_source<T>& required_source(const parameter<T>& p, const char* name) {
    if (!p.source()) throw graphics_error(std::string("Light parameter \"") + name + "\" has no source.");
    return *p.source();
}

}  // namespace

unshadowed_omni_light::unshadowed_omni_light(symbol_table& symbols, const math::float_conversion& half_conversion,
                                             item_coordinate_frame& frame,
                                             const std::shared_ptr<light_properties>& properties,
                                             const parameter<bool>& enabled)
    : symbols_(&symbols),
      frame_(&frame),
      properties_(properties),
      enabled_(enabled),
      half_conversion_(&half_conversion) {
    parameters_by_name_.emplace("color", &color_);
    parameters_by_name_.emplace("intensity", &intensity_);
    parameters_by_name_.emplace("far_distance", &far_distance_);
}

void unshadowed_omni_light::verify_parameters(const std::string& item_name) const {
    const char* missing = !color_.source()          ? "color"
                          : !intensity_.source()    ? "intensity"
                          : !far_distance_.source() ? "far_distance"
                                                    : nullptr;
    if (missing)
        throw graphics_error("Light item \"" + item_name + "\" has no parameter \"" + missing +
                             "\" of its type; an omni light needs \"color\", \"intensity\" and \"far_distance\".");
}

void unshadowed_omni_light::update(float time) {
    // Sources are evaluated at the time, not read from the last update.
    auto& color = required_source(color_, "color");
    auto& intensity = required_source(intensity_, "intensity");
    auto& far_distance = required_source(far_distance_, "far_distance");
    range_ = far_distance.value(time);
    const float3 c = color.value(time);
    const float i = intensity.value(time);
    color_intensity_ = float3{{c[0] * i, c[1] * i, c[2] * i}};
    read_position_world();
    properties_->update(time);
}

void unshadowed_omni_light::read_position_world() {
    const math::matrix4& m = frame_->frame.local_to_world();
    position_world_ = float3{{m[0][3], m[1][3], m[2][3]}};
}

void unshadowed_omni_light::update_for_view(const view& camera, renderer_resources&) { update_view_position(camera); }

void unshadowed_omni_light::update_view_position(const view& camera) {
    read_position_world();
    const math::matrix4& m = camera.world_to_view_matrix();
    for (int r = 0; r < 3; ++r)
        position_view_[r] =
            m[r][0] * position_world_[0] + m[r][1] * position_world_[1] + m[r][2] * position_world_[2] + m[r][3];
}

bool unshadowed_omni_light::is_enabled() const {
    return enabled_.source() && enabled_.source()->value() && active_;
}

bool unshadowed_omni_light::is_dynamic_gi() const { return light_properties::current(properties_->is_dynamic_gi()); }

bool unshadowed_omni_light::set_parameter_source(const symbol& name,
                                                 const std::shared_ptr<parameter_source_base>& source) {
    const auto own = parameters_by_name_.find(symbols_->name(name));
    if (own != parameters_by_name_.end()) {
        own->second->set_source(source);
        return true;
    }
    return properties_->set_parameter_source(name, source);
}

std::uint32_t unshadowed_omni_light::packed_attenuation() const {
    const std::uint32_t falloff = half_conversion_->to_half(light_properties::current(properties_->falloff_exponent()));
    const auto mode = static_cast<std::uint32_t>(light_properties::current(properties_->attenuation_mode())) & 0xFFu;
    const std::uint32_t specular = light_properties::current(properties_->is_specular_illumination_enabled()) ? 1u : 0u;
    return (falloff << 16) | (mode << 8) | specular;
}

void unshadowed_omni_light::write_light_record(constant_writer& writer) const {
    writer.write_bytes(position_view_.components, sizeof(position_view_.components));
    writer.write_bytes(&range_, sizeof(range_));
    writer.write_bytes(color_intensity_.components, sizeof(color_intensity_.components));
    const std::uint32_t packed = packed_attenuation();
    writer.write_bytes(&packed, sizeof(packed));
    writer.write_bytes(&rt_shadow_index_, sizeof(rt_shadow_index_));
    writer.skip(12);
}

}  // namespace zel::graphics::rendering
