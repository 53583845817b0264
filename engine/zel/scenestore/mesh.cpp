#include "engine/zel/scenestore/mesh.hpp"

#include "engine/zel/scenestore/material.hpp"
#include "engine/zel/scenestore/mesh_reader.hpp"
#include "engine/zel/scenestore/mesh_writer.hpp"

namespace zel::scenestore {

mesh::~mesh() {
    // Polygons before points, so no point has corners left to hand back.
    clear_polygons();
    clear_points();
}

void mesh::simplify_material_sources() {
    material_table used;
    collect_materials(used);
    for (const auto& entry : used) entry->parameters.simplify_sources();
}

void mesh::collect_materials(material_table& table) const {
    for (const polygon* each : polygons)
        if (each->material && !table.contains(each->material)) table.add(each->material);
}

void mesh::read(chunk_reader& reader, importer_context& context) { mesh_reader(*this, context).read(reader); }

void mesh::write(iff_chunk_writer& writer, exporter_context& context) const {
    mesh_writer(*this, context).write(writer);
}

point* mesh::add_point() {
    points.push_back(std::make_unique<point>());
    return points.back().get();
}

polygon* mesh::add_polygon() {
    polygons.push_back(pool_.allocate_polygon());
    return polygons.back();
}

corner* mesh::add_corner(polygon& owner, point& used) {
    corner* made = pool_.corners().allocate_corner(owner, used);
    owner.corners.push_back(made);
    return made;
}

void mesh::clear_polygons() {
    polygons.clear();
    pool_.clear();
}

void mesh::clear_points() { points.clear(); }

void mesh::reserve_polygons(std::uint64_t polygon_count, std::uint64_t corner_count) {
    polygons.reserve(polygons.size() + static_cast<std::size_t>(polygon_count));
    pool_.reserve(polygon_count, corner_count);
}

}  // namespace zel::scenestore
