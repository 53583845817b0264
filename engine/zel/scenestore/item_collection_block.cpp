#include "engine/zel/scenestore/item_collection_block.hpp"

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::scenestore {

void read_item_collection(weak_item_collection& collection, chunk_reader& reader, importer_context& context) {
    if (!context.collection_requests)
        throw exceptions::any_error("Item collection read without an importer's collection requests");
    const std::uint32_t count = reader.read_uint32();
    if (count > reader.remaining() / 4) reader.fail_read_past_end();
    std::vector<std::uint32_t>& indices = (*context.collection_requests)[&collection];
    indices.assign(count, 0);
    for (std::uint32_t& index : indices) index = reader.read_uint32();
}

}  // namespace zel::scenestore
