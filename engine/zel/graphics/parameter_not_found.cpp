#include "engine/zel/graphics/parameter_not_found.hpp"

namespace zel::graphics {

parameter_not_found::parameter_not_found(symbol name, symbol_table& table)
    : parameter_not_found(std::string(table.name(name))) {}

parameter_not_found::parameter_not_found(const std::string& name) {
    set_message("Parameter \"" + name + "\" not found.");
}

}  // namespace zel::graphics
