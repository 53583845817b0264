#pragma once
// A parameter whose value is a set of scene items ("ICOL"). Its payload is
// an item-collection block; the importer fills the collection once every
// item is read. The value is the same collection object at every time, so
// every holder sees the same items; clone makes an independent one.
#include <memory>

#include "engine/zel/scenestore/animatable_value_source.hpp"
#include "engine/zel/scenestore/weak_item_collection.hpp"

namespace zel::scenestore {

class item_collection_value_source : public animatable_value_source<std::shared_ptr<weak_item_collection>> {
public:
    item_collection_value_source() = default;
    explicit item_collection_value_source(std::shared_ptr<weak_item_collection> collection)
        : collection_(std::move(collection)) {}

    // A new collection of the entries whose items still exist, in order.
    std::unique_ptr<animatable_value_source_base> clone() const override;
    // Records the block's indices in the context's collection requests.
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    bool is_constant() const override { return true; }
    std::shared_ptr<weak_item_collection> value(float) const override { return collection_; }

private:
    std::shared_ptr<weak_item_collection> collection_ = make_weak_item_collection();
};

}  // namespace zel::scenestore
