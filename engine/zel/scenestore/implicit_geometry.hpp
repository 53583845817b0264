#pragma once
// A shape the scene building makes from its type name ("cube", "sphere",
// "cylinder", ...) and its parameters, with the materials it uses.
#include <string>

#include "engine/zel/scenestore/geometry.hpp"
#include "engine/zel/scenestore/material.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::scenestore {

class implicit_geometry : public geometry {
public:
    void accept(geometry_visitor& visitor) const override { visitor.visit(*this); }
    void accept_shape(geometry_visitor& visitor) override { visitor.visit_shape(*this); }
    // The shape's parameters are not material parameters: nothing to do.
    void simplify_material_sources() override {}
    // Adds the own materials in order; one the table holds makes add throw.
    void collect_materials(material_table& table) const override;
    // "TYPE" the type name, "PARN" a parameter, "MTRL" the index of a scene
    // material (looked up at once) added to the own table.
    void read(chunk_reader& reader, importer_context& context) override;
    // "TYPE", one "PARN" per parameter, one "MTRL" per own material.
    void write(iff_chunk_writer& writer, exporter_context& context) const override;

    std::string type;
    parameter_collection parameters;
    material_table materials;
};

}  // namespace zel::scenestore
