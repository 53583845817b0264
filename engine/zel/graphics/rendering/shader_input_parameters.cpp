#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"

#include <algorithm>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::rendering {

shader_input_updater_table::shader_input_updater_table(
    symbol_table& symbols, std::initializer_list<std::pair<const char*, shader_constant_updater*>> updaters) {
    for (const auto& [name, updater] : updaters) entries_.push_back(entry{symbols.get(name), updater});
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const entry& a, const entry& b) { return a.name.index < b.name.index; });
}

shader_constant_updater* shader_input_updater_table::find(symbol name) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const entry& e, const symbol& s) { return e.name.index < s.index; });
    return it != entries_.end() && it->name.index == name.index ? it->updater : nullptr;
}

std::shared_ptr<parameter_node> required_child(parameter_node& node, symbol_table& symbols, const char* name) {
    const symbol s = symbols.get(name);
    std::shared_ptr<parameter_node> child = node.find(s);
    if (!child) throw parameter_not_found(s, symbols);
    return child;
}

template <class T>
void bind_required(parameter<T>& p, parameter_node& node, symbol_table& symbols, const char* name) {
    const std::shared_ptr<parameter_node> child = required_child(node, symbols, name);
    p.bind(child);
    if (!p.source())
        throw graphics_error("Parameter \"" + std::string(name) + "\" has no value of the type asked for.");
}

template void bind_required(parameter<int>&, parameter_node&, symbol_table&, const char*);
template void bind_required(parameter<bool>&, parameter_node&, symbol_table&, const char*);
template void bind_required(parameter<float>&, parameter_node&, symbol_table&, const char*);
template void bind_required(parameter<math::vector<float, 2>>&, parameter_node&, symbol_table&, const char*);
template void bind_required(parameter<math::vector<float, 3>>&, parameter_node&, symbol_table&, const char*);

}  // namespace zel::graphics::rendering
