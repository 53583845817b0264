// The texture copy tool and the debug drawer on the stand-in device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/basic_vertex_buffer.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/index_buffer.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shading_program.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/tools/debug_drawer.hpp"
#include "engine/zel/graphics/tools/tests/tool_fixture.hpp"
#include "engine/zel/graphics/tools/texture_copy_tool.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace zel::graphics::tools {
namespace {

using namespace testing;

class TextureCopyTool : public ::testing::Test {
protected:
    TextureCopyTool() {
        resource_table_desc desc(1);
        desc.add_texture(source_);
        source_table_ = desc.create(*d.device);
        target_table_ = make_unordered_target_table(*d.device, target_);
    }

    static texture_desc texture_of(std::uint32_t usage) {
        return texture_desc(DXGI_FORMAT_R16G16B16A16_FLOAT, usage, 32, 32, 0, 1, 1);
    }

    tool_device d;
    texture_copy_tool tool{*d.device};
    texture source_{*d.device, 1, texture_of(texture_desc::shader_resource), D3D12_RESOURCE_STATE_COMMON,
                    resource_clear_value{}, -1, 0};
    texture target_{*d.device, 1, texture_of(texture_desc::unordered_access), D3D12_RESOURCE_STATE_COMMON,
                    resource_clear_value{}, -1, 0};
    std::unique_ptr<resource_table> source_table_;
    std::unique_ptr<unordered_target_table> target_table_;
};

TEST_F(TextureCopyTool, BothProgramsRunSixteenBySixteenGroups) {
    for (const shading_program* program : {&tool.copy_program(), &tool.flip_program()}) {
        SCOPED_TRACE(program->name());
        ASSERT_TRUE(program->is_compute());
        const stage_reflection reflection(*program->compute());
        ASSERT_TRUE(reflection.valid());
        EXPECT_EQ(reflection.thread_group(), (std::vector<UINT>{16, 16, 1}));
    }
    EXPECT_EQ(tool.copy_program().name(), "texture_copy_tool_copy");
    EXPECT_EQ(tool.flip_program().name(), "texture_copy_tool_flip_x");
}

TEST_F(TextureCopyTool, DispatchesOneGroupPerStartedSixteenTexels) {
    struct row {
        std::int32_t width, height;
        const char* dispatch;
    };
    const std::vector<row> table = {
        {1, 1, "Dispatch(1, 1, 1)"},
        {16, 16, "Dispatch(1, 1, 1)"},
        {17, 16, "Dispatch(2, 1, 1)"},
        {32, 33, "Dispatch(2, 3, 1)"},
    };
    for (const row& r : table) {
        const auto before = ::platform::d3d12::statistics();
        const auto calls = d.record([&](command_list& list) { tool.copy(list, *source_table_, *target_table_, r.width, r.height); });
        SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.height));
        EXPECT_EQ(methods(calls), (std::vector<std::string>{"SetComputeRootSignature", "SetPipelineState",
                                                           "SetComputeRootDescriptorTable",
                                                           "SetComputeRootDescriptorTable", "Dispatch"}));
        EXPECT_EQ(calls.back(), r.dispatch);
        EXPECT_EQ(::platform::d3d12::statistics().invalid_draws, before.invalid_draws);
    }
}

TEST_F(TextureCopyTool, TheFlipWritesTheEdgeLengthAsItsOneRootConstant) {
    const auto calls =
        d.record([&](command_list& list) { tool.copy_flipped_x(list, *source_table_, *target_table_, 4, 20); });
    EXPECT_EQ(calls_of(calls, "SetComputeRoot32BitConstants"),
              std::vector<std::string>{"SetComputeRoot32BitConstants(2, 1, 0, {00000004})"});
    EXPECT_EQ(calls.back(), "Dispatch(1, 2, 1)");
    // The copy and the flip run different states over one root signature.
    const auto copy =
        d.record([&](command_list& list) { tool.copy(list, *source_table_, *target_table_, 4, 20); });
    EXPECT_NE(calls_of(calls, "SetPipelineState"), calls_of(copy, "SetPipelineState"));
    EXPECT_EQ(calls_of(calls, "SetComputeRootSignature"), calls_of(copy, "SetComputeRootSignature"));
    EXPECT_TRUE(calls_of(copy, "SetComputeRoot32BitConstants").empty());
}

class DebugDrawer : public ::testing::Test {
protected:
    std::unique_ptr<index_buffer> indices(std::vector<std::uint32_t> ranges) {
        std::vector<std::uint16_t> list(36);
        for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<std::uint16_t>(i % 6);
        return std::make_unique<index_buffer>(*d.device, list.data(), 36, std::move(ranges));
    }

    tool_device d;
    debug_drawer drawer{d.services};
};

