#pragma once
// Scene-store materials and the table that numbers them. A material is known
// by its identity, not its name: tables and polygons refer to the object, and
// two materials of one name are two materials.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/scenestore/importer_context.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::scenestore {

class material {
public:
    std::string name;
    parameter_collection parameters;
};

// Materials by index from 1 in insertion order; index 0 means no material
// and is never stored.
class material_table {
public:
    using container = std::vector<std::shared_ptr<material>>;

    // Appends the material and returns its index. A material already in the
    // table throws any_error "Material "<name>" already has index <n>", a
    // full table "Too many materials!".
    std::uint32_t add(std::shared_ptr<material> entry);
    // 0 for no material, else the recorded index; a material not in the
    // table throws any_error "Index not found for material "<name>"".
    std::uint32_t index_of(const std::shared_ptr<material>& entry) const;
    // No material for 0, else the material of that index; a larger index
    // than the count throws any_error "Invalid material index <i> (max <n>)".
    std::shared_ptr<material> at(std::uint32_t index) const;

    bool contains(const std::shared_ptr<material>& entry) const { return indices_.count(entry.get()) != 0; }

    container::const_iterator begin() const { return materials_.begin(); }
    container::const_iterator end() const { return materials_.end(); }
    std::size_t size() const { return materials_.size(); }
    bool empty() const { return materials_.empty(); }

private:
    container materials_;
    std::map<const material*, std::uint32_t> indices_;
};

// The content of a "MTRL" record: "NAME" the name, each "PARN" a parameter
// (a taken name is dropped with the collection's warning); other children
// are skipped.
std::shared_ptr<material> read_material(chunk_reader& reader, importer_context& context);
// "NAME", then one "PARN" per parameter, into the material's open chunk.
void write_material(iff_chunk_writer& writer, const material& entry, exporter_context& context);

// The index a material reference is written as: 0 for no material, else
// its index in the exporter's table (index_of's error when it has none).
std::uint32_t written_material_index(const exporter_context& context, const std::shared_ptr<material>& entry);

// Throws any_error "Invalid index <index> (<count> available)": an element
// index of a record that names no element.
[[noreturn]] void fail_invalid_index(std::uint64_t index, std::uint64_t count);

}  // namespace zel::scenestore
