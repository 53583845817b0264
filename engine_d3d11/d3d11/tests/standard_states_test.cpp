#include <gtest/gtest.h>

#include <functional>

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/standard_states.hpp"
#include "engine_d3d11/d3d11/tests/d3d11_test_support.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

using S = standard_states;

struct rasterizer_row {
    const char* name;
    std::function<boost::shared_ptr<rasterizer_state>(const S&)> get;
    D3D11_FILL_MODE fill;
    D3D11_CULL_MODE cull;
    BOOL depth_clip;
    BOOL scissor;
    bool level_10;
};

struct depth_row {
    const char* name;
    std::function<boost::shared_ptr<depth_stencil_state>(const S&)> get;
    BOOL depth;
    D3D11_DEPTH_WRITE_MASK write;
    D3D11_COMPARISON_FUNC func;
    D3D11_STENCIL_OP pass;  // KEEP and front/back ALWAYS with the stencil test off
    D3D11_COMPARISON_FUNC front, back;
    BOOL stencil;
};

struct blend_row {
    const char* name;
    std::function<boost::shared_ptr<blend_state>(const S&)> get;
    BOOL alpha_to_coverage;
    BOOL enable;
    D3D11_BLEND source, destination, source_alpha, destination_alpha;
    UINT8 mask;
    bool level_10;
};

#define GET(member) [](const S& s) { return s.member(); }

constexpr auto SOLID = D3D11_FILL_SOLID, WIRE = D3D11_FILL_WIREFRAME;
constexpr auto BACK = D3D11_CULL_BACK, FRONT = D3D11_CULL_FRONT, NONE = D3D11_CULL_NONE;

const rasterizer_row rasterizers[] = {
    {"rasterizer_cull_back", GET(rasterizer_cull_back), SOLID, BACK, TRUE, FALSE, false},
    {"rasterizer_cull_back_scissor", GET(rasterizer_cull_back_scissor), SOLID, BACK, TRUE, TRUE, false},
    {"rasterizer_cull_back_no_depth_clip", GET(rasterizer_cull_back_no_depth_clip), SOLID, BACK, FALSE, FALSE, true},
    {"rasterizer_cull_front", GET(rasterizer_cull_front), SOLID, FRONT, TRUE, FALSE, false},
    {"rasterizer_cull_front_scissor", GET(rasterizer_cull_front_scissor), SOLID, FRONT, TRUE, TRUE, false},
    {"rasterizer_cull_front_no_depth_clip", GET(rasterizer_cull_front_no_depth_clip), SOLID, FRONT, FALSE, FALSE, true},
    {"rasterizer_cull_none", GET(rasterizer_cull_none), SOLID, NONE, TRUE, FALSE, false},
    {"rasterizer_cull_none_scissor", GET(rasterizer_cull_none_scissor), SOLID, NONE, TRUE, TRUE, false},
    {"rasterizer_wireframe", GET(rasterizer_wireframe), WIRE, NONE, TRUE, FALSE, false},
    {"rasterizer_wireframe_no_depth_clip", GET(rasterizer_wireframe_no_depth_clip), WIRE, NONE, FALSE, FALSE, true},
    {"rasterizer_cull_none_no_depth_clip", GET(rasterizer_cull_none_no_depth_clip), SOLID, NONE, FALSE, FALSE, true},
};

constexpr auto ALL = D3D11_DEPTH_WRITE_MASK_ALL, ZERO_WRITE = D3D11_DEPTH_WRITE_MASK_ZERO;
constexpr auto LESS = D3D11_COMPARISON_LESS, LESS_EQUAL = D3D11_COMPARISON_LESS_EQUAL,
               EQUAL = D3D11_COMPARISON_EQUAL, GREATER = D3D11_COMPARISON_GREATER,
               NOT_EQUAL = D3D11_COMPARISON_NOT_EQUAL, ALWAYS = D3D11_COMPARISON_ALWAYS;
constexpr auto KEEP = D3D11_STENCIL_OP_KEEP, REPLACE = D3D11_STENCIL_OP_REPLACE, INCR_SAT = D3D11_STENCIL_OP_INCR_SAT;

