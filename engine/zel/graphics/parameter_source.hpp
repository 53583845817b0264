#pragma once
// Sources of parameter values: a constant set by code, or an animated value
// brought up to the scene time by update.
#include "engine/zel/graphics/parameter_events.hpp"
#include "engine/zel/observable.hpp"

namespace zel::graphics {

class parameter_source_base {
public:
    virtual ~parameter_source_base() = default;
    // Brings the value up to the scene time.
    virtual void update(float time) = 0;
    virtual bool is_constant() const = 0;
    // Told when the value the source reports changes; null when the source
    // never reports changes.
    virtual observable<parameter_constant_value_changed>* constant_value_changed() = 0;
};

template <class T>
class parameter_source : public parameter_source_base {
public:
    using value_type = T;
    virtual T value() const = 0;
    virtual T value(float time) = 0;
};

}  // namespace zel::graphics
