#pragma once
// A value source of an N-component vector whose components each have a value
// source of their own ("VEB2" to "VEF4"), so that one component can be
// animated while the others stay constant. A new one is the zero vector.
#include <array>
#include <memory>

#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"

namespace zel::scenestore {

template <class T, int N>
class vector_value_source : public animatable_value_source<math::vector<T, N>> {
public:
    using vector_type = math::vector<T, N>;

    // A clone never shares a component source with the original.
    std::unique_ptr<animatable_value_source_base> clone() const override {
        auto copy = std::make_unique<vector_value_source>();
        for (int i = 0; i < N; ++i)
            copy->components_[i].set_source(std::shared_ptr<animatable_value_source_base>(components_[i].source()->clone()));
        return copy;
    }

    // One value-source record per component, in component order; a record
    // of another value type is refused before its payload is read.
    void read(chunk_reader& reader, importer_context& context) override {
        for (auto& component : components_)
            component.set_source(animatable_value_source_base::read_record(
                reader, context, &animatable_value<T>::check_compatible));
    }

    void write(iff_chunk_writer& writer, exporter_context& context) const override {
        for (const auto& component : components_)
            animatable_value_source_base::write_record(writer, component.source(), context);
    }

    bool is_constant() const override {
        for (const auto& component : components_)
            if (!component.source()->is_constant()) return false;
        return true;
    }

    // A constant vector becomes a constant source of its value at time 0.
    std::shared_ptr<animatable_value_source_base> simplified(
        const std::shared_ptr<animatable_value_source_base>& self) const override {
        if (!is_constant()) return self;
        return std::make_shared<constant_value_source<vector_type>>(value(0.0f));
    }

    vector_type value(float time) const override {
        vector_type v;
        for (int i = 0; i < N; ++i) v.components[i] = components_[i].value(time);
        return v;
    }

    animatable_value<T>& component(int i) { return components_[i]; }
    const animatable_value<T>& component(int i) const { return components_[i]; }

private:
    std::array<animatable_value<T>, N> components_;
};

}  // namespace zel::scenestore
