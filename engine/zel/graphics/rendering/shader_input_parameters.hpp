#pragma once
// What the material shader inputs share: binding parameters to the children
// of the material's parameter node by name, and the inline table naming
// each input's constant updaters by constant name.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

#include "engine/zel/graphics/fixed_table.hpp"
#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

// The updaters of one input object by constant name, sorted by symbol
// index; filled once by the object's constructor.
class shader_input_updater_table {
public:
    static constexpr std::size_t capacity = 64;
    using entry = shader_constant_table::entry;

    shader_input_updater_table() = default;
    shader_input_updater_table(symbol_table& symbols,
                               std::initializer_list<std::pair<const char*, shader_constant_updater*>> updaters);

    // Null when the table has no updater of that name.
    shader_constant_updater* find(symbol name) const;

    std::span<const entry> entries() const { return {entries_.begin(), entries_.size()}; }
    std::size_t size() const { return entries_.size(); }

private:
    fixed_table<entry, capacity> entries_;
};

// The node's child of the name. A missing child throws parameter_not_found
// for it.
std::shared_ptr<parameter_node> required_child(parameter_node& node, symbol_table& symbols, const char* name);

// Binds the parameter to the node's child of the name. A missing child
// throws parameter_not_found; a child without a value of T throws
// graphics_error naming it, since the shader inputs need a value to write.
template <class T>
void bind_required(parameter<T>& p, parameter_node& node, symbol_table& symbols, const char* name);

extern template void bind_required(parameter<int>&, parameter_node&, symbol_table&, const char*);
extern template void bind_required(parameter<bool>&, parameter_node&, symbol_table&, const char*);
extern template void bind_required(parameter<float>&, parameter_node&, symbol_table&, const char*);
extern template void bind_required(parameter<math::vector<float, 2>>&, parameter_node&, symbol_table&, const char*);
extern template void bind_required(parameter<math::vector<float, 3>>&, parameter_node&, symbol_table&, const char*);

// Makes `target` use the source of `from` (parameters cannot be assigned:
// each keeps its own observers).
template <class T>
void take_source(parameter<T>& target, const parameter<T>& from) {
    target.set_typed_source(from.source());
}

}  // namespace zel::graphics::rendering
