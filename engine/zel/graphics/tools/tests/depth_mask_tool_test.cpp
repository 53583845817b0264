// The depth mask tool on the stand-in device: the four quads around a
// portal rectangle, the switch that enables it, and uploads that never
// overwrite corners another view of the frame still needs.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/zel/graphics/afr_fence_set.hpp"
#include "engine/zel/graphics/gpu_stream.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shading_program.hpp"
#include "engine/zel/graphics/shading_program_builder.hpp"
#include "engine/zel/graphics/tools/depth_mask_tool.hpp"
#include "engine/zel/graphics/tools/tests/tool_fixture.hpp"

namespace zel::graphics::tools {
namespace {

using namespace testing;
using corner_list = std::array<math::vector<float, 3>, 24>;

// One quad as (x0, y0, x1, y1); its corners go (x0, y0), (x1, y0), (x1, y1),
// (x0, y1).
struct quad {
    float x0, y0, x1, y1;
};

void expect_quads(const corner_list& corners, const std::array<quad, 4>& expected) {
    for (std::size_t q = 0; q < 4; ++q) {
        SCOPED_TRACE("quad " + std::to_string(q + 1));
        const quad& e = expected[q];
        const float xy[4][2] = {{e.x0, e.y0}, {e.x1, e.y0}, {e.x1, e.y1}, {e.x0, e.y1}};
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(corners[4 * q + c][0], xy[c][0], 1e-5f) << "corner " << c;
            EXPECT_NEAR(corners[4 * q + c][1], xy[c][1], 1e-5f) << "corner " << c;
            EXPECT_EQ(corners[4 * q + c][2], 0.0f);
        }
    }
    for (std::size_t i = 16; i < 24; ++i) EXPECT_EQ(corners[i], (math::vector<float, 3>{})) << i;
}

class DepthMaskTool : public ::testing::Test {
protected:
    DepthMaskTool() { d.options.set_switch(rendering::feature_switch::depth_mask, true); }

    std::vector<std::string> draw() {
        return d.record([&](command_list& list) { tool.draw(list); });
    }

