#pragma once
// Mesh records spelled out byte by byte for the mesh and scene tests, and a
// reader that runs the engine's mesh reader over them with a material table.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/zel/scenestore/import_budget.hpp"
#include "engine/zel/scenestore/material.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/tests/record_io.hpp"

namespace zel::scenestore::testing {

inline std::string u32s(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (std::uint32_t v : values) out += be32(v);
    return out;
}

inline std::string floats(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) out += be_float(v);
    return out;
}

// An attribute chunk: name, value type id, count, indices, values.
inline std::string attribute_chunk(const std::string& id, const std::string& name, const std::string& type,
                                   std::initializer_list<std::uint32_t> indices, const std::string& values) {
    return chunk_named(id, iff_text(name) + type + be32(static_cast<std::uint32_t>(indices.size())) + u32s(indices) +
                               values);
}

inline std::shared_ptr<material> named_material(const std::string& name) {
    auto m = std::make_shared<material>();
    m->name = name;
    return m;
}

inline std::string triangle_record() {
    return chunk("PNTS", be32(3)) + chunk("CRNS", u32s({0, 1, 2})) + chunk("POLS", u32s({3}));
}

// Reads "MESH" content into a new mesh against `materials`.
struct mesh_read {
    explicit mesh_read(const std::string& content, material_table* materials = nullptr,
                       import_budget* budget = nullptr)
        : bytes(chunk("MESH", content)) {
        bytes.context.materials = materials ? materials : &own_materials;
        bytes.context.budget = budget;
    }
    std::shared_ptr<mesh> read() {
        auto made = std::make_shared<mesh>();
        made->read(bytes.outer, bytes.context);
        return made;
    }
    material_table own_materials;
    chunk_bytes bytes;
};

}  // namespace zel::scenestore::testing
