#include "engine/zel/scenestore/mesh_writer.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/material.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/record_writing.hpp"

namespace zel::scenestore {
namespace {

// Indices stay below this, as the reader's limits expect.
constexpr std::uint32_t index_limit = 4294967294u;

template <class Element>
void number(std::map<const Element*, std::uint32_t>& numbers, const Element* element, const char* what) {
    const auto next = numbers.size();
    if (next >= index_limit) throw exceptions::any_error(std::string("Too many ") + what);
    numbers.emplace(element, static_cast<std::uint32_t>(next));
}

}  // namespace

mesh_writer::mesh_writer(const scenestore::mesh& source, exporter_context& context)
    : mesh_(source), context_(context) {
    std::map<const scenestore::material*, std::size_t> group_of;
    for (const polygon* each : mesh_.polygons) {
        const auto [at, added] = group_of.emplace(each->material.get(), groups_.size());
        if (added) groups_.push_back({each->material, {}});
        groups_[at->second].polygons.push_back(each);
    }
}

void mesh_writer::number_elements() {
    for (const auto& each : mesh_.points) number(point_numbers_, each.get(), "points");
    for (const group& g : groups_)
        for (const polygon* p : g.polygons) {
            number(polygon_numbers_, p, "polygons");
            for (const corner* c : p->corners) number(corner_numbers_, c, "corners");
        }
}

void mesh_writer::write(iff_chunk_writer& record) {
    number_elements();
    // Looked up before the first byte, so an unknown material leaves no
    // partial record.
    std::vector<std::uint32_t> material_indices;
    for (const group& g : groups_) material_indices.push_back(written_material_index(context_, g.material));

    write_uint32_chunk(record, iff_chunk_id("PNTS"), static_cast<std::uint32_t>(mesh_.points.size()));
    {
        iff_chunk_writer crns(record, iff_chunk_id("CRNS"));
        for (const group& g : groups_)
            for (const polygon* p : g.polygons)
                for (const corner* c : p->corners) crns.write_uint32(point_numbers_.at(c->point));
        crns.end();
    }
    {
        iff_chunk_writer pols(record, iff_chunk_id("POLS"));
        for (const group& g : groups_)
            for (const polygon* p : g.polygons) pols.write_uint32(static_cast<std::uint32_t>(p->corners.size()));
        pols.end();
    }
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        iff_chunk_writer pgrp(record, iff_chunk_id("PGRP"));
        write_uint32_chunk(pgrp, iff_chunk_id("POLS"), static_cast<std::uint32_t>(groups_[i].polygons.size()));
        write_uint32_chunk(pgrp, iff_chunk_id("MTRL"), material_indices[i]);
        pgrp.end();
    }
    write_attributes(record, iff_chunk_id("PNTA"), mesh_.point_attributes, point_numbers_,
                     &point_attribute_map_type_id);
    write_attributes(record, iff_chunk_id("CRNA"), mesh_.corner_attributes, corner_numbers_,
                     &corner_attribute_map_type_id);
    write_attributes(record, iff_chunk_id("POLA"), mesh_.polygon_attributes, polygon_numbers_,
                     &polygon_attribute_map_type_id);
    {
        iff_chunk_writer sdfr(record, iff_chunk_id("SDFR"));
        sdfr.write_uint32(static_cast<std::uint32_t>(mesh_.string_pairs.size()));
        for (const auto& [first, second] : mesh_.string_pairs) {
            sdfr.write_string(first);
            sdfr.write_string(second);
        }
        sdfr.end();
    }
    write_parameters(record, mesh_.parameters, context_);
}

template <class ElementPtr>
void mesh_writer::write_attributes(iff_chunk_writer& record, std::uint32_t id,
                                   const mesh::attribute_collection<ElementPtr>& collection,
                                   const typename attribute_map_base<ElementPtr>::numbering& numbers,
                                   std::uint32_t (*type_id)(const attribute_map_base<ElementPtr>&)) {
    for (const auto& [name, map] : collection) {
        const std::uint32_t value_type = type_id(*map);
        iff_chunk_writer chunk(record, id);
        chunk.write_string(name);
        chunk.write_uint32(value_type);
        map->write(chunk, numbers);
        chunk.end();
    }
}

}  // namespace zel::scenestore
