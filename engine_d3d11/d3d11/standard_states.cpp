#include "engine_d3d11/d3d11/standard_states.hpp"

#include <boost/make_shared.hpp>

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/feature_level.hpp"

namespace zel::inline d3d11 {
namespace {

D3D11_RASTERIZER_DESC rasterizer(D3D11_FILL_MODE fill, D3D11_CULL_MODE cull, bool depth_clip, bool scissor) {
    D3D11_RASTERIZER_DESC d{};
    d.FillMode = fill;
    d.CullMode = cull;
    d.FrontCounterClockwise = FALSE;
    d.DepthBias = 0;
    d.DepthBiasClamp = 0;
    d.SlopeScaledDepthBias = 0;
    d.DepthClipEnable = depth_clip;
    d.ScissorEnable = scissor;
    d.MultisampleEnable = TRUE;
    d.AntialiasedLineEnable = FALSE;
    return d;
}

// A stencil test of `pass` with `front` and `back` functions; without a
// stencil test its faces keep everything and always pass.
D3D11_DEPTH_STENCIL_DESC depth_stencil(bool depth, D3D11_DEPTH_WRITE_MASK write, D3D11_COMPARISON_FUNC func,
                                       bool stencil = false, D3D11_STENCIL_OP pass = D3D11_STENCIL_OP_KEEP,
                                       D3D11_COMPARISON_FUNC front = D3D11_COMPARISON_ALWAYS,
                                       D3D11_COMPARISON_FUNC back = D3D11_COMPARISON_ALWAYS) {
    D3D11_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = depth;
    d.DepthWriteMask = write;
    d.DepthFunc = func;
    d.StencilEnable = stencil;
    d.StencilReadMask = 0xff;
    d.StencilWriteMask = 0xff;
    d.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, stencil ? pass : D3D11_STENCIL_OP_KEEP,
                   stencil ? front : D3D11_COMPARISON_ALWAYS};
    d.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, stencil ? pass : D3D11_STENCIL_OP_KEEP,
                  stencil ? back : D3D11_COMPARISON_ALWAYS};
    return d;
}

// The same target description on all eight targets, both operations ADD.
D3D11_BLEND_DESC blend(bool alpha_to_coverage, bool enable, D3D11_BLEND source, D3D11_BLEND destination,
                       D3D11_BLEND source_alpha, D3D11_BLEND destination_alpha, UINT8 write_mask) {
    D3D11_BLEND_DESC d{};
    d.AlphaToCoverageEnable = alpha_to_coverage;
    d.IndependentBlendEnable = FALSE;
    for (auto& target : d.RenderTarget)
        target = {enable, source, destination, D3D11_BLEND_OP_ADD, source_alpha, destination_alpha,
                  D3D11_BLEND_OP_ADD, write_mask};
    return d;
}

// The platform's default blend description.
D3D11_BLEND_DESC default_blend() {
    return blend(false, false, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
                 D3D11_COLOR_WRITE_ENABLE_ALL);
}

}  // namespace

