#pragma once
// A parameter source over a scene-store value source: how scene values reach
// the renderer's parameter tree. A constant scene value is evaluated once,
// when the source is made; an animated one is evaluated at the scene time
// each update and changes silently, since its users read it every frame.
#include <limits>
#include <memory>

#include "engine/zel/graphics/parameter_source.hpp"
#include "engine/zel/observable.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"

namespace zel::graphics::rendering {

template <class T>
class scenestore_parameter_source : public parameter_source<T>,
                                    public observable<parameter_constant_value_changed> {
public:
    // `source` must be a value source of T (of double for a float source);
    // anything else throws incompatible_value_exception.
    explicit scenestore_parameter_source(const std::shared_ptr<scenestore::animatable_value_source_base>& source) {
        scene_value_.set_source(source);
        constant_ = source->is_constant();
        if (constant_) current_value_ = scene_value_.value(0.0f);
    }

    void update(float time) override {
        if (constant_) return;
        time_ = time;
        T now = scene_value_.value(time);
        const bool differs = !(now == current_value_);
        current_value_ = std::move(now);
        if (differs && is_constant()) changed_.notify(parameter_constant_value_changed{});
    }

    bool is_constant() const override { return scene_value_.source()->is_constant(); }
    observable<parameter_constant_value_changed>* constant_value_changed() override { return this; }

    // The value of the last update (of time 0 for a constant scene value).
    T value() const override { return current_value_; }

    // The value at any time, without moving the stored value or its time;
    // observers are told when it differs from the stored value.
    T value(float time) override {
        if (constant_ || time == time_) return current_value_;
        T at = scene_value_.value(time);
        if (!(at == current_value_)) changed_.notify(parameter_constant_value_changed{});
        return at;
    }

    // The scene time of the last evaluation; the lowest finite float before
    // the first.
    float time() const { return time_; }

    void add_observer(observer<parameter_constant_value_changed>* o) override { changed_.add_observer(o); }
    void remove_observer(observer<parameter_constant_value_changed>* o) override { changed_.remove_observer(o); }
    void notify(const parameter_constant_value_changed& e) override { changed_.notify(e); }

private:
    scenestore::animatable_value<T> scene_value_;
    T current_value_{};
    float time_ = std::numeric_limits<float>::lowest();
    bool constant_ = false;
    basic_observable<parameter_constant_value_changed> changed_;
};

// The parameter source of a scene-store value source: a scene-store source
// of the value's type (float also from double), a constant text listing the
// living items of an item collection ("a,b"), nothing for no source. Any
// other kind throws graphics_error "Unknown scenestore::animatable_value_source".
std::shared_ptr<parameter_source_base> make_scenestore_parameter_source(
    const std::shared_ptr<scenestore::animatable_value_source_base>& source);

}  // namespace zel::graphics::rendering
