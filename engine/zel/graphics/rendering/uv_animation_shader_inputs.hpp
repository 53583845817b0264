#pragma once
// The flip-book animation's texture-coordinate scale and offset as shader
// constants, recomputed by update.
#include <memory>
#include <string>

#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"
#include "engine/zel/graphics/rendering/uv_animation_parameters.hpp"

namespace zel::graphics::rendering {

class uv_animation_shader_inputs {
public:
    using vector2 = math::vector<float, 2>;

    uv_animation_shader_inputs(symbol_table& symbols, const std::shared_ptr<parameter_node>& node,
                               const std::string& material_name = {});
    uv_animation_shader_inputs(const uv_animation_shader_inputs&) = delete;
    uv_animation_shader_inputs& operator=(const uv_animation_shader_inputs&) = delete;

    // A time earlier than the previous one (or NaN) restarts the animation.
    // Without an animation the constants become (1, 1) and (0, 0). Both are
    // zero until the first update.
    void update(float time);

    const shader_input_updater_table& updaters() const { return table_; }
    const uv_animation_parameters& animation() const { return *animation_; }

private:
    std::shared_ptr<uv_animation_parameters> animation_;
    basic_shader_constant_updater<vector2> uv_scale_;
    basic_shader_constant_updater<vector2> uv_offset_;
    shader_input_updater_table table_;
    float last_time_ = 0.0f;
};

}  // namespace zel::graphics::rendering
