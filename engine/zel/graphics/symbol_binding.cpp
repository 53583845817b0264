#include "engine/zel/graphics/symbol_binding.hpp"

#include <algorithm>

namespace zel::graphics {

int compare_bindings(const symbol_binding& a, const symbol_binding& b) {
    if (a.index < b.index) return -1;
    return a.index > b.index ? 1 : 0;
}

void sort_bindings(symbol_binding* first, symbol_binding* last) {
    std::sort(first, last, [](const symbol_binding& a, const symbol_binding& b) { return compare_bindings(a, b) < 0; });
}

}  // namespace zel::graphics
