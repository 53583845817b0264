#pragma once
// What the ray-tracing acceleration-structure builder takes to make one
// bottom-level structure: one triangle geometry and the geometries that
// share it. Scene building hands descriptors to the builder through the
// receiver interface, which the builder implements.
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/zel/graphics/afr_native_set.hpp"

namespace zel::graphics::rendering {

class geometry;
class spatial_geometry;

struct blas_triangles {
    bool has_transform = false;
    std::int32_t index_format = 0;
    std::int32_t vertex_format = 0;
    std::uint32_t index_count = 0;
    std::uint32_t vertex_count = 0;
    afr_set<std::uint64_t> index_addresses;
    afr_set<std::uint64_t> vertex_addresses;
    std::uint64_t vertex_stride = 0;
};

struct blas_creation_descriptor {
    using geometry_entry = std::variant<std::shared_ptr<spatial_geometry>, std::shared_ptr<geometry>>;

    blas_triangles triangles;
    bool allow_update = false;
    std::vector<geometry_entry> geometries;
};

class blas_receiver {
public:
    virtual ~blas_receiver() = default;
    virtual void add_blas(const blas_creation_descriptor& descriptor) = 0;
};

}  // namespace zel::graphics::rendering
