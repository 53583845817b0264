#pragma once
// Watches one named parameter of a parameter node and remembers whether its
// value changed since the owner last looked. Renderers keep one per value
// they derive GPU data from, so the derived data is rebuilt only on change.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

class parameter_value_observer_base {
public:
    virtual ~parameter_value_observer_base() = default;
    // Reads the parameter from the node at the time, or takes the default
    // without a node; a different value is stored and marks a change. A
    // missing child throws parameter_not_found.
    virtual void update(const parameter_node* node, float time) = 0;
    virtual void clear_changed() = 0;
    virtual bool changed() const = 0;
    virtual symbol name() const = 0;
};

// T is float, int, bool, math::vector<float, 3> or std::string. `factor`
// belongs to the owner, which initialises and reads it.
template <class T>
class parameter_value_observer : public parameter_value_observer_base {
public:
    // Starts with the value and the changed flag set.
    parameter_value_observer(symbol name, symbol_table& symbols, T value, T default_value, float factor = 1.0f)
        : factor(factor), name_(name), symbols_(&symbols), value_(std::move(value)),
          default_(std::move(default_value)) {}

    void update(const parameter_node* node, float time) override {
        T now = node ? node->value<T>(name_, time, *symbols_) : default_;
        if (differs(now, value_)) {
            value_ = std::move(now);
            changed_ = true;
        }
    }
    void clear_changed() override { changed_ = false; }
    bool changed() const override { return changed_; }
    symbol name() const override { return name_; }

    const T& value() const { return value_; }
    const T& default_value() const { return default_; }

    float factor;

private:
    // Ordered comparison for floats, so a NaN never counts as a change.
    static bool differs(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>)
            return a < b || b < a;
        else
            return !(a == b);
    }

    symbol name_;
    symbol_table* symbols_;
    T value_;
    T default_;
    bool changed_ = true;
};

}  // namespace zel::graphics