standard_states::standard_states(const device_resources& resources) {
    const bool level_10 = resources.device().level().native() >= D3D_FEATURE_LEVEL_10_0;
    auto make_rasterizer = [&](const D3D11_RASTERIZER_DESC& d) { return boost::make_shared<rasterizer_state>(resources, d); };
    auto make_depth = [&](const D3D11_DEPTH_STENCIL_DESC& d) { return boost::make_shared<depth_stencil_state>(resources, d); };
    auto make_blend = [&](const D3D11_BLEND_DESC& d) { return boost::make_shared<blend_state>(resources, d); };

    m_rasterizer_cull_back = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_BACK, true, false));
    m_rasterizer_cull_back_scissor = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_BACK, true, true));
    if (level_10) m_rasterizer_cull_back_no_depth_clip = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_BACK, false, false));
    m_rasterizer_cull_front = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_FRONT, true, false));
    m_rasterizer_cull_front_scissor = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_FRONT, true, true));
    if (level_10) m_rasterizer_cull_front_no_depth_clip = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_FRONT, false, false));
    m_rasterizer_cull_none = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_NONE, true, false));
    m_rasterizer_cull_none_scissor = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_NONE, true, true));
    m_rasterizer_wireframe = make_rasterizer(rasterizer(D3D11_FILL_WIREFRAME, D3D11_CULL_NONE, true, false));
    if (level_10) m_rasterizer_wireframe_no_depth_clip = make_rasterizer(rasterizer(D3D11_FILL_WIREFRAME, D3D11_CULL_NONE, false, false));
    if (level_10) m_rasterizer_cull_none_no_depth_clip = make_rasterizer(rasterizer(D3D11_FILL_SOLID, D3D11_CULL_NONE, false, false));
    m_depth_disabled = make_depth(depth_stencil(false, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS));
    m_depth_always = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_ALWAYS));
    m_depth_read_only = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS));
    m_depth_less_equal = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS_EQUAL));
    m_depth_equal_read_only = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_EQUAL));
    m_depth_greater_read_only = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_GREATER));
    m_depth_default = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS));
    m_stencil_equal_front = make_depth(depth_stencil(false, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, true, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_EQUAL, D3D11_COMPARISON_ALWAYS));
    m_depth_less_equal_stencil_replace = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS_EQUAL, true, D3D11_STENCIL_OP_REPLACE, D3D11_COMPARISON_ALWAYS, D3D11_COMPARISON_ALWAYS));
    m_depth_less_equal_stencil_increment = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS_EQUAL, true, D3D11_STENCIL_OP_INCR_SAT, D3D11_COMPARISON_ALWAYS, D3D11_COMPARISON_ALWAYS));
    m_depth_read_only_stencil_increment = make_depth(depth_stencil(true, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS, true, D3D11_STENCIL_OP_INCR_SAT, D3D11_COMPARISON_ALWAYS, D3D11_COMPARISON_ALWAYS));
    m_stencil_equal = make_depth(depth_stencil(false, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, true, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_EQUAL, D3D11_COMPARISON_EQUAL));
    m_stencil_not_equal = make_depth(depth_stencil(false, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, true, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_NOT_EQUAL, D3D11_COMPARISON_NOT_EQUAL));
    m_stencil_greater = make_depth(depth_stencil(false, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, true, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_GREATER, D3D11_COMPARISON_GREATER));
    m_stencil_less = make_depth(depth_stencil(false, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, true, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_LESS, D3D11_COMPARISON_LESS));
    m_blend_default = make_blend(default_blend());
    m_blend_opaque = make_blend(blend(false, false, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_COLOR_WRITE_ENABLE_ALL));
    if (level_10) m_blend_alpha_to_coverage = make_blend(blend(true, false, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_additive = make_blend(blend(false, true, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_alpha_additive = make_blend(blend(false, true, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_additive_keep_alpha = make_blend(blend(false, true, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_alpha = make_blend(blend(false, true, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_no_color_write = make_blend(blend(false, true, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, 0));
    m_blend_multiply = make_blend(blend(false, true, D3D11_BLEND_ZERO, D3D11_BLEND_SRC_COLOR, D3D11_BLEND_ZERO, D3D11_BLEND_SRC_ALPHA, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_one_src_alpha = make_blend(blend(false, true, D3D11_BLEND_ONE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ZERO, D3D11_BLEND_SRC_ALPHA, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_additive_replace_alpha = make_blend(blend(false, true, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_premultiplied_alpha = make_blend(blend(false, true, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_alpha_fade_dest_alpha = make_blend(blend(false, true, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ZERO, D3D11_BLEND_INV_SRC_ALPHA, D3D11_COLOR_WRITE_ENABLE_ALL));
    m_blend_premultiplied_fade_dest_alpha = make_blend(blend(false, true, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ZERO, D3D11_BLEND_INV_SRC_ALPHA, D3D11_COLOR_WRITE_ENABLE_ALL));
}

}  // namespace zel::d3d11
