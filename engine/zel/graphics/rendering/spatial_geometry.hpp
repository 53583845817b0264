#pragma once
// The per-item instance of a geometry. Its behaviour belongs to the
// particle and mesh instancing code; geometries make instances through the
// one maker registered here, so that code plugs in without the geometry
// knowing it.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/zel/graphics/rendering/geometry_records.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class geometry;
class ia_bindings_generator;
class transformation_shader;

class spatial_geometry {
public:
    virtual ~spatial_geometry();

protected:
    spatial_geometry() = default;
};

// What a spatial geometry is made from, in the order its maker takes it.
struct spatial_geometry_arguments {
    std::shared_ptr<rendering::geometry> geometry;
    const std::array<std::shared_ptr<ia_bindings_generator>, 2>& bindings;
    const spatial_geometry_creation& context;
    const std::vector<bone_record>& bone_records;
    graphics::device& device;
    const std::shared_ptr<rendering::transformation_shader>& transformation_shader;
};

using spatial_geometry_maker = std::function<std::unique_ptr<spatial_geometry>(const spatial_geometry_arguments&)>;

// Registers the maker (an empty one unregisters); returns the previous one.
spatial_geometry_maker set_spatial_geometry_maker(spatial_geometry_maker maker);
// Makes an instance through the registered maker; throws graphics_error
// when none is registered.
std::unique_ptr<spatial_geometry> make_spatial_geometry(const spatial_geometry_arguments& arguments);

}  // namespace zel::graphics::rendering
