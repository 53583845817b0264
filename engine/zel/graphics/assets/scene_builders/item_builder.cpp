#include "engine/zel/graphics/assets/scene_builders/item_builder.hpp"

#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/graphics/assets/building_progress.hpp"
#include "engine/zel/graphics/assets/deferred_vertex_buffer_builder.hpp"
#include "engine/zel/graphics/assets/geometry_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/camera_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/decals_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/fluid_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/particle_system_builder.hpp"
#include "engine/zel/graphics/rendering/chained_transformation.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/item_geometry_model.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/scenestore_parameter_tree.hpp"
#include "engine/zel/graphics/rendering/scenestore_transformation.hpp"
#include "engine/zel/graphics/rendering/spatial_geometry.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/scenestore/transformation.hpp"

namespace zel::graphics::assets {

item_builder::item_builder(symbol_table& symbols, spatial_geometry_context& geometries, item_sub_builders builders,
                           item_physics_builder& physics, std::uint32_t frames_in_flight)
    : symbols_(symbols),
      geometries_(geometries),
      builders_(builders),
      physics_(physics),
      frames_in_flight_(frames_in_flight) {}

void item_builder::evaluate_is_global_illumination(inherited_item_properties& properties,
                                                   const parameter_node& item_parameters) {
    properties_.evaluate_is_global_illumination(properties, item_parameters);
}

built_item item_builder::build_item(rendering::item_node& node, inherited_item_properties& properties,
                                    const scenestore::item& item, std::vector<parameter<bool>>& scene_visibility,
                                    const std::shared_ptr<rendering::item_node>& root,
                                    deferred_vertex_buffer_builder& vertex_buffers,
                                    rendering::pipeline_objects_builder* pipelines, building_progress& progress,
                                    std::int32_t kind, const math::float3& point) {
    try {
        if (progress.log() && progress.level() >= 2) progress.log()->log_string("item: " + item.name());
        // Everything logged while this item is built is indented one step
        // further.
        building_progress nested(progress.level(), progress.log(), progress);

        auto parameters = std::make_shared<parameter_node>();
        rendering::build_from_scenestore(*parameters, item.parameters, symbols_);
        properties_.update(properties, *parameters, scene_visibility);
        node.visible().set_source(properties.is_visible->source());

        auto transformation = kind == 0 ? make_item_transformation(item, node, physics_)
                                        : make_procedural_transformation(item, point, kind);
        rendering::item* parent_item = node.parent() ? node.parent()->item() : nullptr;
        auto frame = std::make_shared<rendering::item_coordinate_frame>(
            item.full_name(),
            std::make_shared<rendering::chained_transformation>(transformation,
                                                                parent_item ? &parent_item->frame->frame : nullptr),
            item.local_to_world_at_zero());

        // A decal item's mesh only names the decals' quads; it is not drawn.
        std::vector<std::shared_ptr<rendering::geometry>> geometries;
        const bool is_decal = item.parameters.find("zel_decal") != item.parameters.end();
        if (item.geometry && !is_decal) {
            ++geometries_.instantiated_items;
            std::vector<std::shared_ptr<rendering::geometry>> all;
            const geometry_item_flags flags{properties.is_shadow_caster, properties.does_item_cast_rt_shadow,
                                            properties.is_shadow_proxy};
            geometries = geometries_.geometries.build(all, *item.geometry, item.parameters, item.deformers, root,
                                                      flags, {&vertex_buffers, pipelines});
        }

        const bool parent_excluded = node.parent() && node.parent()->occlusion_excluded;
        if (is_excluded_from_visibility_data(parent_excluded, item, *properties.is_visible))
            node.occlusion_excluded = true;

        auto camera = builders_.cameras.try_build(node, parameters, *frame);
        auto particles = builders_.particles.try_build(node, parameters, *frame);
        auto fluid = builders_.fluids.try_build(node, parameters, *frame);
        auto light = builders_.lights.try_build(item.parameters, *frame, node);
        auto decals = builders_.decals.try_build(item, frames_in_flight_);
        builders_.lights.load_bounding_box(item.parameters, node, item, *frame);

        built_item built;
        built.item = std::make_shared<rendering::item>(frame, geometries.data(), geometries.size(), camera,
                                                       particles, fluid, light, decals, parameters);
        // The spatial geometries belong to the item they are made for.
        if (!geometries.empty()) {
            const rendering::item_geometry_model model(
                geometries, {&symbols_, &properties}, vertex_buffers.acceleration_structures);
            model.instantiate(built.spatial_geometries, {}, built.item.get(), *properties.is_visible);
        }

        physics_.link_node(item, node);
        if (!built.spatial_geometries.empty() && item.soft_body)
            physics_.set_soft_body_geometry(item, *built.spatial_geometries.front());
        return built;
    } catch (exceptions::contextual_exception& e) {
        e.add_context(std::make_shared<exceptions::string_context>("Building item \"" + item.full_name() + "\""));
        throw;
    }
}

std::shared_ptr<rendering::transformation> make_item_transformation(const scenestore::item& item,
                                                                    rendering::item_node& node,
                                                                    item_physics_builder& physics) {
    if (item.rigid_body) {
        const auto placement = item.transformation ? item.transformation->evaluate(0.0f) : math::matrix4::identity();
        return physics.make_rigid_body_transformation(item, node, placement);
    }
    if (item.soft_body) return physics.make_soft_body_transformation(item, node);
    return std::make_shared<rendering::scenestore_transformation>(item.transformation);
}

}  // namespace zel::graphics::assets