TEST_F(DebugDrawer, TopologyPicksTheLineStateWithDepthOrTheTriangleStateWithout) {
    const auto& standard = *d.device->resource_factory().standard_states();
    EXPECT_EQ(drawer.line_state().name(), "debug_draw_tool");
    EXPECT_EQ(drawer.line_state().graphics_desc().primitive_topology_type, 2);
    EXPECT_EQ(drawer.line_state().graphics_desc().depth_stencil_state, standard.depth_stencil(2));
    EXPECT_EQ(drawer.line_state().graphics_desc().depth_stencil_format, 40);
    EXPECT_EQ(drawer.triangle_state().name(), "debug_draw_tool_triangles");
    EXPECT_EQ(drawer.triangle_state().graphics_desc().primitive_topology_type, 3);
    EXPECT_EQ(drawer.triangle_state().graphics_desc().depth_stencil_state, standard.depth_stencil(3));
    EXPECT_EQ(drawer.triangle_state().graphics_desc().depth_stencil_format, 0);

    const auto buffer = indices({0, 36});
    for (const auto& [topology, state] :
         std::vector<std::pair<std::int32_t, const pipeline_state*>>{{2, &drawer.line_state()},
                                                                     {4, &drawer.triangle_state()}}) {
        SCOPED_TRACE(topology);
        const auto calls = d.record([&](command_list& list) {
            drawer.draw(list, math::matrix4::identity(), *drawer.axes(), *buffer, topology);
        });
        EXPECT_EQ(calls_of(calls, "SetPipelineState").at(0),
                  "SetPipelineState(" + ::platform::d3d12::pointer_text(state->native()) + ")");
        EXPECT_EQ(calls_of(calls, "IASetPrimitiveTopology").at(0),
                  "IASetPrimitiveTopology(" + std::to_string(topology) + ")");
        EXPECT_EQ(calls.back(), "DrawIndexedInstanced(36, 1, 0, 0, 0)");
    }
}

TEST_F(DebugDrawer, DrawsTheFirstIndexRangeWithTheTransformInAFreshSection) {
    const auto buffer = indices({6, 18, 36});
    math::matrix4 transform = math::matrix4::identity();
    transform[0][3] = 5.0f;
    std::vector<std::string> first, second;
    first = d.record([&](command_list& list) { drawer.draw(list, transform, *drawer.axes(), *buffer, 2); });
    second = d.record([&](command_list& list) { drawer.draw(list, transform, *drawer.axes(), *buffer, 2); });
    EXPECT_EQ(first.back(), "DrawIndexedInstanced(12, 1, 6, 0, 0)");
    EXPECT_EQ(methods(first),
              (std::vector<std::string>{"SetGraphicsRootSignature", "SetPipelineState", "IASetPrimitiveTopology",
                                        "IASetVertexBuffers", "IASetIndexBuffer",
                                        "SetGraphicsRootConstantBufferView", "DrawIndexedInstanced"}));
    const std::uint64_t section = address_argument(calls_of(first, "SetGraphicsRootConstantBufferView").at(0));
    EXPECT_NE(section, address_argument(calls_of(second, "SetGraphicsRootConstantBufferView").at(0)));
    // The block "Constants": the matrix at byte 0, Scale (1, 1, 1) at 64.
    const std::byte* bytes = bytes_at(section);
    ASSERT_NE(bytes, nullptr);
    math::matrix4 written;
    std::memcpy(&written, bytes, sizeof written);
    EXPECT_EQ(written, transform);
    float scale[3];
    std::memcpy(scale, bytes + 64, sizeof scale);
    EXPECT_EQ(scale[0], 1.0f);
    EXPECT_EQ(scale[1], 1.0f);
    EXPECT_EQ(scale[2], 1.0f);
    EXPECT_EQ(drawer.transform(), transform);
}

TEST_F(DebugDrawer, AnIndexBufferWithoutAFirstRangeIsRefusedBeforeRecording) {
    for (const auto& ranges : std::vector<std::vector<std::uint32_t>>{{}, {0}, {12, 6}}) {
        const auto buffer = indices(ranges);
        EXPECT_THROW(d.record([&](command_list& list) {
                         drawer.draw(list, math::matrix4::identity(), *drawer.axes(), *buffer, 2);
                     }),
                     graphics_error)
            << ranges.size() << " boundaries";
        EXPECT_TRUE(d.last_calls.empty());
    }
}

TEST_F(DebugDrawer, TheAxesAreThreeColouredUnitLinesReadByTheVertexStage) {
    const basic_vertex_buffer& axes = *drawer.axes();
    EXPECT_EQ(axes.vertex_count(), 6);
    EXPECT_EQ(axes.stride(), 16);
    const std::byte* bytes = bytes_at(axes.gpu_addresses().afr_data(0));
    ASSERT_NE(bytes, nullptr);
    const float ends[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (int end = 0; end < 2; ++end) {
            const std::byte* vertex = bytes + 16 * (2 * axis + end);
            float position[3];
            std::memcpy(position, vertex, sizeof position);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(position[c], end ? ends[axis][c] : 0.0f);
            std::uint8_t colour[4];
            std::memcpy(colour, vertex + 12, sizeof colour);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(colour[c], c == axis ? 255 : 0);
            EXPECT_EQ(colour[3], 255);
        }
    }
    const stage_reflection reflection(*drawer.program().vertex());
    std::vector<std::string> layout;
    for (const auto& e : drawer.layout().m_elements) layout.push_back(e.semantic_name);
    EXPECT_EQ(reflection.inputs(), layout);
    EXPECT_EQ(layout, (std::vector<std::string>{"SV_Position", "COLOR"}));
}

}  // namespace
}  // namespace zel::graphics::tools
