#include "engine/zel/graphics/rendering/item.hpp"

#include <utility>

#include "engine/zel/graphics/rendering/decal.hpp"

namespace zel::graphics::rendering {

item::item(std::shared_ptr<item_coordinate_frame> frame, const std::shared_ptr<rendering::geometry>* geometries,
           std::size_t geometry_count, std::shared_ptr<rendering::camera> camera,
           std::shared_ptr<rendering::particle_system> particle_system,
           std::shared_ptr<physics::sph::fluid_system> fluid, std::shared_ptr<rendering::light> light,
           const std::vector<std::shared_ptr<decal>>& decals, std::shared_ptr<parameter_node> parameters)
    : frame(std::move(frame)), geometries(geometries, geometries + geometry_count), light(std::move(light)),
      decals(decals), camera(std::move(camera)), particle_system(std::move(particle_system)),
      fluid(std::move(fluid)), parameters(std::move(parameters)) {
    for (const auto& d : this->decals) {
        d->set_frame(this->frame);
        d->update(0.0f);
    }
}

item::~item() = default;

}  // namespace zel::graphics::rendering
