#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/command_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using vq_gfx::dx12::testing::error_of;
using vq_gfx::dx12::testing::message_of;
using rs = resource_state;

TEST(NativeFormat, MapsToTheNativeFormatAndBackToThePreferredAbstractOne) {
    struct row {
        resource_format format;
        DXGI_FORMAT native;
        resource_format back;
    };
    const row rows[] = {
        {resource_format::r16g16b16_uint, DXGI_FORMAT_R16G16B16A16_UINT, resource_format::r16g16b16a16_uint},
        {resource_format::r16g16b16_unorm, DXGI_FORMAT_R16G16B16A16_UNORM, resource_format::r16g16b16a16_unorm},
        {resource_format::b8g8r8a8_unorm, DXGI_FORMAT_B8G8R8X8_UNORM, resource_format::b8g8r8a8_unorm},
        {resource_format::bc1_rgb_unorm_block, DXGI_FORMAT_BC1_UNORM, resource_format::bc1_rgba_unorm_block},
        {resource_format::bc1_rgb_srgb_block, DXGI_FORMAT_BC1_UNORM_SRGB, resource_format::bc1_rgba_srgb_block},
        {resource_format::r32g32b32a32_sint, DXGI_FORMAT_R32G32B32A32_SINT, resource_format::r32g32b32a32_sint},
        {resource_format::r8g8b8a8_sint, DXGI_FORMAT_R8G8B8A8_SINT, resource_format::r8g8b8a8_sint},
        {resource_format::a2b10g10r10_unorm_pack32, DXGI_FORMAT_R10G10B10A2_UNORM,
         resource_format::a2b10g10r10_unorm_pack32},
        {resource_format::d32_sfloat_s8_uint, DXGI_FORMAT_D32_FLOAT_S8X24_UINT, resource_format::d32_sfloat_s8_uint},
        {resource_format::sampler_feedback_min_mip_opaque, DXGI_FORMAT_SAMPLER_FEEDBACK_MIN_MIP_OPAQUE,
         resource_format::sampler_feedback_min_mip_opaque},
        {resource_format::undefined, DXGI_FORMAT_UNKNOWN, resource_format::undefined},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.format));
        EXPECT_EQ(native_format(r.format), r.native);
        EXPECT_EQ(abstraction_format(r.native), r.back);
    }
    // Every supported format comes back as one with the same native format.
    int supported = 0;
    for (std::uint32_t f = 0; f <= 186; ++f) {
        const auto native = try_native_format(static_cast<resource_format>(f));
        if (!native) continue;
        ++supported;
        EXPECT_EQ(native_format(abstraction_format(*native)), *native) << f;
    }
    EXPECT_EQ(supported, 71);
}

TEST(NativeFormat, RefusesFormatsWithoutARow) {
    for (const auto format : {resource_format::r16g16b16_sfloat, resource_format::r8g8b8_unorm,
                              resource_format::r8_srgb, resource_format::r64_uint, resource_format::s8_uint,
                              resource_format::astc_4x4_unorm_block, resource_format::e5b9g9r9_ufloat_pack32}) {
        EXPECT_FALSE(try_native_format(format));
        EXPECT_EQ(message_of(error_of([&] { native_format(format); })), "Resource format not supported!");
    }
    for (const auto native : {DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_R8G8B8A8_TYPELESS, DXGI_FORMAT_NV12}) {
        const std::string report = error_of([&] { abstraction_format(native); });
        EXPECT_EQ(message_of(report), "Resource format not supported!");
        EXPECT_NE(report.find("Expression: \n"), std::string::npos);
    }
}

