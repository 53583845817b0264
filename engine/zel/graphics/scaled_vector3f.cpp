#include "engine/zel/graphics/scaled_vector3f.hpp"

namespace zel::graphics {
namespace {

template <class T>
T value_at(const parameter<T>& p, float time) {
    const auto& source = p.source();
    return source ? source->value(time) : T{};
}

template <class T>
bool is_constant_parameter(const parameter<T>& p) {
    const auto& source = p.source();
    return !source || source->is_constant();
}

}  // namespace

scaled_vector3f::scaled_vector3f(const parameter<vector3>& colour, const parameter<float>& scale)
    : colour_(colour), scale_(scale) {
    compute(0.0f);
    // Animated inputs are read at every computation; only constant ones
    // need telling when they change.
    if (is_constant()) {
        colour_observation_.observe(this, &colour_.changed_observable());
        scale_observation_.observe(this, &scale_.changed_observable());
    }
}

scaled_vector3f::~scaled_vector3f() = default;

void scaled_vector3f::notify(const parameter_changed&) {
    if (is_constant()) compute(0.0f);
}

const scaled_vector3f::vector3& scaled_vector3f::compute(float time) {
    const float s = value_at(scale_, time);
    const vector3 c = value_at(colour_, time);
    value_ = vector3{{s * c[0], s * c[1], s * c[2]}};
    return value_;
}

bool scaled_vector3f::is_constant() const { return is_constant_parameter(colour_) && is_constant_parameter(scale_); }

}  // namespace zel::graphics
