#pragma once
// Parameter nodes built in code for the particle settings tests: constant
// children, children animated by a function of the time, and text children.
#include <functional>
#include <memory>
#include <string>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering::testing {

// A source following a function of the time; never reports changes.
template <class T>
class function_source : public parameter_source<T> {
public:
    explicit function_source(std::function<T(float)> at) : at_(std::move(at)) {}
    void update(float time) override { current_ = at_(time); }
    bool is_constant() const override { return false; }
    observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    T value() const override { return current_; }
    T value(float time) override { return at_(time); }

private:
    std::function<T(float)> at_;
    T current_{};
};

class node_builder {
public:
    explicit node_builder(symbol_table& symbols) : symbols_(&symbols), node_(std::make_shared<parameter_node>()) {}

    template <class T>
    node_builder& constant(const char* name, T value) {
        node_->set_child(symbols_->get(name),
                         std::make_shared<parameter_node>(std::make_shared<basic_parameter_source<T>>(std::move(value))));
        return *this;
    }
    node_builder& text(const char* name, const std::string& value) { return constant<std::string>(name, value); }
    template <class T>
    node_builder& animated(const char* name, std::function<T(float)> at) {
        node_->set_child(symbols_->get(name),
                         std::make_shared<parameter_node>(std::make_shared<function_source<T>>(std::move(at))));
        return *this;
    }
    node_builder& child(const char* name, std::shared_ptr<parameter_node> node) {
        node_->set_child(symbols_->get(name), std::move(node));
        return *this;
    }
    // Takes the child out again; the node no longer has it.
    node_builder& without(const char* name) {
        auto children = node_->children();
        auto rebuilt = std::make_shared<parameter_node>();
        const symbol removed = symbols_->get(name);
        for (const auto& [key, value] : children)
            if (key != removed) rebuilt->set_child(key, value);
        node_ = rebuilt;
        return *this;
    }

    const std::shared_ptr<parameter_node>& node() const { return node_; }

private:
    symbol_table* symbols_;
    std::shared_ptr<parameter_node> node_;
};

// Every required setting, constant: enabled throughout, emission 100 and
// lifetime 2.
inline node_builder full_emitter(symbol_table& symbols) {
    node_builder b(symbols);
    b.text("albedo_opacity_texture", "textures/particles/smoke.dds")
        .text("opacity_animation_texture", "textures/particles/smoke_sheet.dds")
        .text("blend_mode", "1")
        .text("particle_mode", "1")
        .constant("is_enabled", true)
        .constant("min_size", 0.5f)
        .constant("max_size", 1.0f)
        .constant("min_lifetime", 2.0f)
        .constant("max_lifetime", 2.0f)
        .constant("min_emission", 100.0f)
        .constant("max_emission", 100.0f)
        .constant("warmup_time", 0.0f)
        .constant("world_velocity", math::vector<float, 3>{{0.0f, 1.0f, 0.0f}})
        .constant("local_velocity", math::vector<float, 3>{})
        .constant("random_velocity", math::vector<float, 3>{{0.1f, 0.1f, 0.1f}})
        .constant("angular_velocity", 10.0f)
        .constant("random_angular_velocity", 5.0f)
        .constant("min_initial_angle", 0.0f)
        .constant("max_initial_angle", 90.0f)
        .constant("one_shot", false)
        .constant("simulate_in_world", true)
        .constant("size_grow", 0.1f)
        .constant("force", math::vector<float, 3>{{0.0f, -9.8f, 0.0f}})
        .constant("random_force", math::vector<float, 3>{})
        .constant("damping", 0.2f)
        .constant("albedo", math::vector<float, 3>{{1.0f, 0.9f, 0.8f}})
        .constant("length_scale", 1.0f);
    return b;
}

}  // namespace zel::graphics::rendering::testing
