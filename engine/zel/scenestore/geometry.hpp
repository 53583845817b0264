#pragma once
// Scene-store geometry: an implicit shape described by parameters ("IPCT")
// or a polygon mesh ("MESH"). The asset builders walk it through a visitor;
// the scene importer makes it by type id and reads it from its record.
#include <cstdint>
#include <memory>

#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

class implicit_geometry;
class mesh;

// Every callback does nothing unless overridden. The read-only visits serve
// the geometry loaders; the shape visits the loaders of bounds and
// collision shapes.
class geometry_visitor {
public:
    virtual ~geometry_visitor() = default;
    virtual void visit(const implicit_geometry&) {}
    virtual void visit_shape(implicit_geometry&) {}
    virtual void visit(const mesh&) {}
    virtual void visit_shape(mesh&) {}

protected:
    geometry_visitor() = default;
    geometry_visitor(const geometry_visitor&) = default;
    geometry_visitor& operator=(const geometry_visitor&) = default;
};

class geometry {
public:
    virtual ~geometry() = default;
    virtual void accept(geometry_visitor& visitor) const = 0;
    virtual void accept_shape(geometry_visitor& visitor) = 0;
    // Replaces the sources of the parameters of every material the geometry
    // uses by their simplified forms.
    virtual void simplify_material_sources() = 0;
    // Adds the materials the geometry uses to the table.
    virtual void collect_materials(material_table& table) const = 0;
    // Fills the geometry from the content of its record (the chunk whose id
    // is its type id).
    virtual void read(chunk_reader& reader, importer_context& context) = 0;
    // Writes the record's content into its open chunk.
    virtual void write(iff_chunk_writer& writer, exporter_context& context) const = 0;

protected:
    geometry() = default;
    geometry(const geometry&) = default;
    geometry& operator=(const geometry&) = default;
};

// A new geometry of the kind: "IPCT" an implicit geometry, "MESH" a mesh;
// another id throws any_error "Unsupported geometry type "<id>"".
std::shared_ptr<geometry> make_geometry(std::uint32_t type_id);
// The type id of the geometry's class; a class of neither kind throws
// any_error "No type id defined for <class>, in geometry".
std::uint32_t geometry_type_id(const geometry& object);

}  // namespace zel::scenestore
