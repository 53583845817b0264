#include "sdk/vq_gfx_project/vq_gfx/binding_set_contents.hpp"

namespace vq_gfx {

binding_set_contents& binding_set_contents::set_texture(const vq_std::hashed_name& name, std::int32_t array_index,
                                                        texture_handle texture, const texture_view& view) {
    textures.push_back(texture_binding{binding_point(name, array_index), texture.value, view});
    return *this;
}

binding_set_contents& binding_set_contents::set_texture(const vq_std::hashed_name& name, texture_handle texture,
                                                        const texture_view& view) {
    return set_texture(name, 0, texture, view);
}

binding_set_contents& binding_set_contents::set_buffer(const vq_std::hashed_name& name, buffer_handle buffer,
                                                       const buffer_range& range) {
    buffers.push_back(buffer_binding{binding_point(name), buffer.value, range});
    return *this;
}

binding_set_contents& binding_set_contents::set_sampler(const vq_std::hashed_name& name, const sampler_desc& sampler) {
    samplers.push_back(sampler_binding{binding_point(name), sampler});
    return *this;
}

binding_set_contents& binding_set_contents::set_sampler_feedback(const vq_std::hashed_name& name,
                                                                 std::int32_t array_index, texture_handle texture,
                                                                 texture_handle feedback_texture) {
    sampler_feedback.push_back(
        sampler_feedback_binding{binding_point(name, array_index), texture.value, feedback_texture.value});
    return *this;
}

binding_set_contents& binding_set_contents::set_acceleration_structure(const vq_std::hashed_name& name,
                                                                       buffer_handle buffer) {
    acceleration_structures.push_back(acceleration_structure_binding{binding_point(name), buffer.value});
    return *this;
}

}  // namespace vq_gfx
