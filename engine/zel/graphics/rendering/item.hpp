#pragma once
// The renderable bundle of a scene item: its coordinate frame, geometries,
// light, decals, camera, particle system, fluid and parameters.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/rendering/geometry.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"

namespace zel::graphics::physics::sph {
class fluid_system;
}

namespace zel::graphics::rendering {

class camera;
class decal;
class light;
class particle_force_parameters;
class particle_system;

class item {
public:
    // Every decal is given the item's frame and updated once at time 0.
    item(std::shared_ptr<item_coordinate_frame> frame, const std::shared_ptr<rendering::geometry>* geometries,
         std::size_t geometry_count, std::shared_ptr<rendering::camera> camera,
         std::shared_ptr<rendering::particle_system> particle_system,
         std::shared_ptr<physics::sph::fluid_system> fluid, std::shared_ptr<rendering::light> light,
         const std::vector<std::shared_ptr<decal>>& decals, std::shared_ptr<parameter_node> parameters);
    item(const item&) = delete;
    item& operator=(const item&) = delete;
    ~item();

    // The times handed to whoever updated the frame first this frame.
    float frame_times[2] = {0.0f, 0.0f};
    // Released last, in the reverse of this order.
    std::shared_ptr<item_coordinate_frame> frame;
    std::vector<std::shared_ptr<rendering::geometry>> geometries;
    std::shared_ptr<rendering::light> light;
    std::vector<std::shared_ptr<decal>> decals;
    std::shared_ptr<rendering::camera> camera;
    std::shared_ptr<rendering::particle_system> particle_system;
    std::shared_ptr<physics::sph::fluid_system> fluid;
    std::shared_ptr<parameter_node> parameters;
    // Filled by other parts of the renderer.
    std::uint64_t reserved[3] = {0, 0, 0};
    // Set when the item is a force of a particle or fluid system: the
    // system's force settings and the item's position among its forces.
    particle_force_parameters* force_owner = nullptr;
    std::size_t force_index = 0;
};

}  // namespace zel::graphics::rendering
