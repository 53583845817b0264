// The resource factory hands out one object per distinct description and
// builds the standard states once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_input_layout.hpp"
#include "engine/zel/dx/dx_resource_factory.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

std::size_t traced(const std::vector<std::string>& trace, const std::string& call) {
    return static_cast<std::size_t>(std::count_if(trace.begin(), trace.end(), [&](const std::string& line) {
        return line.rfind(call, 0) == 0;
    }));
}

root_signature_description table_signature(std::int32_t range_type) {
    root_signature_description desc(1);
    const descriptor_range range{range_type, 4, 0, 0, 0};
    desc.set_descriptor_table(0, 1, &range, 0);
    return desc;
}

TEST(resource_factory, builds_the_standard_states_once_on_first_use) {
    pipeline_device d({});
    platform::d3d12::scoped_call_trace trace;
    resource_factory& factory = d.device->resource_factory();
    EXPECT_EQ(&factory, &d.device->resource_factory());
    EXPECT_EQ(traced(platform::d3d12::call_trace(), "ID3D12Device::CreateRootSignature"), 1u);

    const standard_states& states = *factory.standard_states();
    for (std::size_t i = 0; i < standard_states::rasterizer_count; ++i) EXPECT_NE(states.rasterizer(i), nullptr);
    for (std::size_t i = 0; i < standard_states::blend_count; ++i) EXPECT_NE(states.blend(i), nullptr);
    // Opaque drawing compares greater (reversed depth), not less.
    EXPECT_EQ(states.depth_stencil(0)->native().desc.DepthFunc, 5);
    EXPECT_FALSE(states.depth_stencil(0)->native().desc.StencilEnable);
    EXPECT_EQ(states.rasterizer(5)->native().desc.CullMode, D3D12_CULL_MODE_NONE);
    EXPECT_EQ(states.rasterizer(3)->native().desc.SlopeScaledDepthBias, 1.0f);
    const D3D12_BLEND_DESC oit = states.blend(9)->native().desc;
    EXPECT_TRUE(oit.AlphaToCoverageEnable);
    EXPECT_TRUE(oit.IndependentBlendEnable);
    EXPECT_EQ(oit.RenderTarget[1].SrcBlend, 9);
    EXPECT_EQ(states.blend(8)->native().desc.RenderTarget[0].RenderTargetWriteMask, 0);

    auto* basic = static_cast<ID3D12RootSignature*>(states.basic_root_signature()->native_object());
    EXPECT_EQ(platform::d3d12::object_name(basic), "basic");
    const auto decoded = platform::d3d12::decode(basic);
    ASSERT_EQ(decoded.parameters.size(), 4u);
    const D3D12_DESCRIPTOR_RANGE_TYPE types[] = {D3D12_DESCRIPTOR_RANGE_TYPE_SRV, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER,
                                                 D3D12_DESCRIPTOR_RANGE_TYPE_CBV, D3D12_DESCRIPTOR_RANGE_TYPE_UAV};
    const UINT counts[] = {128, 16, 8, 8};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(decoded.parameters[i].ranges.size(), 1u);
        EXPECT_EQ(decoded.parameters[i].ranges[0].RangeType, types[i]);
        EXPECT_EQ(decoded.parameters[i].ranges[0].NumDescriptors, counts[i]);
    }

    const native_descriptor_table& samplers = states.sampler_table().table();
    EXPECT_EQ(samplers.count, standard_states::sampler_count);
    // Sampler 1 samples the top mip only; sampler 8 compares less-or-equal.
    const auto top_mip = platform::d3d12::descriptor_at({samplers.cpu_handle(0, 1)});
    ASSERT_TRUE(top_mip.has_value());
    EXPECT_EQ(top_mip->sampler_desc.MaxLOD, 0.0f);
    const auto comparison = platform::d3d12::descriptor_at({samplers.cpu_handle(0, 8)});
    ASSERT_TRUE(comparison.has_value());
    EXPECT_EQ(comparison->sampler_desc.ComparisonFunc, 4);
}

