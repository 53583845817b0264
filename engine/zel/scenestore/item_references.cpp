#include "engine/zel/scenestore/item_references.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"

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

void read_item_collection(const std::shared_ptr<weak_item_collection>& collection, chunk_reader& reader,
                          importer_context& context) {
    read_item_collection(*collection, reader, context);
    if (context.collection_owners) context.collection_owners->push_back(collection);
}

void read_item_reference(chunk_reader& reader, std::vector<std::uint32_t>& indices) {
    if (!reader.has_more()) {
        indices.push_back(0);
        return;
    }
    chunk_reader child(reader);
    indices.push_back(child.id() == iff_chunk_id("IREF") ? child.read_uint32() : 0);
}

}  // namespace zel::scenestore
