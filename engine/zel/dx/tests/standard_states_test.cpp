// The standard set as the device holds it after the resource factory made
// it: every state, the "basic" root signature and the ten samplers, checked
// against the tables they are made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx::testing;
using zel::graphics::dx::standard_states;

std::size_t traced(const std::string& call) {
    const auto trace = platform::d3d12::call_trace();
    return static_cast<std::size_t>(std::count_if(trace.begin(), trace.end(), [&](const std::string& line) {
        return line.rfind(call, 0) == 0;
    }));
}

class StandardStates : public ::testing::Test {
protected:
    pipeline_device d{{}};
    platform::d3d12::scoped_call_trace trace;
    const standard_states& states = *d.device->resource_factory().standard_states();
};

TEST_F(StandardStates, RasterizerStatesAsTabled) {
    struct {
        D3D12_FILL_MODE fill;
        D3D12_CULL_MODE cull;
        BOOL depth_clip;
        float slope;
    } const rows[] = {
        {D3D12_FILL_MODE_SOLID, D3D12_CULL_MODE_BACK, TRUE, 0.0f},
        {D3D12_FILL_MODE_SOLID, D3D12_CULL_MODE_BACK, FALSE, 0.0f},
        {D3D12_FILL_MODE_SOLID, D3D12_CULL_MODE_NONE, FALSE, 0.0f},
        {D3D12_FILL_MODE_SOLID, D3D12_CULL_MODE_BACK, FALSE, 1.0f},
        {D3D12_FILL_MODE_SOLID, D3D12_CULL_MODE_FRONT, FALSE, 0.0f},
        {D3D12_FILL_MODE_SOLID, D3D12_CULL_MODE_NONE, TRUE, 0.0f},
        {D3D12_FILL_MODE_WIREFRAME, D3D12_CULL_MODE_NONE, TRUE, 0.0f},
        {D3D12_FILL_MODE_WIREFRAME, D3D12_CULL_MODE_NONE, FALSE, 0.0f},
    };
    static_assert(std::size(rows) == standard_states::rasterizer_count);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const D3D12_RASTERIZER_DESC& n = states.rasterizer(i)->native().desc;
        EXPECT_EQ(n.FillMode, rows[i].fill) << i;
        EXPECT_EQ(n.CullMode, rows[i].cull) << i;
        EXPECT_EQ(n.DepthClipEnable, rows[i].depth_clip) << i;
        EXPECT_EQ(n.SlopeScaledDepthBias, rows[i].slope) << i;
        EXPECT_FALSE(n.FrontCounterClockwise) << i;
        EXPECT_EQ(n.DepthBias, 0) << i;
        EXPECT_EQ(n.DepthBiasClamp, 0.0f) << i;
        EXPECT_TRUE(n.MultisampleEnable) << i;
        EXPECT_TRUE(n.AntialiasedLineEnable) << i;
        EXPECT_EQ(n.ForcedSampleCount, 0u) << i;
        EXPECT_EQ(n.ConservativeRaster, D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF) << i;
    }
}

TEST_F(StandardStates, DepthStatesAsTabledWithOpaqueDrawingComparingGreater) {
    struct {
        BOOL depth;
        D3D12_DEPTH_WRITE_MASK write;
        int comparison;
    } const rows[] = {
        {TRUE, D3D12_DEPTH_WRITE_MASK_ALL, 5},
        {TRUE, D3D12_DEPTH_WRITE_MASK_ALL, 4},
        {TRUE, D3D12_DEPTH_WRITE_MASK_ALL, 7},
        {FALSE, D3D12_DEPTH_WRITE_MASK_ZERO, 5},
        {TRUE, D3D12_DEPTH_WRITE_MASK_ZERO, 5},
        {TRUE, D3D12_DEPTH_WRITE_MASK_ZERO, 3},
        {TRUE, D3D12_DEPTH_WRITE_MASK_ZERO, 7},
        {TRUE, D3D12_DEPTH_WRITE_MASK_ALL, 8},
    };
    static_assert(std::size(rows) == standard_states::depth_stencil_count);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const D3D12_DEPTH_STENCIL_DESC& n = states.depth_stencil(i)->native().desc;
        EXPECT_EQ(n.DepthEnable, rows[i].depth) << i;
        EXPECT_EQ(n.DepthWriteMask, rows[i].write) << i;
        EXPECT_EQ(n.DepthFunc, rows[i].comparison) << i;
        EXPECT_FALSE(n.StencilEnable) << i;
        EXPECT_EQ(n.StencilReadMask, 0xff) << i;
        EXPECT_EQ(n.StencilWriteMask, 0xff) << i;
        for (const D3D12_DEPTH_STENCILOP_DESC& face : {n.FrontFace, n.BackFace}) {
            EXPECT_EQ(face.StencilFailOp, 1) << i;
            EXPECT_EQ(face.StencilDepthFailOp, 1) << i;
            EXPECT_EQ(face.StencilPassOp, 1) << i;
            EXPECT_EQ(face.StencilFunc, 8) << i;
        }
    }
}

