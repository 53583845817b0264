#pragma once
// Item references by index. The item-collection block: a uint32 count n,
// then n uint32 item indices (0 is an empty entry); top-level "CNST" chunks
// and item-collection value sources hold one.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

// Records the block's indices as the collection's request in the context;
// the importer fills the collection once every item exists. A count that
// the chunk cannot hold fails with the chunk's read-past-end error before
// anything is sized by it.
void read_item_collection(weak_item_collection& collection, chunk_reader& reader, importer_context& context);
// As above, and the context's collection owners (when set) keep the
// collection alive until the importer resolves it.
void read_item_collection(const std::shared_ptr<weak_item_collection>& collection, chunk_reader& reader,
                          importer_context& context);

// An item reference (a joint names two at its start): the next child chunk
// is consumed; an "IREF" child holds the item's uint32 index, any other child
// (or none left) stands for index 0. The index is appended to `indices`.
void read_item_reference(chunk_reader& reader, std::vector<std::uint32_t>& indices);

}  // namespace zel::scenestore
