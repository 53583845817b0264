#include "engine/zel/dx/state_objects.hpp"

namespace zel::graphics {

std::unique_ptr<rasterizer_state> make_rasterizer_state(device& device, std::int32_t fill_mode, std::int32_t cull_mode,
                                                        std::int32_t depth_clip_off, float slope_scaled_depth_bias) {
    rasterizer_desc desc;
    desc.fill_mode = fill_mode;
    desc.cull_mode = cull_mode;
    desc.slope_scaled_depth_bias = slope_scaled_depth_bias;
    desc.depth_clip_off = depth_clip_off;
    desc.reserved = 1;
    return std::make_unique<rasterizer_state>(device, desc);
}

std::unique_ptr<depth_stencil_state> make_depth_stencil_state(device& device, std::int32_t depth_off,
                                                              std::int32_t depth_write_off, std::int32_t comparison) {
    constexpr std::int32_t keep = 1, always = 8;
    depth_stencil_desc desc;
    desc.depth_off = depth_off;
    desc.depth_write_off = depth_write_off;
    desc.depth_function = comparison;
    desc.stencil_off = 1;
    desc.stencil_read_mask = 0xff;
    desc.stencil_write_mask = 0xff;
    desc.front_face = {keep, keep, keep, always};
    desc.back_face = desc.front_face;
    return std::make_unique<depth_stencil_state>(device, desc);
}

std::unique_ptr<blend_state> make_blend_state(device& device, const blend_desc& desc) {
    return std::make_unique<blend_state>(device, desc);
}

}  // namespace zel::graphics