const depth_row depths[] = {
    {"depth_disabled", GET(depth_disabled), FALSE, ALL, LESS, KEEP, ALWAYS, ALWAYS, FALSE},
    {"depth_always", GET(depth_always), TRUE, ALL, ALWAYS, KEEP, ALWAYS, ALWAYS, FALSE},
    {"depth_read_only", GET(depth_read_only), TRUE, ZERO_WRITE, LESS, KEEP, ALWAYS, ALWAYS, FALSE},
    {"depth_less_equal", GET(depth_less_equal), TRUE, ALL, LESS_EQUAL, KEEP, ALWAYS, ALWAYS, FALSE},
    {"depth_equal_read_only", GET(depth_equal_read_only), TRUE, ZERO_WRITE, EQUAL, KEEP, ALWAYS, ALWAYS, FALSE},
    {"depth_greater_read_only", GET(depth_greater_read_only), TRUE, ZERO_WRITE, GREATER, KEEP, ALWAYS, ALWAYS, FALSE},
    {"depth_default", GET(depth_default), TRUE, ALL, LESS, KEEP, ALWAYS, ALWAYS, FALSE},
    {"stencil_equal_front", GET(stencil_equal_front), FALSE, ALL, LESS, KEEP, EQUAL, ALWAYS, TRUE},
    {"depth_less_equal_stencil_replace", GET(depth_less_equal_stencil_replace), TRUE, ALL, LESS_EQUAL, REPLACE, ALWAYS,
     ALWAYS, TRUE},
    {"depth_less_equal_stencil_increment", GET(depth_less_equal_stencil_increment), TRUE, ALL, LESS_EQUAL, INCR_SAT,
     ALWAYS, ALWAYS, TRUE},
    {"depth_read_only_stencil_increment", GET(depth_read_only_stencil_increment), TRUE, ZERO_WRITE, LESS, INCR_SAT,
     ALWAYS, ALWAYS, TRUE},
    {"stencil_equal", GET(stencil_equal), FALSE, ALL, LESS, KEEP, EQUAL, EQUAL, TRUE},
    {"stencil_not_equal", GET(stencil_not_equal), FALSE, ALL, LESS, KEEP, NOT_EQUAL, NOT_EQUAL, TRUE},
    {"stencil_greater", GET(stencil_greater), FALSE, ALL, LESS, KEEP, GREATER, GREATER, TRUE},
    {"stencil_less", GET(stencil_less), FALSE, ALL, LESS, KEEP, LESS, LESS, TRUE},
};

constexpr auto ONE = D3D11_BLEND_ONE, ZERO = D3D11_BLEND_ZERO, SRC_ALPHA = D3D11_BLEND_SRC_ALPHA,
               INV_SRC_ALPHA = D3D11_BLEND_INV_SRC_ALPHA, SRC_COLOR = D3D11_BLEND_SRC_COLOR;

const blend_row blends[] = {
    {"blend_default", GET(blend_default), FALSE, FALSE, ONE, ZERO, ONE, ZERO, 15, false},
    {"blend_opaque", GET(blend_opaque), FALSE, FALSE, ONE, ZERO, ONE, ZERO, 15, false},
    {"blend_alpha_to_coverage", GET(blend_alpha_to_coverage), TRUE, FALSE, ONE, ZERO, ONE, ZERO, 15, true},
    {"blend_additive", GET(blend_additive), FALSE, TRUE, ONE, ONE, ONE, ONE, 15, false},
    {"blend_alpha_additive", GET(blend_alpha_additive), FALSE, TRUE, SRC_ALPHA, ONE, SRC_ALPHA, ONE, 15, false},
    {"blend_additive_keep_alpha", GET(blend_additive_keep_alpha), FALSE, TRUE, ONE, ONE, ZERO, ONE, 15, false},
    {"blend_alpha", GET(blend_alpha), FALSE, TRUE, SRC_ALPHA, INV_SRC_ALPHA, SRC_ALPHA, INV_SRC_ALPHA, 15, false},
    {"blend_no_color_write", GET(blend_no_color_write), FALSE, TRUE, SRC_ALPHA, ONE, ZERO, ONE, 0, false},
    {"blend_multiply", GET(blend_multiply), FALSE, TRUE, ZERO, SRC_COLOR, ZERO, SRC_ALPHA, 15, false},
    {"blend_one_src_alpha", GET(blend_one_src_alpha), FALSE, TRUE, ONE, SRC_ALPHA, ZERO, SRC_ALPHA, 15, false},
    {"blend_additive_replace_alpha", GET(blend_additive_replace_alpha), FALSE, TRUE, ONE, ONE, ONE, ZERO, 15, false},
    {"blend_premultiplied_alpha", GET(blend_premultiplied_alpha), FALSE, TRUE, ONE, INV_SRC_ALPHA, ONE, INV_SRC_ALPHA,
     15, false},
    {"blend_alpha_fade_dest_alpha", GET(blend_alpha_fade_dest_alpha), FALSE, TRUE, SRC_ALPHA, INV_SRC_ALPHA, ZERO,
     INV_SRC_ALPHA, 15, false},
    {"blend_premultiplied_fade_dest_alpha", GET(blend_premultiplied_fade_dest_alpha), FALSE, TRUE, ONE, INV_SRC_ALPHA,
     ZERO, INV_SRC_ALPHA, 15, false},
};

#undef GET