TEST_F(StandardStates, BlendStatesAsTabled) {
    constexpr int zero = 1, one = 2, src_color = 3, src_alpha = 5, inv_src_alpha = 6, dest_color = 9, src1_color = 16,
                  src1_alpha = 18;
    struct {
        BOOL blend;
        int src, dest, src_alpha, dest_alpha;
        UINT8 mask;
    } const rows[] = {
        {FALSE, one, zero, one, zero, 15},
        {TRUE, src_alpha, inv_src_alpha, src_alpha, inv_src_alpha, 15},
        {TRUE, one, inv_src_alpha, zero, inv_src_alpha, 15},
        {TRUE, one, inv_src_alpha, zero, inv_src_alpha, 15},
        {TRUE, one, one, one, one, 15},
        {TRUE, src_alpha, one, src_alpha, one, 15},
        {TRUE, one, one, zero, one, 15},
        {TRUE, src_alpha, inv_src_alpha, zero, inv_src_alpha, 15},
        {TRUE, src_alpha, one, zero, one, 0},  // blends but writes no channel
        {TRUE, one, one, one, one, 15},
        {TRUE, one, src1_color, one, src1_alpha, 15},
        {TRUE, zero, src_color, zero, src_alpha, 15},
        {TRUE, one, src_alpha, zero, src_alpha, 15},
    };
    static_assert(std::size(rows) == standard_states::blend_count);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const D3D12_BLEND_DESC& n = states.blend(i)->native().desc;
        const D3D12_RENDER_TARGET_BLEND_DESC& t = n.RenderTarget[0];
        EXPECT_EQ(t.BlendEnable, rows[i].blend) << i;
        EXPECT_EQ(t.SrcBlend, rows[i].src) << i;
        EXPECT_EQ(t.DestBlend, rows[i].dest) << i;
        EXPECT_EQ(t.SrcBlendAlpha, rows[i].src_alpha) << i;
        EXPECT_EQ(t.DestBlendAlpha, rows[i].dest_alpha) << i;
        EXPECT_EQ(t.BlendOp, 1) << i;
        EXPECT_EQ(t.BlendOpAlpha, 1) << i;
        EXPECT_EQ(t.RenderTargetWriteMask, rows[i].mask) << i;
        EXPECT_FALSE(t.LogicOpEnable) << i;
        EXPECT_EQ(t.LogicOp, D3D12_LOGIC_OP_NOOP) << i;
        const bool oit = i == 9;
        EXPECT_EQ(n.AlphaToCoverageEnable, oit ? TRUE : FALSE) << i;
        EXPECT_EQ(n.IndependentBlendEnable, oit ? TRUE : FALSE) << i;
        const D3D12_RENDER_TARGET_BLEND_DESC& second = n.RenderTarget[1];
        EXPECT_EQ(second.BlendEnable, oit ? TRUE : FALSE) << i;
        EXPECT_EQ(second.SrcBlend, oit ? dest_color : one) << i;
        EXPECT_EQ(second.DestBlend, zero) << i;
        EXPECT_EQ(second.SrcBlendAlpha, oit ? zero : one) << i;
        EXPECT_EQ(second.RenderTargetWriteMask, 15) << i;
    }
}

