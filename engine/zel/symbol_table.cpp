#include "engine/zel/symbol_table.hpp"

namespace zel {

symbol_table::symbol_table(const void* identity) : identity_(identity ? identity : this) { get_unlocked(""); }

symbol symbol_table::get(const char* name) {
    light_mutex::scoped_lock guard(lock_);
    return get_unlocked(name);
}

symbol symbol_table::get_unlocked(const char* name) { return get_unlocked(std::string_view(name ? name : "")); }

symbol symbol_table::get_unlocked(std::string_view name) {
    // Same answers as a walk over the list from index 0 (names are unique in
    // it), without the linear cost once tables hold thousands of names.
    if (auto it = index_.find(name); it != index_.end()) return symbol{it->second, identity_};
    names_.emplace_back(name);
    const std::uint64_t index = names_.size() - 1;
    index_.emplace(names_.back(), index);
    return symbol{index, identity_};
}

const std::string& symbol_table::name(symbol s) {
    light_mutex::scoped_lock guard(lock_);
    return names_.at(s.index);
}

std::size_t symbol_table::size() {
    light_mutex::scoped_lock guard(lock_);
    return names_.size();
}

}  // namespace zel
