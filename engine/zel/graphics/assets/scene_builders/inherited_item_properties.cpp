#include "engine/zel/graphics/assets/scene_builders/inherited_item_properties.hpp"

#include "engine/zel/check_failed.hpp"
#include "engine/zel/graphics/boid/boid_transformation.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/procedural/crystal_backbone_transformation.hpp"
#include "engine/zel/graphics/procedural/one_step_procedural_transformation.hpp"
#include "engine/zel/graphics/procedural/procedural_shard_transformation.hpp"
#include "engine/zel/graphics/procedural/three_step_procedural_transformation.hpp"
#include "engine/zel/graphics/procedural/two_step_procedural_transformation.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/transformation.hpp"

namespace zel::graphics::assets {
namespace {

// Where the engine check of a second global-illumination group is reported
// from; tools that read run logs match on it.
constexpr const char* check_source = "engine/zel/graphics/assets/item_builder";
constexpr int global_illumination_check_line = 347;
constexpr const char* check_function =
    "void zel::graphics::assets::item_builder::evaluate_is_global_illumination("
    "zel::graphics::assets::inherited_item_properties&, const zel::graphics::parameter_node&)";

math::matrix4 placement_at_zero(const scenestore::item& item) {
    return item.transformation ? item.transformation->evaluate(0.0f) : math::matrix4::identity();
}

}  // namespace

item_properties_reader::item_properties_reader(symbol_table& symbols,
                                               std::shared_ptr<parameter_node>& global_illumination)
    : symbols_(symbols),
      global_illumination_(global_illumination),
      item_properties_(symbols.get("zel_item_properties")),
      is_shadow_caster_(symbols.get("is_shadow_caster")),
      does_item_cast_rt_shadow_(symbols.get("does_item_cast_rt_shadow")),
      is_shadow_proxy_(symbols.get("is_shadow_proxy")),
      is_visible_(symbols.get("is_visible")),
      is_global_illumination_(symbols.get("is_global_illumination")),
      global_illumination_key_(symbols.get("zel_global_illumination")),
      geometry_lod_(symbols.get("zel_geometry_lod")),
      lod_bias_(symbols.get("lod_bias")) {}

void item_properties_reader::evaluate_is_global_illumination(inherited_item_properties& properties,
                                                             const parameter_node& item_parameters) {
    const auto group = item_parameters.find(global_illumination_key_);
    if (group) {
        if (global_illumination_)
            check_failed("!m_global_illumination_parameters", check_function, check_source,
                         global_illumination_check_line, "Only one zel_global_illumination allowed in scene.");
        global_illumination_ = group;
    }
    const bool default_value = group != nullptr || properties.is_global_illumination;
    const auto item_properties = item_parameters.find(item_properties_);
    properties.is_global_illumination =
        item_properties ? get_bool_or(*item_properties, is_global_illumination_, default_value) : default_value;
}

void item_properties_reader::update(inherited_item_properties& properties, parameter_node& item_parameters,
                                    std::vector<parameter<bool>>& scene_visibility) {
    const auto item_properties = item_parameters.find(item_properties_);
    if (item_properties) {
        properties.is_shadow_caster =
            get_bool_or(*item_properties, is_shadow_caster_, properties.is_shadow_caster);
        properties.does_item_cast_rt_shadow =
            get_bool_or(*item_properties, does_item_cast_rt_shadow_, properties.does_item_cast_rt_shadow);
        properties.is_shadow_proxy = get_bool_or(*item_properties, is_shadow_proxy_, properties.is_shadow_proxy);
    }
    evaluate_is_global_illumination(properties, item_parameters);
    if (const auto lod = item_parameters.find(geometry_lod_))
        properties.lod_bias = std::make_shared<parameter<float>>(get_parameter<float>(*lod, lod_bias_, 0.0f));
    if (item_properties) {
        item_properties->update(0.0f);
        scene_visibility.push_back(get_parameter<bool>(*item_properties, is_visible_, true));
        properties.is_visible = std::make_shared<parameter<bool>>(scene_visibility.back());
    }
}

bool is_excluded_from_visibility_data(bool parent_excluded, const scenestore::item& item,
                                      parameter<bool>& visibility) {
    if (parent_excluded) return true;
    if (item.parameters.find("zel_umbra_tome_exclude") != item.parameters.end()) return true;
    const auto& source = visibility.source();
    if (!source) return false;
    return !source->value() || !source->is_constant();
}

std::shared_ptr<rendering::transformation> make_procedural_transformation(const scenestore::item& item,
                                                                          const math::float3& point,
                                                                          std::int32_t kind) {
    switch (kind) {
    case 1: return std::make_shared<boid::boid_transformation>(placement_at_zero(item), point);
    case 2:
    case 7: return std::make_shared<procedural::three_step_procedural_transformation>();
    case 3: return std::make_shared<procedural::procedural_shard_transformation>(item.transformation);
    case 4:
    case 6: return std::make_shared<procedural::crystal_backbone_transformation>();
    case 5: return std::make_shared<procedural::two_step_procedural_transformation>();
    default: return std::make_shared<procedural::one_step_procedural_transformation>();
    }
}

}  // namespace zel::graphics::assets