TEST_F(StandardStates, BasicRootSignatureAndTheTenSamplers) {
    auto* basic = static_cast<ID3D12RootSignature*>(states.basic_root_signature()->native_object());
    EXPECT_EQ(platform::d3d12::object_name(basic), "basic");
    const auto decoded = platform::d3d12::decode(basic);
    EXPECT_EQ(decoded.static_sampler_count, 0u);
    ASSERT_EQ(decoded.parameters.size(), 4u);
    const struct {
        D3D12_DESCRIPTOR_RANGE_TYPE type;
        UINT count;
    } tables[] = {{D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 128},
                  {D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 16},
                  {D3D12_DESCRIPTOR_RANGE_TYPE_CBV, 8},
                  {D3D12_DESCRIPTOR_RANGE_TYPE_UAV, 8}};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(decoded.parameters[i].ranges.size(), 1u) << i;
        const D3D12_DESCRIPTOR_RANGE& range = decoded.parameters[i].ranges[0];
        EXPECT_EQ(range.RangeType, tables[i].type) << i;
        EXPECT_EQ(range.NumDescriptors, tables[i].count) << i;
        EXPECT_EQ(range.BaseShaderRegister, 0u) << i;
        EXPECT_EQ(range.RegisterSpace, 0u) << i;
    }

    const struct {
        int filter;
        int address;
        int comparison;
        bool top_mip_only;
    } samplers[] = {
        {0x15, 3, 1, false},
        {0x00, 3, 1, true},
        {0x00, 3, 1, false},
        {0x14, 3, 1, true},
        {0x14, 3, 1, false},
        {0x14, 1, 1, true},
        {0x14, 1, 1, false},
        {0x15, 3, 1, false},
        {0x80, 3, 4, true},
        {0x94, 3, 4, true},
    };
    const native_descriptor_table& table = states.sampler_table().table();
    ASSERT_EQ(table.count, standard_states::sampler_count);
    static_assert(std::size(samplers) == standard_states::sampler_count);
    for (std::int32_t i = 0; i < table.count; ++i) {
        const auto slot = platform::d3d12::descriptor_at({static_cast<SIZE_T>(table.cpu_handle(0, i))});
        ASSERT_TRUE(slot.has_value()) << i;
        const D3D12_SAMPLER_DESC& s = slot->sampler_desc;
        EXPECT_EQ(s.Filter, samplers[i].filter) << i;
        EXPECT_EQ(s.AddressU, samplers[i].address) << i;
        EXPECT_EQ(s.AddressV, samplers[i].address) << i;
        EXPECT_EQ(s.AddressW, samplers[i].address) << i;
        EXPECT_EQ(s.ComparisonFunc, samplers[i].comparison) << i;
        EXPECT_EQ(s.MipLODBias, 0.0f) << i;
        EXPECT_EQ(s.MaxAnisotropy, 16u) << i;
        for (float c : s.BorderColor) EXPECT_EQ(c, 0.0f) << i;
        // Sampler 1 and the others with bit 16 sample the top mip only.
        EXPECT_EQ(s.MinLOD, samplers[i].top_mip_only ? 0.0f : -1000.0f) << i;
        EXPECT_EQ(s.MaxLOD, samplers[i].top_mip_only ? 0.0f : 1000.0f) << i;
    }
    const auto& binding = states.sampler_binding();
    EXPECT_EQ(binding.range_type, 3);
    EXPECT_EQ(binding.first_descriptor.afr_data(0), table.gpu_handle(0, 0));
    EXPECT_EQ(binding.reserved, 0);
}

TEST(standard_states, a_device_error_midway_releases_what_was_made) {
    pipeline_device d({});
    platform::scoped_faults faults;
    platform::inject_fault("ID3D12Device::CreateRootSignature", E_OUTOFMEMORY);
    EXPECT_THROW(standard_states states(*d.device), zel::graphics::dx::function_error);
    // The same device makes a complete set afterwards.
    platform::d3d12::scoped_call_trace trace;
    standard_states states(*d.device);
    EXPECT_EQ(traced("ID3D12Device::CreateRootSignature"), 1u);
    EXPECT_EQ(states.sampler_table().count(), standard_states::sampler_count);
}

}  // namespace
