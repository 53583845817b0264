#include "engine/zel/scenestore/item_collection_value_source.hpp"

#include "engine/zel/scenestore/item_references.hpp"

namespace zel::scenestore {

std::unique_ptr<animatable_value_source_base> item_collection_value_source::clone() const {
    auto living = make_weak_item_collection();
    for (const auto& entry : *collection_)
        if (!entry.expired()) living->push_back(entry);
    return std::make_unique<item_collection_value_source>(std::move(living));
}

void item_collection_value_source::read(chunk_reader& reader, importer_context& context) {
    read_item_collection(collection_, reader, context);
}

void item_collection_value_source::write(iff_chunk_writer& writer, exporter_context& context) const {
    write_item_collection(*collection_, writer, context);
}

}  // namespace zel::scenestore
