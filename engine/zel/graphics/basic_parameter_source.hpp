#pragma once
// A constant parameter source holding a value set by code; it tells its
// observers when the value is set to something different.
#include <utility>

#include "engine/zel/graphics/parameter_source.hpp"

namespace zel::graphics {

template <class T>
class basic_parameter_source : public parameter_source<T>, public observable<parameter_constant_value_changed> {
public:
    basic_parameter_source() = default;
    explicit basic_parameter_source(T value) : current_value_(std::move(value)) {}

    void update(float) override {}
    bool is_constant() const override { return true; }
    observable<parameter_constant_value_changed>* constant_value_changed() override { return this; }
    T value() const override { return current_value_; }
    T value(float) override { return current_value_; }

    void set_value(T value) {
        const bool differs = !(value == current_value_);
        current_value_ = std::move(value);
        if (differs) changed_.notify(parameter_constant_value_changed{});
    }

    void add_observer(observer<parameter_constant_value_changed>* o) override { changed_.add_observer(o); }
    void remove_observer(observer<parameter_constant_value_changed>* o) override { changed_.remove_observer(o); }
    void notify(const parameter_constant_value_changed& e) override { changed_.notify(e); }

private:
    T current_value_{};
    basic_observable<parameter_constant_value_changed> changed_;
};

}  // namespace zel::graphics
