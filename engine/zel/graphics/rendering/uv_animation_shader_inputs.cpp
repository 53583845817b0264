#include "engine/zel/graphics/rendering/uv_animation_shader_inputs.hpp"

namespace zel::graphics::rendering {

uv_animation_shader_inputs::uv_animation_shader_inputs(symbol_table& symbols,
                                                       const std::shared_ptr<parameter_node>& node,
                                                       const std::string& material_name)
    : animation_(std::make_shared<uv_animation_parameters>(symbols, node, material_name)),
      table_(symbols, {{"UVScale", &uv_scale_}, {"UVOffset", &uv_offset_}}) {}

void uv_animation_shader_inputs::update(float time) {
    if (animation_->enabled()) {
        if (!(time >= last_time_)) animation_->reset();
        animation_->update(time);
        uv_scale_.set(animation_->uv_scale());
        uv_offset_.set(animation_->uv_offset());
    } else {
        uv_scale_.set(vector2{{1.0f, 1.0f}});
        uv_offset_.set(vector2{{0.0f, 0.0f}});
    }
    last_time_ = time;
}

}  // namespace zel::graphics::rendering
