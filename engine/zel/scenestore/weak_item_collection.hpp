#pragma once
// A set of scene items held as a value: weak references in order, so the
// collection never keeps an item alive. An entry may be empty (item index 0
// in the file) and an item may appear more than once. Shared between its
// value source and every holder of its value.
#include <memory>
#include <vector>

#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

class weak_item_collection {
public:
    using container = std::vector<std::weak_ptr<item>>;

    void push_back(std::weak_ptr<item> entry) { entries_.push_back(std::move(entry)); }
    // Removes every entry; the importer clears a collection before filling it.
    void clear() { entries_.clear(); }

    container::const_iterator begin() const { return entries_.begin(); }
    container::const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::weak_ptr<item>& operator[](std::size_t i) const { return entries_[i]; }

private:
    container entries_;
};

std::shared_ptr<weak_item_collection> make_weak_item_collection();

// The item-collection block: the entry count, then per entry the index the
// context numbers its item with. An empty or expired entry is written as 0,
// the index that reads back as an empty entry; a living item without an
// index throws any_error "Item "<name>" has no index!".
void write_item_collection(const weak_item_collection& collection, iff_chunk_writer& writer,
                           const exporter_context& context);

}  // namespace zel::scenestore
