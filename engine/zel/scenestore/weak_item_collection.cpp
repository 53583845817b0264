#include "engine/zel/scenestore/weak_item_collection.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/scenestore/item.hpp"

namespace zel::scenestore {

std::shared_ptr<weak_item_collection> make_weak_item_collection() { return std::make_shared<weak_item_collection>(); }

void write_item_collection(const weak_item_collection& collection, iff_chunk_writer& writer,
                           const exporter_context& context) {
    // Every index is looked up before the first byte, so a refused
    // collection leaves no partial block behind.
    std::vector<std::uint32_t> indices;
    indices.reserve(collection.size());
    for (const auto& entry : collection) {
        const std::shared_ptr<item> referenced = entry.lock();
        if (!referenced) {
            indices.push_back(0);
            continue;
        }
        const auto found = context.item_indices.find(referenced.get());
        if (found == context.item_indices.end())
            throw exceptions::any_error("Item \"" + referenced->name() + "\" has no index!");
        indices.push_back(found->second);
    }
    writer.write_uint32(static_cast<std::uint32_t>(indices.size()));
    for (std::uint32_t index : indices) writer.write_uint32(index);
}

}  // namespace zel::scenestore