TEST(NativeEnumerations, MapTheListedValuesAndRefuseTheRest) {
    EXPECT_EQ(native_query_type(query_type::timestamp), D3D12_QUERY_TYPE_TIMESTAMP);
    EXPECT_EQ(native_query_type(query_type::occlusion), D3D12_QUERY_TYPE_OCCLUSION);
    EXPECT_EQ(native_query_heap_type(query_type::pipeline_statistics), D3D12_QUERY_HEAP_TYPE_PIPELINE_STATISTICS);
    EXPECT_EQ(native_query_result_type_size(D3D12_QUERY_TYPE_TIMESTAMP), 8u);
    EXPECT_EQ(native_query_result_type_size(D3D12_QUERY_TYPE_PIPELINE_STATISTICS), 88u);
    EXPECT_EQ(native_address_mode(sampler_address_mode::border), D3D12_TEXTURE_ADDRESS_MODE_BORDER);
    EXPECT_EQ(native_heap_type(resource_memory::readback), D3D12_HEAP_TYPE_READBACK);
    EXPECT_EQ(native_heap_type(resource_memory::shared_device), D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(native_dimension(texture_dimension::texture_3d), D3D12_RESOURCE_DIMENSION_TEXTURE3D);
    EXPECT_EQ(native_texture_layout(texture_data_layout::row_major), D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
    EXPECT_EQ(native_texture_layout(texture_data_layout::driver_choice_swizzled), D3D12_TEXTURE_LAYOUT_UNKNOWN);
    EXPECT_EQ(native_fill_mode(rasterizer_fill_mode::wireframe), D3D12_FILL_MODE_WIREFRAME);
    EXPECT_EQ(native_cull_mode(rasterizer_cull_mode::back), D3D12_CULL_MODE_BACK);
    EXPECT_EQ(native_depth_function(depth_comparison_function::greater_equal), D3D12_COMPARISON_FUNC_GREATER_EQUAL);

    struct refusal {
        std::function<void()> call;
        const char* message;
    };
    const refusal refusals[] = {
        {[] { native_query_result_type_size(D3D12_QUERY_TYPE_OCCLUSION); }, "Invalid query heap type"},
        {[] { native_query_type(static_cast<query_type>(3)); }, "Unknown query heap type"},
        {[] { native_query_heap_type(static_cast<query_type>(7)); }, "Unknown query heap type"},
        {[] { native_address_mode(static_cast<sampler_address_mode>(4)); }, "Unsupported address mode"},
        {[] { native_heap_type(static_cast<resource_memory>(4)); }, "Invalid resource memory type"},
        {[] { native_dimension(static_cast<texture_dimension>(3)); }, "Dimension unknown!"},
        {[] { native_texture_layout(static_cast<texture_data_layout>(3)); }, "Texture data layout not supported"},
        {[] { native_fill_mode(static_cast<rasterizer_fill_mode>(2)); }, "Unknown fill mode"},
        {[] { native_cull_mode(static_cast<rasterizer_cull_mode>(3)); }, "Unknown cull mode"},
        {[] { native_depth_function(depth_comparison_function::none); }, "Unknown depth function"},
        {[] { native_depth_function(static_cast<depth_comparison_function>(9)); }, "Unknown depth function"},
    };
    for (const refusal& r : refusals) EXPECT_EQ(message_of(error_of(r.call)), r.message);
}

TEST(NativeEnumerations, BlendValuesWithoutARowFallBackWithoutFailing) {
    EXPECT_EQ(native_blend_factor(0), D3D12_BLEND_ZERO);
    EXPECT_EQ(native_blend_factor(1), D3D12_BLEND_ONE);
    EXPECT_EQ(native_blend_factor(6), D3D12_BLEND_DEST_COLOR);
    EXPECT_EQ(native_blend_factor(9), D3D12_BLEND_INV_DEST_ALPHA);
    EXPECT_EQ(native_blend_factor(11), D3D12_BLEND_BLEND_FACTOR);
    EXPECT_EQ(native_blend_factor(16), D3D12_BLEND_INV_SRC1_ALPHA);
    EXPECT_EQ(native_blend_factor(17), D3D12_BLEND_ZERO);
    EXPECT_EQ(native_blend_op(0), D3D12_BLEND_OP_ADD);
    EXPECT_EQ(native_blend_op(2), D3D12_BLEND_OP_REV_SUBTRACT);
    EXPECT_EQ(native_blend_op(4), D3D12_BLEND_OP_MAX);
    EXPECT_EQ(native_blend_op(99), D3D12_BLEND_OP_ADD);
}

TEST(NativeResourceState, FollowsTheFirstMatchingRuleThenTheUnion) {
    struct row {
        resource_state state;
        std::uint32_t native;
    };
    const row rows[] = {
        // An index buffer is only the index access alone.
        {rs::vertex_input | rs::index_data | rs::read, D3D12_RESOURCE_STATE_COMMON},
        {rs::vertex_input | rs::index_data, D3D12_RESOURCE_STATE_INDEX_BUFFER},
        {rs::vertex_input | rs::vertex_buffer_data | rs::read, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        // Depth writes win over everything after them.
        {rs::depth_stencil_test | rs::depth_write | rs::pixel_shader | rs::read | rs::shader_read,
         D3D12_RESOURCE_STATE_DEPTH_WRITE},
        {rs::depth_stencil_test | rs::depth_read | rs::pixel_shader | rs::read,
         D3D12_RESOURCE_STATE_DEPTH_READ | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
        {rs::compute_shader | rs::acceleration_structure_read, D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        {rs::compute_shader | rs::write | rs::common, D3D12_RESOURCE_STATE_COMMON},
        {rs::transfer | rs::fill, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {rs::compute_shader | rs::read | rs::write, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {rs::vertex_shader | rs::pixel_shader | rs::read,
         D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE},
        {rs::color_output | rs::write, D3D12_RESOURCE_STATE_RENDER_TARGET},
        {rs::indirect_command | rs::read, D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT},
        {rs::transfer | rs::read, D3D12_RESOURCE_STATE_COPY_SOURCE},
        {rs::transfer | rs::write, D3D12_RESOURCE_STATE_COPY_DEST},
        {rs::transfer | rs::resolve_write, D3D12_RESOURCE_STATE_RESOLVE_DEST},
        {rs::acceleration_structure_build | rs::read, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE},
        {rs::shading_rate_fetch | rs::read, D3D12_RESOURCE_STATE_SHADING_RATE_SOURCE},
        {rs::present | rs::host | rs::discard, D3D12_RESOURCE_STATE_COMMON},
    };
    for (const row& r : rows)
        EXPECT_EQ(native_resource_state(r.state), r.native) << resource_state_text(r.state);
}

TEST(NativeStateText, JoinsTheLabelsOfTheSetBits) {
    EXPECT_EQ(native_state_text(D3D12_RESOURCE_STATE_COMMON), "COMMON|PRESENT");
    EXPECT_EQ(native_state_text(static_cast<D3D12_RESOURCE_STATES>(0x200)), "IARG|PRED");
    EXPECT_EQ(native_state_text(D3D12_RESOURCE_STATE_GENERIC_READ), "GENERIC_READ");
    EXPECT_EQ(native_state_text(static_cast<D3D12_RESOURCE_STATES>(0x80 | 0x40 | 0x1)), "VCBUF|NONPS|PS");
    EXPECT_EQ(native_state_text(static_cast<D3D12_RESOURCE_STATES>(0x400000 | 0x1000000 | 0x800000)),
              "RTAS|SRATE|ENCW");
    EXPECT_EQ(native_state_text(static_cast<D3D12_RESOURCE_STATES>(0x4000000)), "");
}

// A queue of a given kind, for the hand-over rule.
struct kind_queue final : command_queue {
    explicit kind_queue(std::uint32_t k) : kind(k) {}
    std::uint32_t type() const override { return kind; }
    std::uint32_t kind;
};

// Two textures (4 mips, 4 layers) and a buffer in a resource table. Shader
// accesses carry the plain read or write bit with the shader one, as callers
// write them ("CS + W_SW").
class Barriers : public vq_gfx::dx12::testing::device_test {
protected:
    Barriers() {
        for (int i = 0; i < 2; ++i)
            resources.push_back({committed(D3D12_HEAP_TYPE_DEFAULT, texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 64, 64, 4, 4),
                                           D3D12_RESOURCE_STATE_COMMON),
                                 0});
        resources.push_back({committed(D3D12_HEAP_TYPE_DEFAULT, buffer_desc(1024), D3D12_RESOURCE_STATE_COMMON), 0});
    }
    ID3D12Resource* native(std::uint64_t i) const { return resources[i].native.get(); }

    std::vector<D3D12_RESOURCE_BARRIER> translate(const std::vector<texture_barrier>& textures,
                                                  const std::vector<buffer_barrier>& buffers = {},
                                                  const std::vector<std::uint64_t>& uavs = {},
                                                  std::uint32_t queue = queue_kind::universal) {
        std::vector<D3D12_RESOURCE_BARRIER> out;
        const auto n = native_barriers(resources, textures.size(), textures.data(), buffers.size(), buffers.data(),
                                       uavs.size(), uavs.data(), queue, out);
        EXPECT_EQ(n, out.size());
        return out;
    }

    static texture_barrier texture(std::uint64_t handle, resource_state before, resource_state after) {
        texture_barrier b;
        b.texture = texture_handle{handle};
        b.before = before;
        b.after = after;
        b.total_mips = 4;
        return b;
    }

    dx_resource_table resources;
};

TEST_F(Barriers, TextureRangesGiveOneBarrierForAllOrOnePerSubresource) {
    const auto read = rs::pixel_shader | rs::read | rs::shader_read;
    const auto write = rs::compute_shader | rs::write | rs::shader_write;
    auto whole = translate({texture(0, read, write)});
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].Type, D3D12_RESOURCE_BARRIER_TYPE_TRANSITION);
    EXPECT_EQ(whole[0].Transition.Subresource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES);
    EXPECT_EQ(whole[0].Transition.StateBefore, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    EXPECT_EQ(whole[0].Transition.StateAfter, D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
    EXPECT_EQ(whole[0].Flags, D3D12_RESOURCE_BARRIER_FLAG_NONE);

    auto part = texture(1, read, write);
    part.first_mip = 1;
    part.mip_count = 2;
    part.first_layer = 0;
    part.layer_count = 2;
    const auto ranged = translate({part});
    std::vector<UINT> subresources;
    for (const auto& b : ranged) {
        EXPECT_EQ(b.Transition.pResource, native(1));
        subresources.push_back(b.Transition.Subresource);
    }
    EXPECT_EQ(subresources, (std::vector<UINT>{1, 2, 5, 6}));

    // Equal states: nothing, unless both are unordered access.
    const auto both_stages = rs::vertex_shader | rs::pixel_shader | rs::read | rs::shader_read;
    EXPECT_EQ(translate({texture(0, read, both_stages)}).size(), 1u);
    EXPECT_TRUE(translate({texture(0, read, read)}).empty());
    const auto uav = translate({texture(0, write, write)});
    ASSERT_EQ(uav.size(), 1u);
    EXPECT_EQ(uav[0].Type, D3D12_RESOURCE_BARRIER_TYPE_UAV);
    EXPECT_EQ(uav[0].UAV.pResource, native(0));
}

TEST_F(Barriers, BuffersTransitionWholeOrGetAnUnorderedAccessBarrierWhenWritten) {
    buffer_barrier b;
    b.buffer = buffer_handle{2};
    b.before = b.after = rs::compute_shader | rs::write | rs::shader_write;
    auto out = translate({}, {b});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Type, D3D12_RESOURCE_BARRIER_TYPE_UAV);

    b.before = b.after = rs::compute_shader | rs::read | rs::shader_read;  // read only
    EXPECT_TRUE(translate({}, {b}).empty());
    b.before = b.after = rs::transfer | rs::write | rs::common;  // COMMON
    EXPECT_TRUE(translate({}, {b}).empty());

    b.before = rs::transfer | rs::write;
    b.after = rs::vertex_input | rs::vertex_buffer_data;
    out = translate({}, {b}, {0, 2});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].Transition.Subresource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES);
    EXPECT_EQ(out[0].Transition.StateAfter, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER);
    EXPECT_EQ(out[1].UAV.pResource, native(0));
    EXPECT_EQ(out[2].UAV.pResource, native(2));
}

TEST_F(Barriers, HandOversWithACopyQueueReleaseToAndAcquireFromCommon) {
    kind_queue copy(queue_kind::copy), universal(queue_kind::universal), compute(queue_kind::compute);
    auto hand_over = [&](command_queue& from, command_queue& to) {
        auto b = texture(0, rs::transfer | rs::write, rs::pixel_shader | rs::read | rs::shader_read);
        b.ownership_transition = true;
        b.source_queue = &from;
        b.destination_queue = &to;
        return b;
    };
    struct row {
        command_queue* from;
        command_queue* to;
        std::uint32_t recording;
        std::uint32_t before;
        std::uint32_t after;
    };
    const row rows[] = {
        // The copy queue releases: it ends in COMMON.
        {&copy, &universal, queue_kind::copy, D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_COMMON},
        // The universal queue acquires: it starts from COMMON.
        {&copy, &universal, queue_kind::universal, D3D12_RESOURCE_STATE_COMMON,
         D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
        {&universal, &copy, queue_kind::universal, D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_COMMON},
        // Without a copy queue nothing changes.
        {&compute, &universal, queue_kind::compute, D3D12_RESOURCE_STATE_COPY_DEST,
         D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
    };
    for (const row& r : rows) {
        const auto out = translate({hand_over(*r.from, *r.to)}, {}, {}, r.recording);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].Transition.StateBefore, r.before) << r.from->type() << " -> " << r.to->type();
        EXPECT_EQ(out[0].Transition.StateAfter, r.after) << r.from->type() << " -> " << r.to->type();
    }
}

TEST_F(Barriers, ARangeWithOneAllCountIsRefusedBeforeAnythingIsWritten) {
    const auto read = rs::pixel_shader | rs::read | rs::shader_read;
    const auto write = rs::compute_shader | rs::write | rs::shader_write;
    auto half = texture(1, read, write);
    half.first_mip = 1;
    half.mip_count = 2;  // layer count stays "all"
    std::vector<D3D12_RESOURCE_BARRIER> out;
    const std::vector<texture_barrier> barriers{texture(0, read, write), half};
    const std::string report = error_of([&] {
        native_barriers(resources, barriers.size(), barriers.data(), 0, nullptr, 0, nullptr, queue_kind::universal,
                        out);
    });
    EXPECT_EQ(message_of(report), "Texture barrier range gives all subresources for only one of mips and layers");
    EXPECT_TRUE(out.empty());

    // A handle outside the table is refused too.
    const std::uint64_t missing = 9;
    EXPECT_EQ(message_of(error_of([&] {
                  native_barriers(resources, 0, nullptr, 0, nullptr, 1, &missing, queue_kind::universal, out);
              })),
              "Invalid resource handle");
    EXPECT_TRUE(out.empty());
}

TEST_F(Barriers, DescriptionNamesEachNativeBarrier) {
    auto part = texture(0, rs::pixel_shader | rs::read | rs::shader_read,
                        rs::compute_shader | rs::write | rs::shader_write);
    part.first_mip = 2;
    part.mip_count = 1;
    part.first_layer = 1;
    part.layer_count = 2;
    const texture_barrier textures[] = {part, texture(1, rs::transfer | rs::write, rs::transfer | rs::read)};
    const std::string texture_names[] = {"albedo", ""};
    buffer_barrier buffer;
    buffer.buffer = buffer_handle{2};
    buffer.before = buffer.after = rs::compute_shader | rs::write | rs::shader_write;

    const std::string text = describe_native_barriers(resources, 2, textures, texture_names, 1, &buffer, nullptr);
    const std::string unnamed_texture = std::to_string(reinterpret_cast<std::uintptr_t>(native(1)));
    const std::string unnamed_buffer = std::to_string(reinterpret_cast<std::uintptr_t>(native(2)));
    EXPECT_EQ(text, "albedo (6):\n  PS -> UAV\n"
                    "albedo (10):\n  PS -> UAV\n" +
                        unnamed_texture + ":\n  CPDST -> CPSRC\n" + unnamed_buffer + ": UAV -> UAV\n");
}

TEST_F(Barriers, FootprintsRoundPitchesAndRefuseMoreThanTheRecordHolds) {
    const auto f = std::make_unique<subresource_footprints>(
        copyable_footprints(device.get(), texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 100, 10, 2, 3)));
    EXPECT_EQ(f->count, 6u);
    EXPECT_EQ(f->layouts[0].Footprint.RowPitch, 512u);
    EXPECT_EQ(f->row_sizes[0], 400u);
    EXPECT_EQ(f->row_counts[1], 5u);
    EXPECT_EQ(f->layouts[1].Footprint.RowPitch, 256u);
    EXPECT_GT(f->total_size, f->layouts[5].Offset);

    const auto too_many = texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, 1024, 1024, 11, 100);
    EXPECT_EQ(message_of(error_of([&] { copyable_footprints(device.get(), too_many); })),
              "A resource of 1100 subresources has more than 1024 footprints");
}

TEST_F(Barriers, NativeNamesKeep127CharactersAndUnnamedObjectsReadUnknown) {
    EXPECT_EQ(native_name(native(0)), "<unknown>");
    set_native_name(native(0), std::string(200, 'n').c_str());
    EXPECT_EQ(native_name(native(0)), std::string(127, 'n'));
    set_native_name(native(1), "Größe \xE2\x86\x92 mip");
    EXPECT_EQ(native_name(native(1)), "Größe \xE2\x86\x92 mip");
}

}  // namespace
