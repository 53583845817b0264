#include "engine/zel/graphics/rendering/item_geometry_model.hpp"

#include "engine/zel/graphics/rendering/geometry.hpp"
#include "engine/zel/graphics/rendering/spatial_geometry.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr std::int32_t skinned_index_format = 57;   // 16-bit unsigned indices
constexpr std::int32_t skinned_vertex_format = 6;   // three 32-bit floats
constexpr std::uint64_t skinned_vertex_stride = 12;

}  // namespace

item_geometry_model::item_geometry_model(std::vector<std::shared_ptr<geometry>> geometries,
                                         std::array<const void*, 2> values, blas_receiver* acceleration_structures)
    : geometries_(std::move(geometries)), values_(values), acceleration_structures_(acceleration_structures) {}

void item_geometry_model::instantiate(std::vector<std::shared_ptr<spatial_geometry>>& out,
                                      const buffer_addresses& resources, rendering::item* context,
                                      parameter<bool> visibility) const {
    out.reserve(out.size() + geometries_.size());
    for (const std::shared_ptr<geometry>& g : geometries_) {
        const spatial_geometry_creation creation{context, visibility, values_};
        std::shared_ptr<spatial_geometry> made(g->create_spatial_geometry(creation));
        out.push_back(made);
        if (!g->is_skinned() || !acceleration_structures_) continue;
        blas_creation_descriptor d;
        if (resources && made) d.triangles = resources(*made);
        d.triangles.index_format = skinned_index_format;
        d.triangles.vertex_format = skinned_vertex_format;
        d.triangles.index_count = g->index_count();
        d.triangles.vertex_count = g->vertex_count();
        d.triangles.vertex_stride = skinned_vertex_stride;
        d.allow_update = true;
        d.geometries.emplace_back(std::in_place_index<0>, made);
        acceleration_structures_->add_blas(d);
    }
}

}  // namespace zel::graphics::rendering
