#include "engine/zel/scenestore/mesh_reader.hpp"

#include <limits>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/block_reading.hpp"
#include "engine/zel/scenestore/import_budget.hpp"
#include "engine/zel/scenestore/material.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/progress_report.hpp"

namespace zel::scenestore {
namespace {

constexpr std::uint64_t max_elements = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void mesh_reader::read(chunk_reader& record) {
    mesh_.point_attributes.clear();
    mesh_.corner_attributes.clear();
    mesh_.polygon_attributes.clear();
    mesh_.string_pairs.clear();
    mesh_.clear_polygons();
    mesh_.clear_points();

    while (record.has_more()) {
        if (context_.progress) context_.progress->advance(1);
        chunk_reader child(record);
        switch (child.id()) {
            case iff_chunk_id("PNTS"):
                read_points(child);
                break;
            case iff_chunk_id("CRNS"):
                read_corner_points(child);
                break;
            case iff_chunk_id("POLS"):
                read_polygons(child);
                break;
            case iff_chunk_id("PGRP"):
                read_polygon_group(child);
                break;
            case iff_chunk_id("PNTA"):
                read_attributes(child, mesh_.point_attributes, points_, &make_point_attribute_map);
                break;
            case iff_chunk_id("CRNA"):
                read_attributes(child, mesh_.corner_attributes, corners_, &make_corner_attribute_map);
                break;
            case iff_chunk_id("POLA"):
                read_attributes(child, mesh_.polygon_attributes, polygons_, &make_polygon_attribute_map);
                break;
            case iff_chunk_id("SDFR"):
                read_string_pairs(child);
                break;
            case iff_chunk_id("PARN"):
                read_parameter(child, mesh_.parameters, context_);
                break;
            default:
                break;
        }
        child.close();
    }
}

void mesh_reader::read_points(chunk_reader& child) {
    const std::uint32_t count = child.read_uint32();
    // Points carry no bytes of their own (a point cloud is a valid mesh), so
    // no byte count bounds them: the import budget refuses a forged count
    // before anything is made for it.
    charge(context_, count);
    points_.assign(count, nullptr);
    mesh_.points.reserve(mesh_.points.size() + count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (mesh_.points.size() >= max_elements)
            throw exceptions::any_error("Too many points (max " + std::to_string(max_elements) + ")");
        points_[i] = mesh_.add_point();
    }
}

void mesh_reader::read_corner_points(chunk_reader& child) {
    const std::uint64_t count = child.size() / 4;
    charge(context_, count);
    read_uint32_block(child, count, corner_points_);
}

void mesh_reader::read_polygons(chunk_reader& child) {
    const std::uint64_t count = child.size() / 4;
    charge(context_, count);
    std::vector<std::uint32_t> corner_counts;
    read_uint32_block(child, count, corner_counts);
    polygons_.assign(count, nullptr);
    corners_.assign(corner_points_.size(), nullptr);
    mesh_.reserve_polygons(count, corner_points_.size());

    std::uint64_t cursor = 0;
    for (std::uint64_t e = 0; e < count; ++e) {
        const std::uint32_t k = corner_counts[e];
        if (cursor + k > corners_.size())
            throw exceptions::any_error("Too few corners (need at least " + std::to_string(cursor + k) + ", " +
                                        std::to_string(corners_.size()) + " available)");
        if (mesh_.polygons.size() >= max_elements)
            throw exceptions::any_error("Too many polygons (max " + std::to_string(max_elements) + ")");
        polygon* made = mesh_.add_polygon();
        made->corners.reserve(k);
        for (std::uint32_t c = 0; c < k; ++c, ++cursor) {
            const std::uint32_t j = corner_points_[cursor];
            // Checked before use: the index comes from the file.
            if (j >= points_.size())
                throw exceptions::any_error("Invalid point index " + std::to_string(j) + " (" +
                                            std::to_string(points_.size()) + " points available)");
            corners_[cursor] = mesh_.add_corner(*made, *points_[j]);
        }
        polygons_[e] = made;
    }
}

void mesh_reader::read_polygon_group(chunk_reader& child) {
    std::uint32_t material_index = 0;
    std::uint32_t count = 0;
    while (child.has_more()) {
        chunk_reader part(child);
        if (part.id() == iff_chunk_id("MTRL"))
            material_index = part.read_uint32();
        else if (part.id() == iff_chunk_id("POLS"))
            count = part.read_uint32();
        part.close();
    }
    if (!context_.materials) throw exceptions::any_error("Mesh read without a material table");
    const std::shared_ptr<material> shared = context_.materials->at(material_index);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (polygon_cursor_ >= polygons_.size())
            throw exceptions::any_error("Invalid polygon index " + std::to_string(polygon_cursor_) + " (" +
                                        std::to_string(polygons_.size()) + " polygons available)");
        polygons_[polygon_cursor_++]->material = shared;
    }
}

template <class ElementPtr>
void mesh_reader::read_attributes(chunk_reader& child, mesh::attribute_collection<ElementPtr>& collection,
                                  const std::vector<ElementPtr>& table,
                                  attribute_map_ptr<ElementPtr> (*make)(std::uint32_t)) {
    std::string name = child.read_string();
    const std::uint32_t type_id = child.read_uint32();
    attribute_map_ptr<ElementPtr> map = make(type_id);
    map->read(child, table);
    charge(context_, map->size());
    collection.emplace(std::move(name), std::move(map));
}

void mesh_reader::read_string_pairs(chunk_reader& child) {
    const std::uint32_t count = child.read_uint32();
    // Each text takes at least two bytes.
    require_block(child, std::uint64_t{count} * 4);
    charge(context_, count);
    mesh_.string_pairs.reserve(mesh_.string_pairs.size() + count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string first = child.read_string();
        mesh_.string_pairs.emplace_back(std::move(first), child.read_string());
    }
}

}  // namespace zel::scenestore
