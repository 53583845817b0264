#pragma once
// What light tests build on: an item frame placed by a matrix, properties
// read from a written "zel_light_properties" node, and a shadow-casting
// light of a few cascades whose projections the test chooses, as the
// directional and frustum lights hand them to their light view.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/rendering/chained_transformation.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/light.hpp"
#include "engine/zel/graphics/rendering/light_properties.hpp"
#include "engine/zel/graphics/rendering/light_view.hpp"
#include "engine/zel/graphics/rendering/projection_matrix.hpp"
#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering::testing {

template <class T>
std::shared_ptr<basic_parameter_source<T>> constant_source(T value) {
    return std::make_shared<basic_parameter_source<T>>(std::move(value));
}

// A source whose value is a function of the time it was last brought to;
// counts its updates.
template <class T>
class animated_source final : public parameter_source<T> {
public:
    explicit animated_source(T (*at)(float)) : at_(at) {}
    void update(float time) override {
        time_ = time;
        ++updates;
    }
    bool is_constant() const override { return false; }
    observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    T value() const override { return at_(time_); }
    T value(float time) override { return at_(time); }

    int updates = 0;

private:
    T (*at_)(float);
    float time_ = 0.0f;
};

// An item frame at a fixed placement, evaluated at once.
inline std::unique_ptr<item_coordinate_frame> fixed_frame(const math::matrix4& placement,
                                                          const std::string& name = "root.light") {
    auto chain = std::make_shared<chained_transformation>(
        std::make_shared<test_transformation>(placement, 0.0f, false), nullptr);
    return std::make_unique<item_coordinate_frame>(name, chain, math::matrix4::identity());
}

// A "zel_light_properties" node with one constant child per entry.
class properties_writer {
public:
    explicit properties_writer(symbol_table& symbols) : symbols_(&symbols) {}

    template <class T>
    properties_writer& with(const char* name, T value) {
        node->set_child(symbols_->get(name), std::make_shared<parameter_node>(constant_source<T>(std::move(value))));
        return *this;
    }
    std::shared_ptr<light_properties> build() const { return std::make_shared<light_properties>(*symbols_, *node); }

    std::shared_ptr<parameter_node> node = std::make_shared<parameter_node>();

private:
    symbol_table* symbols_;
};

// An orthographic box from −extent to extent across, near to far deep.
inline std::shared_ptr<projection_matrix> orthographic(float extent, float near, float far, bool zero_to_one_depth) {
    auto p = make_orthographic_projection(parameter<float>(near), parameter<float>(far), parameter<float>(-extent),
                                          parameter<float>(extent), parameter<float>(-extent), parameter<float>(extent),
                                          zero_to_one_depth);
    p->update(0.0f);
    return p;
}

inline std::shared_ptr<projection_matrix> perspective(float angle, float near, float far, bool zero_to_one_depth) {
    auto p = make_perspective_projection(parameter<float>(near), parameter<float>(far), parameter<float>(angle),
                                         parameter<math::vector<int, 2>>(math::vector<int, 2>{{1, 1}}),
                                         zero_to_one_depth);
    p->update(0.0f);
    return p;
}

// A shadow-casting light with one projection per cascade; its properties
// give "csm_cascade_count" as the number of projections.
class shadow_light final : public light {
public:
    shadow_light(symbol_table& symbols, std::vector<std::shared_ptr<projection_matrix>> cascades,
                 const math::matrix4& placement = math::matrix4::identity())
        : frame_(fixed_frame(placement)),
          properties_(properties_writer(symbols).with("csm_cascade_count", static_cast<int>(cascades.size())).build()),
          cascades_(std::move(cascades)) {}

    void update(float) override {}
    void prepare_shadow_map(constant_buffer&, int, shadow_texture_collection&,
                            transmittance_texture_collection&) override {}
    void update_for_view(const view&, renderer_resources&) override {}
    void upload_constants(constant_buffer&) override {}
    bool is_enabled() const override { return true; }
    light_properties* properties() const override { return properties_.get(); }
    bool casts_shadow_map() const override { return true; }
    bool is_ever_shadowed() const override { return true; }
    bool casts_particle_shadows() const override { return false; }
    bool is_dynamic_gi() const override { return false; }
    bool is_directional() const override { return true; }
    bool is_frustum() const override { return false; }
    bool is_updated_globally() const override { return true; }
    void set_updated_globally(bool) override {}
    item_coordinate_frame* coordinate_frame() const override { return frame_.get(); }
    std::shared_ptr<projection_matrix> projection(int cascade) const override {
        return cascade >= 0 && cascade < static_cast<int>(cascades_.size()) ? cascades_[static_cast<std::size_t>(cascade)]
                                                                             : nullptr;
    }
    std::shared_ptr<light_view> view_for_shadow_map() const override { return nullptr; }
    rendering::shadow_texture* shadow_texture() const override { return nullptr; }
    bool is_unbounded() const override { return true; }
    bool needs_shadow_map_redraw() override { return true; }
    bool is_visible() const override { return true; }

    std::unique_ptr<item_coordinate_frame> frame_;
    std::shared_ptr<light_properties> properties_;
    std::vector<std::shared_ptr<projection_matrix>> cascades_;
};

}  // namespace zel::graphics::rendering::testing
