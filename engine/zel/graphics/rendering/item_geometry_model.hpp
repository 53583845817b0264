#pragma once
// The geometries of one item as the item builder keeps them, and the maker
// of the item's spatial geometries. A skinned geometry is deformed every
// frame, so each of its instances gets an updatable bottom-level
// acceleration structure of its own.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/rendering/blas_creation_descriptor.hpp"

namespace zel::graphics::rendering {

class geometry;
class item;
class spatial_geometry;

class item_geometry_model {
public:
    // Where an instance's deformed vertices and its indices live on the GPU.
    using buffer_addresses = std::function<blas_triangles(const spatial_geometry&)>;

    // `acceleration_structures` may be null: nothing is registered then.
    item_geometry_model(std::vector<std::shared_ptr<geometry>> geometries, std::array<const void*, 2> values,
                        blas_receiver* acceleration_structures);

    // Appends one spatial geometry per geometry, in order.
    void instantiate(std::vector<std::shared_ptr<spatial_geometry>>& out, const buffer_addresses& resources,
                     rendering::item* context, parameter<bool> visibility) const;

    const std::vector<std::shared_ptr<geometry>>& geometries() const { return geometries_; }

private:
    std::vector<std::shared_ptr<geometry>> geometries_;
    std::array<const void*, 2> values_;
    blas_receiver* acceleration_structures_;
};

}  // namespace zel::graphics::rendering
