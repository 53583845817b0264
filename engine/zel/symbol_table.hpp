#pragma once
// Interned names as dense indices, so names compare as integers. The empty
// name is always index 0. Worker threads intern while scenes load, so every
// access goes through the table's lock.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/zel/light_mutex.hpp"

namespace zel {

struct symbol {
    std::uint64_t index = 0;
    const void* table = nullptr;  // identity of the issuing table

    friend bool operator==(const symbol& a, const symbol& b) { return a.index == b.index; }
    friend bool operator!=(const symbol& a, const symbol& b) { return a.index != b.index; }
    friend bool operator<(const symbol& a, const symbol& b) { return a.index < b.index; }
};

class symbol_table {
public:
    // `identity` is stored in every symbol issued (the owner's holder cell);
    // the table itself when none is given.
    explicit symbol_table(const void* identity = nullptr);
    symbol_table(const symbol_table&) = delete;
    symbol_table& operator=(const symbol_table&) = delete;

    symbol get(const char* name);
    // For callers that already hold lock().
    symbol get_unlocked(const char* name);
    symbol get_unlocked(std::string_view name);
    // The interned text; the reference stays valid while names are added.
    const std::string& name(symbol s);
    std::size_t size();

    light_mutex& lock() { return lock_; }

private:
    light_mutex lock_;
    std::deque<std::string> names_;  // stable addresses, so name() can hand out references
    std::unordered_map<std::string_view, std::uint64_t> index_;
    const void* identity_;
};

}  // namespace zel
