#pragma once
// What the process knows about one of its modules (the program or a shared
// library): its name, where it is loaded, and the symbol covering an address.
#include <cstdint>
#include <string>

namespace zel::runtime_info {

struct symbol_info {
    std::uint64_t start = 0;
    std::uint64_t end = 0;  // one past the symbol
    std::string name;       // empty when no symbol is known
};

class module_info {
public:
    virtual ~module_info() = default;
    virtual symbol_info symbol_at(std::uint64_t address) const = 0;
    // The module file's stem.
    virtual std::string name() const = 0;
    virtual std::uint64_t base_address() const = 0;
    // The load address plus the image size.
    virtual std::uint64_t end_address() const = 0;
};

}  // namespace zel::runtime_info