    tool_device d;
    depth_mask_tool tool{*d.device, d.symbols, d.options};
    // A 100 × 100 viewport centred at (50, 50).
    portal_viewport viewport{50.0f, 50.0f, 0.0f, 50.0f, 50.0f};
};

TEST_F(DepthMaskTool, QuadsCoverEverythingOutsideTheGrownRectangle) {
    struct row {
        const char* name;
        portal_rectangle rectangle;
        float target_width;
        portal_window window;
        std::array<quad, 4> quads;
    };
    const std::vector<row> table = {
        {"inside, grown by 5 %",
         {50.0f, 40.0f, 100.0f, 10.0f},
         100.0f,
         {0.395f, 0.605f, 0.295f, 0.505f},
         {{{-1.0f, -1.0f, -0.21f, 1.0f},
           {-0.21f, -1.0f, 1.0f, -0.41f},
           {0.21f, -0.41f, 1.0f, 0.01f},
           {-0.21f, 0.01f, 1.0f, 1.0f}}}},
        {"coordinates of a half-width reference scale up",
         {25.0f, 25.0f, 50.0f, 5.0f},
         100.0f,
         {0.395f, 0.605f, 0.395f, 0.605f},
         {{{-1.0f, -1.0f, -0.21f, 1.0f},
           {-0.21f, -1.0f, 1.0f, -0.21f},
           {0.21f, -0.21f, 1.0f, 0.21f},
           {-0.21f, 0.21f, 1.0f, 1.0f}}}},
        // Quads 1 and 3 have no width, 2 and 4 no height: nothing masked.
        {"covering the whole target",
         {50.0f, 50.0f, 100.0f, 1000.0f},
         100.0f,
         {0.0f, 1.0f, 0.0f, 1.0f},
         {{{-1.0f, -1.0f, -1.0f, 1.0f},
           {-1.0f, -1.0f, 1.0f, -1.0f},
           {1.0f, -1.0f, 1.0f, 1.0f},
           {-1.0f, 1.0f, 1.0f, 1.0f}}}},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        const portal_window w = portal_window_of(r.rectangle, viewport, r.target_width);
        EXPECT_NEAR(w.left, r.window.left, 1e-6f);
        EXPECT_NEAR(w.right, r.window.right, 1e-6f);
        EXPECT_NEAR(w.bottom, r.window.bottom, 1e-6f);
        EXPECT_NEAR(w.top, r.window.top, 1e-6f);
        tool.set_portal_rectangle(r.rectangle, viewport, r.target_width);
        expect_quads(tool.corners(), r.quads);
    }
}

TEST_F(DepthMaskTool, ARectangleLeftOfTheTargetMasksEverything) {
    tool.set_portal_rectangle({-100.0f, 50.0f, 100.0f, 10.0f}, viewport, 100.0f);
    const portal_window w = portal_window_of({-100.0f, 50.0f, 100.0f, 10.0f}, viewport, 100.0f);
    EXPECT_LT(w.right, 0.0f);
    const corner_list& c = tool.corners();
    // The right band reaches past the left edge, and the bands below and
    // above it span the whole width: together they cover the target.
    EXPECT_LE(c[8][0], -1.0f);
    EXPECT_EQ(c[9][0], 1.0f);
    EXPECT_EQ(c[4][0], -1.0f);
    EXPECT_EQ(c[12][0], -1.0f);
    EXPECT_EQ(c[4][1], -1.0f);
    EXPECT_EQ(c[6][1], c[8][1]);   // band 2 ends where band 3 starts
    EXPECT_EQ(c[10][1], c[12][1]);  // band 3 ends where band 4 starts
    EXPECT_EQ(c[14][1], 1.0f);
}

TEST_F(DepthMaskTool, DrawsTwentyFourIndicesOnlyWhileTheSwitchIsOn) {
    tool.set_portal_rectangle({50.0f, 40.0f, 100.0f, 10.0f}, viewport, 100.0f);
    const auto before = ::platform::d3d12::statistics();
    const auto calls = draw();
    EXPECT_EQ(methods(calls), (std::vector<std::string>{"SetGraphicsRootSignature", "SetPipelineState",
                                                       "IASetPrimitiveTopology", "IASetVertexBuffers",
                                                       "IASetIndexBuffer", "DrawIndexedInstanced"}));
    EXPECT_EQ(calls.back(), "DrawIndexedInstanced(24, 1, 0, 0, 0)");
    EXPECT_EQ(::platform::d3d12::statistics().invalid_draws, before.invalid_draws);
    const std::string view = calls_of(calls, "IASetVertexBuffers").at(0);
    EXPECT_NE(view.find(", 192, 12}"), std::string::npos) << view;
    const std::byte* uploaded = bytes_at(address_argument(view));
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(std::memcmp(uploaded, tool.corners().data(), 192), 0);

    const std::byte* indices = bytes_at(address_argument(calls_of(calls, "IASetIndexBuffer").at(0)));
    ASSERT_NE(indices, nullptr);
    std::array<std::uint16_t, 24> read{};
    std::memcpy(read.data(), indices, sizeof read);
    const std::array<std::uint16_t, 24> expected = {0, 1, 2, 0,  2,  3,  4,  5,  6,  4,  6,  7,
                                                    8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(depth_mask_tool::indices(), expected);

    d.options.set_switch(rendering::feature_switch::depth_mask, false);
    EXPECT_TRUE(draw().empty());
}

TEST_F(DepthMaskTool, ProgramAndStateAreBuiltAsTabled) {
    EXPECT_EQ(tool.program().name(), "depth_mask");
    const graphics_pipeline_state_desc& desc = tool.state().graphics_desc();
    EXPECT_EQ(tool.state().name(), "depth_mask");
    EXPECT_EQ(desc.render_target_formats[0], 29);
    EXPECT_EQ(desc.depth_stencil_format, 40);
    EXPECT_EQ(desc.root_signature->description().parameters.size(), 0u);
    EXPECT_EQ(desc.root_signature->description().flags, 31);
    const stage_reflection vertex(*tool.program().vertex());
    EXPECT_EQ(vertex.inputs(), std::vector<std::string>{"SV_Position"});
    EXPECT_EQ(tool.layout().m_elements.at(0).semantic_name, "SV_Position");
    EXPECT_EQ(tool.layout().m_strides[0], 12);
    const auto builder = make_depth_mask_program(*d.device);
    EXPECT_NE(builder->vertex(), nullptr);
}

// A second portal view in a frame, or the next frame while one is in
// flight, uploads into bytes of its own: the corners an earlier draw bound
// are still there.
TEST_F(DepthMaskTool, UploadsOfTheViewsAndFramesInFlightNeverShareBytes) {
    const std::size_t uploads = static_cast<std::size_t>(2 * depth_mask_tool::views_per_frame);
    std::vector<std::uint64_t> addresses;
    std::vector<corner_list> drawn;
    for (std::size_t i = 0; i < uploads; ++i) {
        tool.set_portal_rectangle({10.0f + static_cast<float>(i % 80), 50.0f, 100.0f, 5.0f}, viewport, 100.0f);
        addresses.push_back(address_argument(calls_of(draw(), "IASetVertexBuffers").at(0)));
        drawn.push_back(tool.corners());
    }
    std::vector<std::uint64_t> sorted = addresses;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) EXPECT_GE(sorted[i] - sorted[i - 1], 192u);
    for (std::size_t i = 0; i < uploads; ++i)
        EXPECT_EQ(std::memcmp(bytes_at(addresses[i]), drawn[i].data(), 192), 0) << "upload " << i;
    EXPECT_EQ(tool.ring().size(), depth_mask_tool::ring_bytes(2));
}

TEST_F(DepthMaskTool, WithTheRenderingToolsFencesTheRingFollowsTheFrames) {
    afr_fence_set fences(*d.device);
    depth_mask_tool fenced(*d.device, d.symbols, d.options, &fences);
    d.record([&](command_list& list) {
        fenced.draw(list);
        fenced.draw(list);
    });
    EXPECT_EQ(fenced.ring().pending_regions(0), 1u);
}

}  // namespace
}  // namespace zel::graphics::tools
