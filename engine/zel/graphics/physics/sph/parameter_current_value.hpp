#pragma once
// A parameter's current value through its source; T{} while it has none.
// The per-frame constant blocks read the values the fluid system advanced
// to the frame time.
#include "engine/zel/graphics/parameter.hpp"

namespace zel::graphics::physics::sph {

template <class T>
T current_value(const parameter<T>& p) {
    return p.source() ? p.source()->value() : T{};
}

}  // namespace zel::graphics::physics::sph
