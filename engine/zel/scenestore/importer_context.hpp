#pragma once
// What every scene-store record reader and writer is handed, and passes on
// unchanged to the records nested in it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/iff_chunk_reader.hpp"

namespace zel {
class progress_report;
}

namespace zel::scenestore {

class material_table;
class weak_item_collection;
class force;
class item;
class import_budget;

using chunk_reader = iff_chunk_reader<unsigned int>;

struct importer_context {
    // The scene's materials as read so far; geometry records look indices
    // up at once.
    material_table* materials = nullptr;
    // Item indices of each collection read, resolved once every item exists.
    std::map<weak_item_collection*, std::vector<std::uint32_t>>* collection_requests = nullptr;
    // Keeps each requested collection alive until it is resolved, so a
    // record dropped while reading (a duplicate parameter, a replaced
    // source) cannot leave a dangling request; null when nobody resolves.
    std::vector<std::shared_ptr<weak_item_collection>>* collection_owners = nullptr;
    // The scene's forces by number, from 0.
    std::map<std::uint32_t, std::shared_ptr<force>>* forces = nullptr;
    // Advanced by the readers that report progress; may be null.
    progress_report* progress = nullptr;
    // What the import may still create, shared with nested model imports;
    // null for no limit (a record read on its own).
    import_budget* budget = nullptr;
};

struct exporter_context {
    // The table whose indices material references are written as.
    const material_table* materials = nullptr;
    // The index each item is written as, for item references.
    std::map<const item*, std::uint32_t> item_indices;
};

}  // namespace zel::scenestore
