#pragma once
// The physics records of a scene store: forces and physics scenes, the
// constraints that bind sets of items, joints between two items, and the
// per-item bodies, skeletons, cloth and fluids. Apart from the item
// references they carry only named parameters, which the simulation reads.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/scenestore/parameter_collection.hpp"
#include "engine/zel/scenestore/weak_item_collection.hpp"

namespace zel::scenestore {

// A record that is only its parameters ("FORC", "RIGB", "SKEL", "CLOT",
// "SFBD", "DSBD", "FLUI", "FLUE": child chunks "PARN").
class parameter_record {
public:
    virtual ~parameter_record() = default;
    parameter_collection parameters;
};

class force : public parameter_record {};
class rigid_body : public parameter_record {};
class skeleton : public parameter_record {};
class cloth : public parameter_record {};
class soft_body : public parameter_record {};
class destructible_body : public parameter_record {};
class fluid : public parameter_record {};
class fluid_emitter : public parameter_record {};

class physics_scene {
public:
    // Never filled by the reader.
    parameter_collection parameters;
    // In "FREF" order; an entry is empty when its force was not read yet.
    std::vector<std::shared_ptr<force>> forces;
};

class constraint {
public:
    std::weak_ptr<item> owner;
    // The constrained items.
    std::shared_ptr<weak_item_collection> items;
};

class joint : public parameter_record {
public:
    // The content of a "JOIN" chunk: two item references, whose indices are
    // appended to `item_indices` (the importer resolves them into the two
    // items once every item exists), then "PARN" children.
    void read(chunk_reader& reader, importer_context& context, std::vector<std::uint32_t>& item_indices);
    // Two "IREF" chunks with the items' indices (0 for an item that is gone
    // or has no index), then the parameters.
    void write(iff_chunk_writer& writer, exporter_context& context) const;

    std::weak_ptr<item> first_item;
    std::weak_ptr<item> second_item;
};

// A new record whose parameters are the chunk's "PARN" children; other
// children are skipped.
template <class Record>
std::shared_ptr<Record> read_parameter_record(chunk_reader& reader, importer_context& context);
std::shared_ptr<rigid_body> read_rigid_body(chunk_reader& reader, importer_context& context);
std::shared_ptr<skeleton> read_skeleton(chunk_reader& reader, importer_context& context);
// One "PARN" per parameter, into the record's open chunk.
void write_parameter_record(iff_chunk_writer& writer, const parameter_record& record, exporter_context& context);

// A "PHYS" chunk: per "FREF" child the force of that number, an empty entry
// (kept in `forces`) while none was read under it.
std::shared_ptr<physics_scene> read_physics_scene(chunk_reader& reader,
                                                  std::map<std::uint32_t, std::shared_ptr<force>>& forces);

// A top-level "CNST" chunk: the item-collection block of the constrained
// items, resolved by the importer.
std::shared_ptr<constraint> read_constraint(chunk_reader& reader, importer_context& context);
void write_constraint(iff_chunk_writer& writer, const constraint& record, const exporter_context& context);

}  // namespace zel::scenestore
