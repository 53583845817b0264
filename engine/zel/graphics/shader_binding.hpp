#pragma once
// One resource a compiled shader binds: its name as the shader declares it,
// that name interned, and the registers it occupies.
#include <cstdint>
#include <string>

#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

struct shader_binding {
    std::string name;
    symbol name_symbol;
    std::int32_t bind_point = 0;  // the first register
    std::int32_t bind_count = 0;  // registers spanned
};

}  // namespace zel::graphics
