#include "engine_d3d11/core/symbol_table.hpp"

#include <cstring>
#include <vector>

#include "engine/zel/light_mutex.hpp"

namespace zel::inline d3d11 {

struct symbol_table::record {
    struct entry {
        std::string name;
        std::uint64_t uses = 0;
    };

    record() { entries.push_back({std::string(), 1}); }

    std::vector<entry> entries;
    mutable light_mutex lock;
};

symbol_table::symbol_table() : record_(std::make_unique<record>()) {}

symbol_table::~symbol_table() = default;

symbol symbol_table::get(const char* name) { return intern(name ? name : "", name ? std::strlen(name) : 0); }

symbol symbol_table::get(const std::string& name) { return intern(name.data(), name.size()); }

symbol symbol_table::intern(const char* name, std::size_t length) {
    light_mutex::scoped_lock guard(record_->lock);
    auto& entries = record_->entries;
    std::size_t free_slot = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (e.name.size() == length && std::memcmp(e.name.data(), name, length) == 0) {
            ++entries[i].uses;
            return symbol(i, this);
        }
        if (e.uses == 0 && free_slot == entries.size()) free_slot = i;
    }
    // A released slot keeps its name until another name takes it, so the
    // walk above revives it for that same name.
    if (free_slot < entries.size()) {
        entries[free_slot].name.assign(name, length);
        entries[free_slot].uses = 1;
    } else {
        entries.push_back({std::string(name, length), 1});
    }
    return symbol(free_slot, this);
}

void symbol_table::add_use(std::uint64_t index) {
    light_mutex::scoped_lock guard(record_->lock);
    ++record_->entries[index].uses;
}

void symbol_table::drop_use(std::uint64_t index) {
    light_mutex::scoped_lock guard(record_->lock);
    --record_->entries[index].uses;
}

std::string symbol_table::name_of(std::uint64_t index) const {
    light_mutex::scoped_lock guard(record_->lock);
    return record_->entries[index].name;
}

std::size_t symbol_table::size() const {
    light_mutex::scoped_lock guard(record_->lock);
    return record_->entries.size();
}

std::uint64_t symbol_table::use_count(std::uint64_t index) const {
    light_mutex::scoped_lock guard(record_->lock);
    return record_->entries.at(index).uses;
}

symbol::symbol(const symbol& other) : index_(other.index_), table_(other.table_) {
    if (table_) table_->add_use(index_);
}

symbol& symbol::operator=(const symbol& other) {
    if (this == &other) return *this;
    // Count the new use first: dropping the old one could free a slot that
    // `other` names when both are the same name.
    if (other.table_) other.table_->add_use(other.index_);
    if (table_) table_->drop_use(index_);
    index_ = other.index_;
    table_ = other.table_;
    return *this;
}

symbol::~symbol() {
    if (table_) table_->drop_use(index_);
}

std::string symbol::name() const { return table_ ? table_->name_of(index_) : std::string(); }

}  // namespace zel::d3d11
