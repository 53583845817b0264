#pragma once
// A shader input or output semantic as the engine matches it: the interned
// name, the interned name with its index appended (TEXCOORD3), so shaders and
// vertex data meet by comparing one symbol, and whether the name is a
// system value that no vertex stream feeds.
#include <cstdint>

#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

struct semantic {
    semantic() = default;
    // Interns the indexed name in `symbols`, which issued `name`.
    semantic(symbol_table& symbols, symbol name, std::int32_t index);

    symbol name;
    symbol indexed_name;
    std::int32_t index = 0;
    bool system_value = false;
};

// The "sv_" prefix in the three spellings shader authors use.
bool is_system_value_name(const char* name);

}  // namespace zel::graphics
