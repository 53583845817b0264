// Materials and their table, implicit geometry records and the geometry
// factory.
#include <gtest/gtest.h>

#include "engine/zel/scenestore/implicit_geometry.hpp"
#include "engine/zel/scenestore/material.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/tests/mesh_bytes.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::testing::error_message;

TEST(MaterialTables, NumberMaterialsByIdentityFromOne) {
    material_table table;
    auto a = named_material("same"), b = named_material("same"), c = named_material("c");
    EXPECT_EQ(table.add(a), 1u);
    EXPECT_EQ(table.add(b), 2u);  // equal names, distinct materials
    EXPECT_EQ(table.add(c), 3u);
    EXPECT_EQ(table.at(0), nullptr);
    EXPECT_EQ(table.at(3), c);
    EXPECT_EQ(table.index_of(b), 2u);
    EXPECT_EQ(table.index_of(nullptr), 0u);

    EXPECT_EQ(error_message([&] { table.at(4); }), "Invalid material index 4 (max 3)");
    EXPECT_EQ(error_message([&] { table.add(a); }), "Material \"same\" already has index 1");
    EXPECT_EQ(error_message([&] { table.index_of(named_material("x")); }), "Index not found for material \"x\"");
    EXPECT_EQ(error_message([] { fail_invalid_index(5, 5); }), "Invalid index 5 (5 available)");
}

TEST(MaterialTables, MaterialRecordsReadAndWriteBack) {
    const std::string content = chunk("NAME", iff_text("steel")) + chunk("JUNK", "") +
                                chunk("PARN", chunk("NAME", iff_text("rough"))) +
                                chunk("PARN", chunk("NAME", iff_text("rough")));  // dropped duplicate
    chunk_bytes bytes(chunk("MTRL", content));
    auto m = read_material(bytes.outer, bytes.context);
    EXPECT_EQ(m->name, "steel");
    EXPECT_EQ(m->parameters.size(), 1u);
    exporter_context context;
    EXPECT_EQ(written_into_chunk([&](zel::iff_chunk_writer& w) { write_material(w, *m, context); }),
              chunk("OUTR", chunk("NAME", iff_text("steel")) + chunk("PARN", chunk("NAME", iff_text("rough")))));
}

TEST(ImplicitGeometry, ReadsTypeParametersAndSceneMaterials) {
    material_table scene_materials;
    auto first = named_material("first");
    scene_materials.add(first);
    const std::string content = chunk("TYPE", iff_text("sphere")) + chunk("PARN", chunk("NAME", iff_text("r"))) +
                                chunk("PARN", chunk("NAME", iff_text("h"))) + chunk("MTRL", be32(1));
    chunk_bytes bytes(chunk("IPCT", content));
    bytes.context.materials = &scene_materials;
    auto shape = std::dynamic_pointer_cast<implicit_geometry>(make_geometry(iff_chunk_id("IPCT")));
    shape->read(bytes.outer, bytes.context);
    EXPECT_EQ(shape->type, "sphere");
    EXPECT_EQ(shape->parameters.size(), 2u);
    ASSERT_EQ(shape->materials.size(), 1u);
    EXPECT_EQ(shape->materials.at(1), first);

    exporter_context out;
    out.materials = &scene_materials;
    // "sphere" takes its six bytes and two zero bytes, so no pad byte.
    EXPECT_EQ(written_into_chunk([&](zel::iff_chunk_writer& w) { shape->write(w, out); }),
              chunk("OUTR", std::string("TYPE") + be32(8) + "sphere" + std::string(2, '\0') +
                                chunk("PARN", chunk("NAME", iff_text("r"))) +
                                chunk("PARN", chunk("NAME", iff_text("h"))) + chunk("MTRL", be32(1))));

    // Collecting adds its own materials, and refuses one the table holds.
    material_table collected;
    shape->collect_materials(collected);
    EXPECT_EQ(collected.at(1), first);
    EXPECT_EQ(error_message([&] { shape->collect_materials(collected); }), "Material \"first\" already has index 1");
}

TEST(ImplicitGeometry, BrokenRecordsFail) {
    material_table one;
    one.add(named_material("m"));
    struct bad_case {
        std::string content;
        std::string message;
    } cases[] = {
        {chunk("MTRL", be32(2)), "Invalid material index 2 (max 1)"},
        {chunk("MTRL", be32(1)) + chunk("MTRL", be32(1)), "Material \"m\" already has index 1"},
        {chunk("MTRL", be32(0)) + chunk("MTRL", be32(0)), "Material \"\" already has index 1"},
        {chunk("TYPE", "ab"), "Attempted to read past end of IFF chunk \"TYPE\""},
    };
    for (const auto& bad : cases) {
        chunk_bytes bytes(chunk("IPCT", bad.content));
        bytes.context.materials = &one;
        implicit_geometry shape;
        EXPECT_EQ(error_message([&] { shape.read(bytes.outer, bytes.context); }), bad.message);
    }
    EXPECT_EQ(error_message([] { make_geometry(iff_chunk_id("CUBE")); }), "Unsupported geometry type \"CUBE\"");
}

}  // namespace
