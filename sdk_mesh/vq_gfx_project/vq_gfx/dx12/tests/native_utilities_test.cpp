// The translations into native values: the mapping tables, the description
// conversions, footprints, feature queries and debug names.
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_native_support.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using vq_gfx::dx12::testing::device_test;
using vq_gfx::dx12::testing::message_of;
using vq_shared::testing::error_of;
using rf = resource_format;

TEST(mesh_native_format, the_table_widens_three_16_bit_channels_and_drops_alpha_of_bgra) {
    struct format_case {
        rf format;
        DXGI_FORMAT native;  // UNKNOWN with `fails` for no row
        bool fails;
    };
    const format_case cases[] = {
        {rf::undefined, DXGI_FORMAT_UNKNOWN, false},
        {rf::r8g8b8_unorm, DXGI_FORMAT_UNKNOWN, true},
        {rf::r16g16b16_sfloat, DXGI_FORMAT_UNKNOWN, true},
        {rf::r16g16b16_unorm, DXGI_FORMAT_R16G16B16A16_UNORM, false},
        {rf::r16g16b16_sint, DXGI_FORMAT_R16G16B16A16_SINT, false},
        {rf::b8g8r8a8_unorm, DXGI_FORMAT_B8G8R8X8_UNORM, false},
        {rf::b8g8r8a8_srgb, DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, false},
        {rf::a2b10g10r10_unorm_pack32, DXGI_FORMAT_R10G10B10A2_UNORM, false},
        {rf::b10g11r11_ufloat_pack32, DXGI_FORMAT_R11G11B10_FLOAT, false},
        {rf::d32_sfloat_s8_uint, DXGI_FORMAT_D32_FLOAT_S8X24_UINT, false},
        {rf::bc1_rgb_unorm_block, DXGI_FORMAT_BC1_UNORM, false},
        {rf::bc7_srgb_block, DXGI_FORMAT_BC7_UNORM_SRGB, false},
        {rf::r64_uint, DXGI_FORMAT_UNKNOWN, true},
        {rf::etc2_r8g8b8_unorm_block, DXGI_FORMAT_UNKNOWN, true},
        {static_cast<rf>(-1), DXGI_FORMAT_UNKNOWN, true},
        {static_cast<rf>(400), DXGI_FORMAT_UNKNOWN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(to_string(c.format));
        if (c.fails) {
            const std::string report = error_of([&] { native_format(c.format); });
            EXPECT_EQ(message_of(report), "Resource format not supported!");
            EXPECT_NE(report.find("File: sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.cpp"),
                      std::string::npos);
            EXPECT_NE(report.find("Expression: No expression; always throws"), std::string::npos);
        } else {
            EXPECT_EQ(native_format(c.format), c.native);
        }
    }
}

TEST(mesh_native_format, abstraction_format_inverts_the_table_and_prefers_four_channels_and_alpha) {
    struct inverse_case {
        DXGI_FORMAT native;
        rf format;
    };
    const inverse_case cases[] = {
        {DXGI_FORMAT_R16G16B16A16_UNORM, rf::r16g16b16a16_unorm},
        {DXGI_FORMAT_R16G16B16A16_SINT, rf::r16g16b16a16_sint},
        {DXGI_FORMAT_BC1_UNORM, rf::bc1_rgba_unorm_block},
        {DXGI_FORMAT_BC1_UNORM_SRGB, rf::bc1_rgba_srgb_block},
        {DXGI_FORMAT_R32G32B32A32_SINT, rf::r32g32b32a32_sint},
        {DXGI_FORMAT_R10G10B10A2_UNORM, rf::a2b10g10r10_unorm_pack32},
        {DXGI_FORMAT_R8G8B8A8_SINT, rf::r8g8b8a8_sint},
        {DXGI_FORMAT_B8G8R8X8_UNORM, rf::b8g8r8a8_unorm},
    };
    for (const auto& c : cases) EXPECT_EQ(abstraction_format(c.native), c.format) << c.native;
    // Every format that has a native one comes back as itself or as the
    // format the inverse prefers for that native one.
    for (std::int32_t value = 0; value < resource_format_count; ++value) {
        const auto format = static_cast<rf>(value);
        DXGI_FORMAT native{};
        if (!error_of([&] { native = native_format(format); }).empty()) continue;
        EXPECT_EQ(native_format(abstraction_format(native)), native) << to_string(format);
    }
    for (const DXGI_FORMAT refused : {DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R8G8_B8G8_UNORM})
        EXPECT_EQ(message_of(error_of([&] { abstraction_format(refused); })), "Resource format not supported!");
}

TEST(mesh_native_states, texture_and_buffer_states_map_alike_where_the_abstraction_has_two_names) {
    EXPECT_EQ(native_texture_state(texture_state::graphics_resource),
              native_texture_state(texture_state::shader_resource));
    EXPECT_EQ(native_texture_state(texture_state::shader_resource),
              D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    EXPECT_EQ(native_texture_state(texture_state::depth_read_and_ps_resource),
              D3D12_RESOURCE_STATE_DEPTH_READ | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    EXPECT_EQ(native_texture_state(texture_state::shading_rate_resource), D3D12_RESOURCE_STATE_SHADING_RATE_SOURCE);
    EXPECT_EQ(native_texture_state(texture_state::present), D3D12_RESOURCE_STATE_COMMON);
    EXPECT_EQ(native_buffer_state(buffer_state::unordered_access), native_buffer_state(buffer_state::fill_destination));
    EXPECT_EQ(native_buffer_state(buffer_state::generic_read), D3D12_RESOURCE_STATE_GENERIC_READ);
    EXPECT_EQ(native_buffer_state(buffer_state::indirect_argument), D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT);
    EXPECT_EQ(message_of(error_of([] { native_texture_state(static_cast<texture_state>(17)); })),
              "Invalid resource state");
    EXPECT_EQ(message_of(error_of([] { native_buffer_state(static_cast<buffer_state>(13)); })),
              "Invalid resource state");
}

TEST(mesh_native_enumerations, values_without_a_row_fail_with_their_message) {
    struct failure_case {
        const char* message;
        std::function<void()> call;
    };
    const failure_case cases[] = {
        {"Unknown query heap type", [] { native_query_type(static_cast<query_type>(3)); }},
        {"Invalid query heap type", [] { native_query_result_type_size(D3D12_QUERY_TYPE_OCCLUSION); }},
        {"Unsupported address mode", [] { native_address_mode(static_cast<sampler_address_mode>(4)); }},
        {"Invalid resource memory type", [] { native_heap_type(static_cast<resource_memory>(4)); }},
        {"Dimension unknown!", [] { native_dimension(static_cast<texture_dimension>(3)); }},
        {"Texture data layout not supported", [] { native_texture_layout(static_cast<texture_data_layout>(2)); }},
        {"Unknown fill mode", [] { native_fill_mode(static_cast<rasterizer_fill_mode>(2)); }},
        {"Unknown cull mode", [] { native_cull_mode(static_cast<rasterizer_cull_mode>(3)); }},
        {"Unknown depth function", [] { native_depth_function(static_cast<depth_comparison_function>(0)); }},
        {"Unknown depth function", [] { native_depth_function(static_cast<depth_comparison_function>(9)); }},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of(error_of(c.call)), c.message);

    EXPECT_EQ(native_query_type(query_type::occlusion), D3D12_QUERY_TYPE_OCCLUSION);
    EXPECT_EQ(native_query_result_type_size(D3D12_QUERY_TYPE_TIMESTAMP), 8u);
    EXPECT_EQ(native_query_result_type_size(D3D12_QUERY_TYPE_PIPELINE_STATISTICS), 88u);
    EXPECT_EQ(native_heap_type(resource_memory::cross_adapter_shared), D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(native_address_mode(sampler_address_mode::border), D3D12_TEXTURE_ADDRESS_MODE_BORDER);
    EXPECT_EQ(native_depth_function(depth_comparison_function::always), D3D12_COMPARISON_FUNC_ALWAYS);
    EXPECT_EQ(native_fill_mode(rasterizer_fill_mode::wireframe), D3D12_FILL_MODE_WIREFRAME);
    EXPECT_EQ(native_cull_mode(rasterizer_cull_mode::front), D3D12_CULL_MODE_FRONT);
}

TEST(mesh_native_blend, factors_and_operations_without_a_row_fall_back_to_zero_and_add) {
    EXPECT_EQ(native_blend(blend_factor::zero), D3D12_BLEND_ZERO);
    EXPECT_EQ(native_blend(blend_factor::destination_color), D3D12_BLEND_DEST_COLOR);
    EXPECT_EQ(native_blend(blend_factor::inverse_second_source_alpha), D3D12_BLEND_INV_SRC1_ALPHA);
    EXPECT_EQ(native_blend(static_cast<blend_factor>(17)), D3D12_BLEND_ZERO);
    EXPECT_EQ(native_blend(static_cast<blend_factor>(-1)), D3D12_BLEND_ZERO);
    EXPECT_EQ(native_blend_op(blend_operation::reverse_subtract), D3D12_BLEND_OP_REV_SUBTRACT);
    EXPECT_EQ(native_blend_op(static_cast<blend_operation>(5)), D3D12_BLEND_OP_ADD);

    blend_state state;
    state.render_targets[3].blend_enabled = true;
    state.render_targets[3].source_color = blend_factor::source_alpha;
    state.render_targets[3].destination_color = blend_factor::inverse_source_alpha;
    state.render_targets[3].alpha_operation = blend_operation::maximum;
    state.render_targets[3].write_mask = 0xF5;
    const D3D12_BLEND_DESC desc = native_blend_desc(state);
    EXPECT_FALSE(desc.AlphaToCoverageEnable);
    EXPECT_TRUE(desc.IndependentBlendEnable);
    EXPECT_TRUE(desc.RenderTarget[3].BlendEnable);
    EXPECT_EQ(desc.RenderTarget[3].SrcBlend, D3D12_BLEND_SRC_ALPHA);
    EXPECT_EQ(desc.RenderTarget[3].DestBlend, D3D12_BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(desc.RenderTarget[3].BlendOpAlpha, D3D12_BLEND_OP_MAX);
    EXPECT_EQ(desc.RenderTarget[3].RenderTargetWriteMask, 0x05);
    EXPECT_FALSE(desc.RenderTarget[0].BlendEnable);
}

TEST(mesh_native_descriptions, rasterizer_bias_counts_only_when_enabled_and_depth_keeps_the_callers_stencil) {
    rasterizer_state r;
    r.front_face = 1;
    r.depth_bias = 7;
    r.slope_scaled_depth_bias = 1.5f;
    r.depth_bias_clamp = 0.25f;
    D3D12_RASTERIZER_DESC off = native_rasterizer_desc(r);
    EXPECT_TRUE(off.FrontCounterClockwise);
    EXPECT_EQ(off.DepthBias, 0);
    EXPECT_EQ(off.SlopeScaledDepthBias, 0.0f);
    r.depth_bias_enabled = true;
    r.front_face = 2;
    const D3D12_RASTERIZER_DESC on = native_rasterizer_desc(r);
    EXPECT_FALSE(on.FrontCounterClockwise);
    EXPECT_EQ(on.DepthBias, 7);
    EXPECT_EQ(on.SlopeScaledDepthBias, 1.5f);
    EXPECT_EQ(on.DepthBiasClamp, 0.25f);
    EXPECT_EQ(on.CullMode, D3D12_CULL_MODE_BACK);

    D3D12_DEPTH_STENCIL_DESC ds{};
    ds.StencilEnable = TRUE;
    ds.StencilReadMask = 0x3C;
    native_depth_stencil_desc({true, false, depth_comparison_function::greater_or_equal}, ds);
    EXPECT_TRUE(ds.DepthEnable);
    EXPECT_EQ(ds.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ZERO);
    EXPECT_EQ(ds.DepthFunc, D3D12_COMPARISON_FUNC_GREATER_EQUAL);
    EXPECT_FALSE(ds.StencilEnable);
    EXPECT_EQ(ds.StencilReadMask, 0x3C);
}

TEST(mesh_native_input_layout, texcoords_are_numbered_per_layout_and_strides_kept_per_slot) {
    vertex_input_desc input;
    input.layouts.push_back({32,
                             {{"POSITION", rf::r32g32b32_sfloat, 0},
                              {"TEXCOORD", rf::r32g32_sfloat, 12},
                              {"TEXCOORD", rf::r32g32_sfloat, 20},
                              {"texcoord", rf::r8g8b8a8_unorm, 28}}});
    input.layouts.push_back({8, {{"TEXCOORD", rf::r32g32_sfloat, 0}}});
    const native_input_layout_desc layout = native_input_layout(input);
    ASSERT_EQ(layout.elements.size(), 5u);
    EXPECT_EQ(layout.stride_count, 2u);
    EXPECT_EQ(layout.strides[0], 32u);
    EXPECT_EQ(layout.strides[1], 8u);
    const UINT indices[] = {0, 0, 1, 0, 0};
    const UINT slots[] = {0, 0, 0, 0, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(layout.elements[i].SemanticIndex, indices[i]) << i;
        EXPECT_EQ(layout.elements[i].InputSlot, slots[i]) << i;
        EXPECT_EQ(layout.elements[i].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA);
    }
    // The names are the caller's, not copies.
    EXPECT_EQ(layout.elements[1].SemanticName, input.layouts[0].attributes[1].semantic_name);
    EXPECT_EQ(layout.elements[2].AlignedByteOffset, 20u);
    EXPECT_EQ(layout.elements[3].Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    // Past the six strides the pipeline record keeps, the input is refused.
    input.layouts.resize(7);
    EXPECT_EQ(message_of(error_of([&] { native_input_layout(input); })),
              "A vertex input of 7 vertex-buffer layouts is more than the limit of 6");
    input.layouts.resize(6);
    EXPECT_EQ(native_input_layout(input).stride_count, 6u);
}

TEST(mesh_native_resource_desc, sizes_flags_and_typeless_depth) {
    texture_desc cube(rf::r8g8b8a8_unorm, texture_usage::render_target | texture_usage::unordered_access, 64, 32);
    cube.depth = 4;
    cube.layer_count = 6;
    cube.mip_count = 3;
    const D3D12_RESOURCE_DESC d = native_resource_desc(cube);
    EXPECT_EQ(d.DepthOrArraySize, 6);
    EXPECT_EQ(d.MipLevels, 3);
    EXPECT_EQ(d.Width, 64u);
    EXPECT_EQ(d.Height, 32u);
    EXPECT_EQ(d.Dimension, D3D12_RESOURCE_DIMENSION_TEXTURE2D);
    EXPECT_EQ(d.SampleDesc.Count, 1u);
    EXPECT_EQ(d.Flags, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET | D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS);

    struct depth_case {
        rf format;
        std::uint32_t usage;
        DXGI_FORMAT native;
    };
    const depth_case cases[] = {
        {rf::d32_sfloat, 0x24, DXGI_FORMAT_R32_TYPELESS},
        {rf::d16_unorm, 0x24, DXGI_FORMAT_R16_TYPELESS},
        {rf::d32_sfloat, 0x20, DXGI_FORMAT_D32_FLOAT},
        {rf::d24_unorm_s8_uint, 0x24, DXGI_FORMAT_D24_UNORM_S8_UINT},
    };
    for (const auto& c : cases) {
        const D3D12_RESOURCE_DESC depth = native_resource_desc(texture_desc(c.format, c.usage, 16, 16));
        EXPECT_EQ(depth.Format, c.native) << to_string(c.format) << " " << c.usage;
        EXPECT_EQ(depth.Flags, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL);
    }
    texture_desc rows(rf::r8_unorm, 0, 8, 1);
    rows.data_layout = 1;
    EXPECT_EQ(native_resource_desc(rows).Layout, D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
}

class mesh_native_device : public device_test {};

TEST_F(mesh_native_device, footprint_pitches_are_raised_to_256_and_the_table_limit_is_refused) {
    const auto table = std::make_unique<footprint_table>(
        copyable_footprints(device.get(), texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 100, 10, 2, 3)));
    EXPECT_EQ(table->count, 6u);
    // 100 RGBA8 texels are 400 bytes a row.
    EXPECT_EQ(table->footprints[0].Footprint.RowPitch, 512u);
    EXPECT_EQ(table->row_sizes[0], 400u);
    EXPECT_EQ(table->row_counts[0], 10u);
    const auto exact = std::make_unique<footprint_table>(
        copyable_footprints(device.get(), texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 64, 4)));
    EXPECT_EQ(exact->footprints[0].Footprint.RowPitch, 256u);
    EXPECT_EQ(std::make_unique<footprint_table>(copyable_footprints(device.get(), buffer_desc(1000)))->count, 1u);

    const auto too_many = texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 1025);
    EXPECT_EQ(message_of(error_of([&] { copyable_footprints(device.get(), too_many); })),
              "A resource of 1025 subresources is more than the limit of 1024 footprints");
}

TEST_F(mesh_native_device, feature_queries_fill_their_records_and_report_a_failed_query) {
    const D3D12_FEATURE_DATA_D3D12_OPTIONS options = supported_d3d12_options(device.get());
    EXPECT_EQ(options.ResourceBindingTier, 3);
    EXPECT_EQ(device_architecture(device.get()).NodeIndex, 0u);

    platform::inject_fault("ID3D12Device::CheckFeatureSupport", E_INVALIDARG);
    const std::string report = error_of([&] { supported_d3d12_options(device.get()); });
    EXPECT_NE(report.find("File: sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_native_support.cpp"), std::string::npos);
    EXPECT_NE(report.find("Expression: device->CheckFeatureSupport( D3D12_FEATURE_D3D12_OPTIONS, &out, "
                          "sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS))"),
              std::string::npos)
        << report;
    platform::inject_fault("ID3D12Device::CheckFeatureSupport", E_FAIL);
    EXPECT_NE(error_of([&] { device_architecture(device.get()); })
                  .find("device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE, &out, sizeof(out))"),
              std::string::npos);
}

TEST_F(mesh_native_device, debug_names_are_cut_to_127_units) {
    const auto buffer = committed(D3D12_HEAP_TYPE_DEFAULT, buffer_desc(256), D3D12_RESOURCE_STATE_COMMON);
    set_debug_name(buffer.get(), "Scene constants \xc3\xa9");
    EXPECT_EQ(platform::d3d12::object_name(buffer.get()), "Scene constants \xc3\xa9");
    set_debug_name(buffer.get(), std::string(200, 'n').c_str());
    EXPECT_EQ(platform::d3d12::object_name(buffer.get()), std::string(127, 'n'));
}

}  // namespace