// Checks every state against its row; returns how many exist.
int check_all(const S& states, bool level_10) {
    int existing = 0;
    for (const auto& r : rasterizers) {
        SCOPED_TRACE(r.name);
        const auto state = r.get(states);
        EXPECT_EQ(static_cast<bool>(state), level_10 || !r.level_10);
        if (!state) continue;
        ++existing;
        const D3D11_RASTERIZER_DESC& d = state->desc();
        EXPECT_EQ(d.FillMode, r.fill);
        EXPECT_EQ(d.CullMode, r.cull);
        EXPECT_EQ(d.DepthClipEnable, r.depth_clip);
        EXPECT_EQ(d.ScissorEnable, r.scissor);
        EXPECT_FALSE(d.FrontCounterClockwise);
        EXPECT_EQ(d.DepthBias, 0);
        EXPECT_EQ(d.DepthBiasClamp, 0.0f);
        EXPECT_EQ(d.SlopeScaledDepthBias, 0.0f);
        EXPECT_TRUE(d.MultisampleEnable);
        EXPECT_FALSE(d.AntialiasedLineEnable);
        D3D11_RASTERIZER_DESC native{};
        state->native()->GetDesc(&native);
        EXPECT_EQ(native.CullMode, r.cull);
    }
    for (const auto& r : depths) {
        SCOPED_TRACE(r.name);
        const auto state = r.get(states);
        EXPECT_TRUE(state);
        if (!state) continue;
        ++existing;
        const D3D11_DEPTH_STENCIL_DESC& d = state->desc();
        EXPECT_EQ(d.DepthEnable, r.depth);
        EXPECT_EQ(d.DepthWriteMask, r.write);
        EXPECT_EQ(d.DepthFunc, r.func);
        EXPECT_EQ(d.StencilEnable, r.stencil);
        EXPECT_EQ(d.StencilReadMask, 0xff);
        EXPECT_EQ(d.StencilWriteMask, 0xff);
        for (const D3D11_DEPTH_STENCILOP_DESC* face : {&d.FrontFace, &d.BackFace}) {
            EXPECT_EQ(face->StencilFailOp, KEEP);
            EXPECT_EQ(face->StencilDepthFailOp, KEEP);
            EXPECT_EQ(face->StencilPassOp, r.pass);
        }
        EXPECT_EQ(d.FrontFace.StencilFunc, r.front);
        EXPECT_EQ(d.BackFace.StencilFunc, r.back);
    }
    for (const auto& r : blends) {
        SCOPED_TRACE(r.name);
        const auto state = r.get(states);
        EXPECT_EQ(static_cast<bool>(state), level_10 || !r.level_10);
        if (!state) continue;
        ++existing;
        const D3D11_BLEND_DESC& d = state->desc();
        EXPECT_EQ(d.AlphaToCoverageEnable, r.alpha_to_coverage);
        EXPECT_FALSE(d.IndependentBlendEnable);
        for (const auto& t : d.RenderTarget) {
            EXPECT_EQ(t.BlendEnable, r.enable);
            EXPECT_EQ(t.SrcBlend, r.source);
            EXPECT_EQ(t.DestBlend, r.destination);
            EXPECT_EQ(t.SrcBlendAlpha, r.source_alpha);
            EXPECT_EQ(t.DestBlendAlpha, r.destination_alpha);
            EXPECT_EQ(t.BlendOp, D3D11_BLEND_OP_ADD);
            EXPECT_EQ(t.BlendOpAlpha, D3D11_BLEND_OP_ADD);
            EXPECT_EQ(t.RenderTargetWriteMask, r.mask);
        }
    }
    return existing;
}

TEST(D3D11StandardStates, LevelNineThreeLacksTheFiveTenZeroStates) {
    device_setup setup(machine(1, D3D_FEATURE_LEVEL_9_3), {D3D_FEATURE_LEVEL_9_3});
    device d(setup.parameters);
    const standard_states states(d.resources());
    EXPECT_EQ(check_all(states, false), 35);
}

TEST(D3D11StandardStates, ElevenZeroHasAllFortySharedThroughTheirAccessors) {
    device_setup setup(machine(1, D3D_FEATURE_LEVEL_11_0), {D3D_FEATURE_LEVEL_11_0});
    device d(setup.parameters);
    const standard_states states(d.resources());
    EXPECT_EQ(check_all(states, true), 40);
    EXPECT_EQ(states.blend_alpha().get(), states.blend_alpha().get());
    EXPECT_EQ(states.depth_default()->native(), states.depth_default()->native());
}

TEST(D3D11StandardStates, AFailingStateReleasesTheOnesAlreadyMade) {
    device_setup setup(machine(1, D3D_FEATURE_LEVEL_11_0), {D3D_FEATURE_LEVEL_11_0});
    device d(setup.parameters);
    const std::size_t before = platform::d3d11::live_object_count();
    platform::scoped_faults faults;
    platform::inject_fault("ID3D11Device::CreateBlendState", E_OUTOFMEMORY, 1, 3);
    EXPECT_THROW(standard_states states(d.resources()), function_error);
    EXPECT_EQ(platform::d3d11::live_object_count(), before);
}

}  // namespace
