#pragma once
// Interned names of the Direct3D 11 programs (shader constants, parameters,
// textures, samplers, semantics). A symbol counts as a use of its name while
// it lives; a name nobody uses any more gives its slot to the next new name,
// so long runs that make and drop names keep the table small. Symbols of one
// table compare by index. The empty name is index 0 and is never released.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zel::inline d3d11 {

class symbol_table;

class symbol {
public:
    // The empty name, bound to no table.
    symbol() = default;
    symbol(const symbol& other);
    symbol& operator=(const symbol& other);
    ~symbol();

    std::uint64_t index() const { return index_; }
    const symbol_table* table() const { return table_; }
    // A copy of the interned text, read under the table's lock.
    std::string name() const;

    friend bool operator==(const symbol& a, const symbol& b) { return a.index_ == b.index_; }
    friend bool operator!=(const symbol& a, const symbol& b) { return a.index_ != b.index_; }
    friend bool operator<(const symbol& a, const symbol& b) { return a.index_ < b.index_; }

private:
    friend class symbol_table;
    // Takes over a use the table has already counted.
    symbol(std::uint64_t index, symbol_table* table) : index_(index), table_(table) {}

    std::uint64_t index_ = 0;
    symbol_table* table_ = nullptr;
};

// Shared by reference; every symbol must be gone before its table is.
// Usable from any thread: interning, use counts and names go through the
// table's lock.
class symbol_table {
public:
    // Throws any_error "light_mutex construction failed" when its lock
    // cannot be made.
    symbol_table();
    ~symbol_table();
    symbol_table(const symbol_table&) = delete;
    symbol_table& operator=(const symbol_table&) = delete;

    // The symbol of the name, adding the name when absent: into the first
    // slot nobody uses, else at the end. A null C string is the empty name.
    symbol get(const char* name);
    symbol get(const std::string& name);

    // Slots in the table, free ones included.
    std::size_t size() const;
    // Live symbols of the slot (1 for the empty name when none lives).
    std::uint64_t use_count(std::uint64_t index) const;

private:
    friend class symbol;
    struct record;

    symbol intern(const char* name, std::size_t length);
    void add_use(std::uint64_t index);
    void drop_use(std::uint64_t index);
    std::string name_of(std::uint64_t index) const;

    std::unique_ptr<record> record_;
};

}  // namespace zel::d3d11
