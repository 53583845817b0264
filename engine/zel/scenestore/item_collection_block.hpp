#pragma once
// The item-collection block: a uint32 count n, then n uint32 item indices
// (0 is an empty entry). Top-level "CNST" chunks and item-collection value
// sources hold one.
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

// Records the block's indices as the collection's request in the context;
// the importer fills the collection once every item exists. A count that
// the chunk cannot hold fails with the chunk's read-past-end error before
// anything is sized by it.
void read_item_collection(weak_item_collection& collection, chunk_reader& reader, importer_context& context);

}  // namespace zel::scenestore
