#pragma once
// Constant updaters over parameters: the constant is the current value of
// one parameter (or of four, one per array element), read from the
// parameter's source when the block is written, so a constant follows both
// animation and a source replaced in the parameter tree.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/zel/graphics/animatable_shader_constant_updater.hpp"
#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter.hpp"

namespace zel::graphics {

class parameter_shader_constant_updater_base : public animatable_shader_constant_updater {
public:
    // The parameter takes the source; values and the dirty flag stay.
    virtual void set_source(const std::shared_ptr<parameter_source_base>& source) = 0;
};

namespace detail {

// The parameter's current value; a parameter without a source (material
// inputs always bind one) reads as zero rather than failing mid-frame.
template <class T>
T current_value(const parameter<T>& p) {
    const auto& source = p.source();
    return source ? source->value() : T{};
}

template <class T>
bool constant_source(const parameter<T>& p) {
    const auto& source = p.source();
    return !source || source->is_constant();
}

}  // namespace detail

template <class T>
class parameter_shader_constant_updater final : public parameter_shader_constant_updater_base {
public:
    static_assert(std::is_trivially_copyable_v<T>);

    explicit parameter_shader_constant_updater(const parameter<T>& p) : parameter_(p) {}
    parameter_shader_constant_updater(const parameter_shader_constant_updater&) = delete;
    parameter_shader_constant_updater& operator=(const parameter_shader_constant_updater&) = delete;

    bool is_static() const override { return detail::constant_source(parameter_); }
    bool is_dirty() const override { return dirty_; }

    // Only the value's own bytes: the rest of its register may hold the
    // next constant.
    std::int32_t write(constant_writer& writer) override {
        dirty_ = false;
        return detail::write_value_bytes(writer, detail::current_value(parameter_));
    }

    // An animated source is dirty at every new time; a NaN time is taken as
    // unchanged. Constant sources are advanced too, but never make it dirty.
    void update(float time) override {
        if (!detail::constant_source(parameter_) && (time < last_time_ || last_time_ < time)) dirty_ = true;
        last_time_ = time;
        parameter_.update(time);
    }

    void set_source(const std::shared_ptr<parameter_source_base>& source) override { parameter_.set_source(source); }

    const parameter<T>& param() const { return parameter_; }

private:
    parameter<T> parameter_;
    float last_time_ = 0.0f;
    bool dirty_ = true;
};

}  // namespace zel::graphics
