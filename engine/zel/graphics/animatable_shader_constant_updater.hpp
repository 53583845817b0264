#pragma once
// Constant updaters whose value follows the scene time: the owner advances
// them once per frame before the constant block is written.
#include "engine/zel/graphics/shader_constant_updater.hpp"

namespace zel::graphics {

class animatable_shader_constant_updater : public shader_constant_updater {
public:
    // Brings the value up to the scene time.
    virtual void update(float time) = 0;
};

}  // namespace zel::graphics
