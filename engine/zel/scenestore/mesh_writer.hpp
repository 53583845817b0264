#pragma once
// Writer state of one mesh record: the polygons grouped by material and the
// numbers the record gives points, corners and polygons. Groups keep the
// order in which their materials first occur; within a group polygons keep
// mesh order, so a record read back lists the polygons group by group.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/scenestore/importer_context.hpp"
#include "engine/zel/scenestore/mesh.hpp"

namespace zel::scenestore {

class mesh_writer {
public:
    mesh_writer(const scenestore::mesh& source, exporter_context& context);

    // The record's children into the mesh's open chunk. A material the
    // exporter's table lacks, or an element count that 32-bit indices
    // cannot number, throws before anything is written; an attribute entry
    // for an element outside the mesh throws when its map is written.
    void write(iff_chunk_writer& record);

private:
    struct group {
        std::shared_ptr<scenestore::material> material;
        std::vector<const polygon*> polygons;
    };

    void number_elements();
    template <class ElementPtr>
    void write_attributes(iff_chunk_writer& record, std::uint32_t id,
                          const mesh::attribute_collection<ElementPtr>& collection,
                          const typename attribute_map_base<ElementPtr>::numbering& numbers,
                          std::uint32_t (*type_id)(const attribute_map_base<ElementPtr>&));

    const scenestore::mesh& mesh_;
    exporter_context& context_;
    std::vector<group> groups_;
    attribute_map_base<point*>::numbering point_numbers_;
    attribute_map_base<corner*>::numbering corner_numbers_;
    attribute_map_base<polygon*>::numbering polygon_numbers_;
};

}  // namespace zel::scenestore
