#pragma once
// What a missing key of an item's parameter tree means, settled once for
// every builder: a default behind a constant source, or parameter_not_found.
// Children are found by symbol index; callers intern their names once.
#include <memory>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

// The named child; a missing one throws parameter_not_found for the name.
inline std::shared_ptr<parameter_node> require_child(const parameter_node& node, const symbol& name,
                                                     symbol_table& symbols) {
    std::shared_ptr<parameter_node> child = node.find(name);
    if (!child) throw parameter_not_found(name, symbols);
    return child;
}

// A parameter following the named child, also when the child's source is
// replaced later. A missing child throws parameter_not_found for the name
// (read from `symbols`, the table that issued it). The source's value type
// is not tested: a source of another type leaves the parameter without one.
template <class T>
parameter<T> require_parameter(const parameter_node& node, const symbol& name, symbol_table& symbols) {
    parameter<T> bound;
    bound.bind(require_child(node, name, symbols));
    return bound;
}

// A parameter's value at the time through its source; T{} (0, false, the
// zero vector) while it has none, as an optional parameter that is absent.
template <class T>
T value_at(const parameter<T>& p, float time) {
    return p.source() ? p.source()->value(time) : T{};
}

// A parameter following the named child when it exists (also when the
// child's source is replaced later), else one bound to a new constant
// source holding the default. Never fails on a missing child.
template <class T>
parameter<T> get_parameter(const parameter_node& node, symbol name, T default_value) {
    if (const std::shared_ptr<parameter_node> child = node.find(name)) {
        parameter<T> bound;
        bound.bind(child);
        return bound;
    }
    return parameter<T>(std::make_shared<basic_parameter_source<T>>(std::move(default_value)));
}

// The named child's current value, read once; the default when the child
// is missing or holds no boolean source.
inline bool get_bool_or(const parameter_node& node, symbol name, bool default_value) {
    const std::shared_ptr<parameter_node> child = node.find(name);
    if (!child) return default_value;
    const auto source = std::dynamic_pointer_cast<parameter_source<bool>>(child->source());
    return source ? source->value() : default_value;
}

}  // namespace zel::graphics
