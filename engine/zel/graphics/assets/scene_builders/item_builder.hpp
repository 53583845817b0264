#pragma once
// Builds the renderer item of one scene item: its parameters, the
// properties it hands on to its children, its placement chained under its
// parent's, its geometries, the camera, particle, fluid, light and decals
// its parameters ask for, and its link to the physics scene.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/assets/scene_builders/inherited_item_properties.hpp"
#include "engine/zel/math/float3.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/scenestore/item.hpp"

namespace zel::graphics::rendering {
class item;
class item_coordinate_frame;
class item_node;
class light;
class pipeline_objects_builder;
class spatial_geometry;
class transformation;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

class building_progress;
class camera_builder;
class decals_builder;
class deferred_vertex_buffer_builder;
class fluid_builder;
class particle_system_builder;
class spatial_geometry_context;

// The physics scene builder as the item build reaches it: the rigid-body
// and soft-body entries of scene items (made when absent), the map from
// scene items to their nodes and a soft body's deformable geometry.
class item_physics_builder {
public:
    virtual ~item_physics_builder() = default;
    // Makes the body's transformation of (node, placement at time 0),
    // stores it in the scene item's rigid-body entry and returns it.
    virtual std::shared_ptr<rendering::transformation> make_rigid_body_transformation(
        const scenestore::item& item, rendering::item_node& node, const math::matrix4& placement) = 0;
    // Makes the body's transformation of (node), stores it in the scene
    // item's soft-body entry and returns it.
    virtual std::shared_ptr<rendering::transformation> make_soft_body_transformation(
        const scenestore::item& item, rendering::item_node& node) = 0;
    virtual void link_node(const scenestore::item& item, rendering::item_node& node) = 0;
    // The soft-body entry of the item takes the deformable data of this
    // geometry.
    virtual void set_soft_body_geometry(const scenestore::item& item, rendering::spatial_geometry& geometry) = 0;
};

// The light builder and the bounding-box loading that goes with it.
class item_light_builder {
public:
    virtual ~item_light_builder() = default;
    // A light or nothing.
    virtual std::shared_ptr<rendering::light> try_build(const scenestore::parameter_collection& parameters,
                                                        rendering::item_coordinate_frame& frame,
                                                        rendering::item_node& node) = 0;
    virtual void load_bounding_box(const scenestore::parameter_collection& parameters, rendering::item_node& node,
                                   const scenestore::item& item, rendering::item_coordinate_frame& frame) = 0;
};

struct item_sub_builders {
    camera_builder& cameras;
    particle_system_builder& particles;
    fluid_builder& fluids;
    item_light_builder& lights;
    decals_builder& decals;
};

// One item as built: the item (not yet set on its node) and the spatial
// geometries made of its geometries, in order.
struct built_item {
    std::shared_ptr<rendering::item> item;
    std::vector<std::shared_ptr<rendering::spatial_geometry>> spatial_geometries;
};

class item_builder {
public:
    item_builder(symbol_table& symbols, spatial_geometry_context& geometries, item_sub_builders builders,
                 item_physics_builder& physics, std::uint32_t frames_in_flight);
    item_builder(const item_builder&) = delete;
    item_builder& operator=(const item_builder&) = delete;

    // Kind 0 places the item by its own transformation; any other kind by
    // the procedural transformation of that kind at `point`. `properties`
    // is changed in place for the item's children. Every contextual error
    // gets the context "Building item \"<full path>\"".
    built_item build_item(rendering::item_node& node, inherited_item_properties& properties,
                          const scenestore::item& item, std::vector<parameter<bool>>& scene_visibility,
                          const std::shared_ptr<rendering::item_node>& root,
                          deferred_vertex_buffer_builder& vertex_buffers,
                          rendering::pipeline_objects_builder* pipelines, building_progress& progress,
                          std::int32_t kind = 0, const math::float3& point = {});

    void evaluate_is_global_illumination(inherited_item_properties& properties,
                                         const parameter_node& item_parameters);

    // The scene's one "zel_global_illumination" group, or null.
    const std::shared_ptr<parameter_node>& global_illumination_parameters() const {
        return global_illumination_;
    }

private:
    symbol_table& symbols_;
    spatial_geometry_context& geometries_;
    item_sub_builders builders_;
    item_physics_builder& physics_;
    std::uint32_t frames_in_flight_;
    std::shared_ptr<parameter_node> global_illumination_;
    item_properties_reader properties_{symbols_, global_illumination_};
};

// A body's transformation for items with a rigid or soft body, else the
// item's own scene-store transformation.
std::shared_ptr<rendering::transformation> make_item_transformation(const scenestore::item& item,
                                                                    rendering::item_node& node,
                                                                    item_physics_builder& physics);

}  // namespace zel::graphics::assets