TEST(resource_factory, creates_each_root_signature_and_sampler_table_once) {
    pipeline_device d({});
    resource_factory& factory = d.device->resource_factory();
    platform::d3d12::scoped_call_trace trace;

    auto first = factory.root_signature(table_signature(0), "first_name");
    auto same = factory.root_signature(table_signature(0), "second_name");
    auto other = factory.root_signature(table_signature(1), "other");
    EXPECT_EQ(first, same);
    EXPECT_NE(first, other);
    EXPECT_EQ(platform::d3d12::object_name(static_cast<ID3D12RootSignature*>(same->native_object())), "first_name");
    // Flags keep otherwise equal layouts apart.
    root_signature_description flagged = table_signature(0);
    flagged.flags = 1;
    EXPECT_NE(factory.root_signature(flagged, "flagged"), first);
    EXPECT_EQ(traced(platform::d3d12::call_trace(), "ID3D12Device::CreateRootSignature"), 3u);

    sampler_desc linear;
    sampler_desc wrapped;
    wrapped.address_u = 1;
    auto table = factory.sampler_table(linear);
    EXPECT_EQ(factory.sampler_table(linear), table);
    EXPECT_NE(factory.sampler_table(wrapped), table);
    EXPECT_EQ(factory.sampler_table_count(), 2u);
    EXPECT_EQ(table->count(), 1);
}

TEST(resource_factory, a_failed_root_signature_leaves_no_cache_entry) {
    pipeline_device d({});
    resource_factory& factory = d.device->resource_factory();
    const std::size_t before = factory.root_signature_count();
    {
        platform::scoped_faults faults;
        platform::inject_fault("ID3D12Device::CreateRootSignature", E_OUTOFMEMORY);
        EXPECT_THROW(factory.root_signature(table_signature(2), "failing"), function_error);
    }
    EXPECT_EQ(factory.root_signature_count(), before);
    platform::d3d12::scoped_call_trace trace;
    auto made = factory.root_signature(table_signature(2), "retried");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(traced(platform::d3d12::call_trace(), "ID3D12Device::CreateRootSignature"), 1u);
    EXPECT_EQ(platform::d3d12::object_name(static_cast<ID3D12RootSignature*>(made->native_object())), "retried");
}

TEST(resource_factory, shares_native_input_layouts_by_description) {
    pipeline_device d({});
    auto& factory = static_cast<dx_resource_factory&>(d.device->resource_factory());
    zel::symbol_table symbols;
    auto describe = [&](std::int32_t format) {
        input_layout_builder builder(symbols, 1);
        builder.add_element("POSITION", 0, format, 0, false, 0);
        input_layout_desc desc;
        builder.build(desc);
        return desc;
    };
    const input_layout* first = factory.input_layout(describe(DXGI_FORMAT_R32G32B32_FLOAT));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory.input_layout(describe(DXGI_FORMAT_R32G32B32_FLOAT)), first);
    EXPECT_NE(factory.input_layout(describe(DXGI_FORMAT_R32G32_FLOAT)), first);
    EXPECT_EQ(factory.input_layout_count(), 2u);
    EXPECT_STREQ(dynamic_cast<const dx_input_layout*>(first)->m_native_desc.pInputElementDescs[0].SemanticName,
                 "POSITION");
}

TEST(resource_factory, pipeline_states_with_standard_states_and_layouts_build) {
    pipeline_device d({});
    resource_factory& factory = d.device->resource_factory();
    auto program = d.graphics_program("with_states");
    zel::symbol_table symbols;
    input_layout_builder builder(symbols, 1);
    builder.add_element("POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, false, 0);
    input_layout_desc layout_desc;
    builder.build(layout_desc);

    const standard_states& states = *factory.standard_states();
    graphics_pipeline_state_desc desc("depth_mask");
    desc.root_signature = states.basic_root_signature().get();
    desc.program = program.get();
    desc.blend_state = states.blend(0);
    desc.rasterizer_state = states.rasterizer(5);
    desc.depth_stencil_state = states.depth_stencil(7);
    desc.input_layout = factory.input_layout(layout_desc);
    desc.primitive_topology_type = 3;
    desc.render_target_count = 1;
    desc.render_target_formats[0] = 29;
    desc.depth_stencil_format = 40;
    auto state = factory.pipeline_state(desc);
    EXPECT_EQ(factory.pipeline_state(desc), state);
    EXPECT_EQ(factory.pipeline_states().graphics_count(), 1u);
    EXPECT_FALSE(d.device->wait_for_deferred_creation());
    EXPECT_NE(state->native(), nullptr);
}

}  // namespace
