#pragma once
// Reader state of one mesh record: the tables that turn the record's file
// indices into the points, corners and polygons it made.
//
// Record children: "PNTS" u32 point count; "CRNS" u32 point index per
// corner; "POLS" u32 corner count per polygon ("CRNS" first); "PGRP" a run of
// polygons sharing a material ("POLS" count, "MTRL" index); "PNTA", "CRNA",
// "POLA" attribute maps; "SDFR" text pairs; "PARN" parameters.
#include <cstdint>
#include <vector>

#include "engine/zel/scenestore/importer_context.hpp"
#include "engine/zel/scenestore/mesh.hpp"

namespace zel::scenestore {

class mesh_reader {
public:
    mesh_reader(scenestore::mesh& target, importer_context& context) : mesh_(target), context_(context) {}

    // Empties the mesh (but its parameters), then handles the record's
    // children; unknown ones are skipped.
    void read(chunk_reader& record);

private:
    void read_points(chunk_reader& child);
    void read_corner_points(chunk_reader& child);
    void read_polygons(chunk_reader& child);
    void read_polygon_group(chunk_reader& child);
    template <class ElementPtr>
    void read_attributes(chunk_reader& child, mesh::attribute_collection<ElementPtr>& collection,
                         const std::vector<ElementPtr>& table,
                         attribute_map_ptr<ElementPtr> (*make)(std::uint32_t));
    void read_string_pairs(chunk_reader& child);

    scenestore::mesh& mesh_;
    importer_context& context_;
    std::vector<point*> points_;
    std::vector<corner*> corners_;
    std::vector<polygon*> polygons_;
    std::vector<std::uint32_t> corner_points_;
    std::uint32_t polygon_cursor_ = 0;
};

}  // namespace zel::scenestore
