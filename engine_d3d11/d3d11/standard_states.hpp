#pragma once
// The forty rasterizer, depth-stencil and blend states the passes use,
// created once per device. The five marked "10_0 and up" below stay empty
// on lower feature levels.
#include <boost/shared_ptr.hpp>

#include "engine_d3d11/d3d11/state_objects.hpp"

namespace zel::inline d3d11 {

class device_resources;

class standard_states {
public:
    // A failing creation throws; the states already made are released.
    explicit standard_states(const device_resources& resources);

    boost::shared_ptr<rasterizer_state> rasterizer_cull_back() const { return m_rasterizer_cull_back; }
    boost::shared_ptr<rasterizer_state> rasterizer_cull_back_scissor() const { return m_rasterizer_cull_back_scissor; }
    boost::shared_ptr<rasterizer_state> rasterizer_cull_back_no_depth_clip() const { return m_rasterizer_cull_back_no_depth_clip; }  // 10_0 and up
    boost::shared_ptr<rasterizer_state> rasterizer_cull_front() const { return m_rasterizer_cull_front; }
    boost::shared_ptr<rasterizer_state> rasterizer_cull_front_scissor() const { return m_rasterizer_cull_front_scissor; }
    boost::shared_ptr<rasterizer_state> rasterizer_cull_front_no_depth_clip() const { return m_rasterizer_cull_front_no_depth_clip; }  // 10_0 and up
    boost::shared_ptr<rasterizer_state> rasterizer_cull_none() const { return m_rasterizer_cull_none; }
    boost::shared_ptr<rasterizer_state> rasterizer_cull_none_scissor() const { return m_rasterizer_cull_none_scissor; }
    boost::shared_ptr<rasterizer_state> rasterizer_wireframe() const { return m_rasterizer_wireframe; }
    boost::shared_ptr<rasterizer_state> rasterizer_wireframe_no_depth_clip() const { return m_rasterizer_wireframe_no_depth_clip; }  // 10_0 and up
    boost::shared_ptr<rasterizer_state> rasterizer_cull_none_no_depth_clip() const { return m_rasterizer_cull_none_no_depth_clip; }  // 10_0 and up
    boost::shared_ptr<depth_stencil_state> depth_disabled() const { return m_depth_disabled; }
    boost::shared_ptr<depth_stencil_state> depth_always() const { return m_depth_always; }
    boost::shared_ptr<depth_stencil_state> depth_read_only() const { return m_depth_read_only; }
    boost::shared_ptr<depth_stencil_state> depth_less_equal() const { return m_depth_less_equal; }
    boost::shared_ptr<depth_stencil_state> depth_equal_read_only() const { return m_depth_equal_read_only; }
    boost::shared_ptr<depth_stencil_state> depth_greater_read_only() const { return m_depth_greater_read_only; }
    boost::shared_ptr<depth_stencil_state> depth_default() const { return m_depth_default; }
    boost::shared_ptr<depth_stencil_state> stencil_equal_front() const { return m_stencil_equal_front; }
    boost::shared_ptr<depth_stencil_state> depth_less_equal_stencil_replace() const { return m_depth_less_equal_stencil_replace; }
    boost::shared_ptr<depth_stencil_state> depth_less_equal_stencil_increment() const { return m_depth_less_equal_stencil_increment; }
    boost::shared_ptr<depth_stencil_state> depth_read_only_stencil_increment() const { return m_depth_read_only_stencil_increment; }
    boost::shared_ptr<depth_stencil_state> stencil_equal() const { return m_stencil_equal; }
    boost::shared_ptr<depth_stencil_state> stencil_not_equal() const { return m_stencil_not_equal; }
    boost::shared_ptr<depth_stencil_state> stencil_greater() const { return m_stencil_greater; }
    boost::shared_ptr<depth_stencil_state> stencil_less() const { return m_stencil_less; }
    boost::shared_ptr<blend_state> blend_default() const { return m_blend_default; }
    boost::shared_ptr<blend_state> blend_opaque() const { return m_blend_opaque; }
    boost::shared_ptr<blend_state> blend_alpha_to_coverage() const { return m_blend_alpha_to_coverage; }  // 10_0 and up
    boost::shared_ptr<blend_state> blend_additive() const { return m_blend_additive; }
    boost::shared_ptr<blend_state> blend_alpha_additive() const { return m_blend_alpha_additive; }
    boost::shared_ptr<blend_state> blend_additive_keep_alpha() const { return m_blend_additive_keep_alpha; }
    boost::shared_ptr<blend_state> blend_alpha() const { return m_blend_alpha; }
    boost::shared_ptr<blend_state> blend_no_color_write() const { return m_blend_no_color_write; }
    boost::shared_ptr<blend_state> blend_multiply() const { return m_blend_multiply; }
    boost::shared_ptr<blend_state> blend_one_src_alpha() const { return m_blend_one_src_alpha; }
    boost::shared_ptr<blend_state> blend_additive_replace_alpha() const { return m_blend_additive_replace_alpha; }
    boost::shared_ptr<blend_state> blend_premultiplied_alpha() const { return m_blend_premultiplied_alpha; }
    boost::shared_ptr<blend_state> blend_alpha_fade_dest_alpha() const { return m_blend_alpha_fade_dest_alpha; }
    boost::shared_ptr<blend_state> blend_premultiplied_fade_dest_alpha() const { return m_blend_premultiplied_fade_dest_alpha; }

private:
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_back;
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_back_scissor;
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_back_no_depth_clip;
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_front;
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_front_scissor;
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_front_no_depth_clip;
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_none;
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_none_scissor;
    boost::shared_ptr<rasterizer_state> m_rasterizer_wireframe;
    boost::shared_ptr<rasterizer_state> m_rasterizer_wireframe_no_depth_clip;
    boost::shared_ptr<rasterizer_state> m_rasterizer_cull_none_no_depth_clip;
    boost::shared_ptr<depth_stencil_state> m_depth_disabled;
    boost::shared_ptr<depth_stencil_state> m_depth_always;
    boost::shared_ptr<depth_stencil_state> m_depth_read_only;
    boost::shared_ptr<depth_stencil_state> m_depth_less_equal;
    boost::shared_ptr<depth_stencil_state> m_depth_equal_read_only;
    boost::shared_ptr<depth_stencil_state> m_depth_greater_read_only;
    boost::shared_ptr<depth_stencil_state> m_depth_default;
    boost::shared_ptr<depth_stencil_state> m_stencil_equal_front;
    boost::shared_ptr<depth_stencil_state> m_depth_less_equal_stencil_replace;
    boost::shared_ptr<depth_stencil_state> m_depth_less_equal_stencil_increment;
    boost::shared_ptr<depth_stencil_state> m_depth_read_only_stencil_increment;
    boost::shared_ptr<depth_stencil_state> m_stencil_equal;
    boost::shared_ptr<depth_stencil_state> m_stencil_not_equal;
    boost::shared_ptr<depth_stencil_state> m_stencil_greater;
    boost::shared_ptr<depth_stencil_state> m_stencil_less;
    boost::shared_ptr<blend_state> m_blend_default;
    boost::shared_ptr<blend_state> m_blend_opaque;
    boost::shared_ptr<blend_state> m_blend_alpha_to_coverage;
    boost::shared_ptr<blend_state> m_blend_additive;
    boost::shared_ptr<blend_state> m_blend_alpha_additive;
    boost::shared_ptr<blend_state> m_blend_additive_keep_alpha;
    boost::shared_ptr<blend_state> m_blend_alpha;
    boost::shared_ptr<blend_state> m_blend_no_color_write;
    boost::shared_ptr<blend_state> m_blend_multiply;
    boost::shared_ptr<blend_state> m_blend_one_src_alpha;
    boost::shared_ptr<blend_state> m_blend_additive_replace_alpha;
    boost::shared_ptr<blend_state> m_blend_premultiplied_alpha;
    boost::shared_ptr<blend_state> m_blend_alpha_fade_dest_alpha;
    boost::shared_ptr<blend_state> m_blend_premultiplied_fade_dest_alpha;
};

}  // namespace zel::d3d11
