// The text tool on the stand-in device: layout of glyph quads, batches of
// 8,192 glyphs over one shared index buffer, and a vertex ring that never
// hands out bytes the GPU may still read.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/zel/graphics/afr_fence_set.hpp"
#include "engine/zel/graphics/gpu_stream.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/index_buffer.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shading_program.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/texture_font.hpp"
#include "engine/zel/graphics/tools/tests/tool_fixture.hpp"
#include "engine/zel/graphics/tools/text_tool.hpp"

namespace zel::graphics::tools {
namespace {

using namespace testing;

struct corner {
    float x, y, z, u, v;
};

// A vertex range a draw read: where it starts and how many bytes it has.
struct vertex_range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

class TextTool : public ::testing::Test {
protected:
    TextTool() {
        font.set_texture(std::make_shared<texture>(*d.device, 1,
                                                   texture_desc(DXGI_FORMAT_R8_UNORM, texture_desc::shader_resource,
                                                                64, 64, 0, 1, 1),
                                                   D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, -1, 0),
                         *d.device);
        font.line_height_a = 10.0f;
        font.line_height_b = 6.0f;
        font.glyphs['a'] = {0.0f, 0.0f, 0.25f, 0.5f, 8.0f, 0.0f, 0.0f};
        font.glyphs['b'] = {0.25f, 0.0f, 0.5f, 0.5f, 8.0f, 0.0f, 0.0f};
        font.glyphs['c'] = {0.5f, 0.5f, 0.75f, 1.0f, 5.0f, 2.0f, 3.0f};
        font.glyphs['\a'] = {0.0f, 0.0f, 1.0f, 1.0f, 8.0f, 0.0f, 0.0f};  // not printable
    }

    // Draws `text` from (10, 20) into a 100 × 200 target.
    std::vector<std::string> draw(const std::string& text, text_cursor& cursor) {
        return d.record([&](command_list& list) { tool.draw(cursor, font, text, 100, 200, list); });
    }

    static std::vector<corner> corners(const std::vector<std::string>& calls, std::size_t batch = 0) {
        const std::string view = calls_of(calls, "IASetVertexBuffers").at(batch);
        const std::byte* bytes = bytes_at(address_argument(view));
        const std::size_t size = std::stoul(view.substr(view.find(", ", view.find("0x")) + 2));
        std::vector<corner> out(size / sizeof(corner));
        std::memcpy(out.data(), bytes, out.size() * sizeof(corner));
        return out;
    }

    static std::vector<vertex_range> ranges(const std::vector<std::string>& calls) {
        std::vector<vertex_range> out;
        for (const std::string& view : calls_of(calls, "IASetVertexBuffers")) {
            const std::uint64_t begin = address_argument(view);
            const std::size_t size = std::stoul(view.substr(view.find(", ", view.find("0x")) + 2));
            out.push_back({begin, begin + size});
        }
        return out;
    }

    tool_device d;
    text_tool tool{*d.device, d.symbols, false};
    texture_font font;
    text_cursor start{10.0f, 20.0f, 1.0f, 1.0f, 0.5f};
};

TEST_F(TextTool, AnEmptyStringBindsButDrawsNothing) {
    tool.begin();
    text_cursor cursor = start;
    const auto calls = draw("", cursor);
    EXPECT_EQ(methods(calls),
              (std::vector<std::string>{"SetGraphicsRootSignature", "SetPipelineState", "IASetPrimitiveTopology",
                                        "SetGraphicsRootConstantBufferView", "SetGraphicsRootDescriptorTable",
                                        "SetGraphicsRootDescriptorTable"}));
    EXPECT_EQ(cursor.x, 10.0f);
    EXPECT_EQ(cursor.y, 20.0f);
}

TEST_F(TextTool, ALineFeedMovesDownALineAndBackToTheStart) {
    tool.begin();
    text_cursor cursor = start;
    const auto calls = draw("a\nb", cursor);
    EXPECT_EQ(calls.back(), "DrawIndexedInstanced(12, 1, 0, 0, 0)");
    const auto quads = corners(calls);
    ASSERT_EQ(quads.size(), 8u);
    // a at (10, 20), b at (10, 36); 16 pixels high, 8 wide, in a 100 × 200
    // target.
    const corner expected[8] = {
        {-0.8f, 0.8f, 0.5f, 0.0f, 0.0f},    {-0.64f, 0.8f, 0.5f, 0.25f, 0.0f},
        {-0.8f, 0.64f, 0.5f, 0.0f, 0.5f},   {-0.64f, 0.64f, 0.5f, 0.25f, 0.5f},
        {-0.8f, 0.64f, 0.5f, 0.25f, 0.0f},  {-0.64f, 0.64f, 0.5f, 0.5f, 0.0f},
        {-0.8f, 0.48f, 0.5f, 0.25f, 0.5f},  {-0.64f, 0.48f, 0.5f, 0.5f, 0.5f},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quads[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(quads[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(quads[i].z, expected[i].z);
        EXPECT_FLOAT_EQ(quads[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(quads[i].v, expected[i].v);
    }
    EXPECT_EQ(cursor.x, 18.0f);
    EXPECT_EQ(cursor.y, 36.0f);
    EXPECT_EQ(cursor.horizontal_scale, 1.0f);
    EXPECT_EQ(cursor.depth, 0.5f);
}

TEST_F(TextTool, SkippedCharactersNeitherDrawNorMoveAndTrailingLineFeedsStillCount) {
    tool.begin();
    struct row {
        const char* text;
        std::size_t glyphs;
        float x, y;
    };
    const std::vector<row> table = {
        {"aza", 2, 26.0f, 20.0f},          // 'z' has no glyph
        {"a\ab", 2, 26.0f, 20.0f},         // '\a' has one but is not printable
        {"c", 1, 20.0f, 20.0f},            // offset 2, width 5, spacing 3
        {"a\n", 1, 10.0f, 36.0f},          // a trailing line feed
        {"\n\nz", 0, 10.0f, 52.0f},        // nothing to draw, two lines down
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.text);
        text_cursor cursor = start;
        const auto calls = draw(r.text, cursor);
        const auto draws = calls_of(calls, "DrawIndexedInstanced");
        if (r.glyphs == 0) {
            EXPECT_TRUE(draws.empty());
        } else {
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0], "DrawIndexedInstanced(" + std::to_string(6 * r.glyphs) + ", 1, 0, 0, 0)");
            EXPECT_EQ(corners(calls).size(), 4 * r.glyphs);
        }
        EXPECT_EQ(cursor.x, r.x);
        EXPECT_EQ(cursor.y, r.y);
    }
    // The glyph after a skipped one starts where the last one ended.
    text_cursor cursor = start;
    EXPECT_FLOAT_EQ(corners(draw("aza", cursor))[4].x, 2.0f * 18.0f / 100.0f - 1.0f);
}

TEST_F(TextTool, TenThousandGlyphsDrawAsTwoBatchesOverOneIndexBuffer) {
    tool.begin();
    text_cursor cursor = start;
    const auto before = ::platform::d3d12::statistics();
    const auto calls = draw(std::string(10000, 'a'), cursor);
    EXPECT_EQ(calls_of(calls, "DrawIndexedInstanced"),
              (std::vector<std::string>{"DrawIndexedInstanced(49152, 1, 0, 0, 0)",
                                        "DrawIndexedInstanced(10848, 1, 0, 0, 0)"}));
    const auto views = ranges(calls);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].end - views[0].begin, 655360u);
    EXPECT_EQ(views[1].end - views[1].begin, 1808u * 80u);
    EXPECT_EQ(cursor.x, 10.0f + 8.0f * 10000);
    // The second batch continues the line where the first stopped.
    EXPECT_FLOAT_EQ(corners(calls, 1)[0].x, 2.0f * (10.0f + 8.0f * 8192) / 100.0f - 1.0f);
    EXPECT_EQ(::platform::d3d12::statistics().invalid_draws, before.invalid_draws);
}

TEST_F(TextTool, TheIndexBufferHoldsTwoTrianglesPerQuad) {
    EXPECT_EQ(tool.indices().index_count(), 49152);
    tool.begin();
    text_cursor cursor = start;
    const auto calls = draw("a", cursor);
    const std::byte* bytes = bytes_at(address_argument(calls_of(calls, "IASetIndexBuffer").at(0)));
    ASSERT_NE(bytes, nullptr);
    std::vector<std::uint16_t> indices(49152);
    std::memcpy(indices.data(), bytes, indices.size() * 2);
    for (std::uint32_t q : {0u, 1u, 4095u, 8191u}) {
        const std::vector<std::uint16_t> quad(indices.begin() + 6 * q, indices.begin() + 6 * q + 6);
        const std::vector<std::uint16_t> expected = {
            static_cast<std::uint16_t>(4 * q),     static_cast<std::uint16_t>(4 * q + 1),
            static_cast<std::uint16_t>(4 * q + 2), static_cast<std::uint16_t>(4 * q + 1),
            static_cast<std::uint16_t>(4 * q + 3), static_cast<std::uint16_t>(4 * q + 2)};
        EXPECT_EQ(quad, expected) << "quad " << q;
    }
}

TEST_F(TextTool, BeginWritesTheTextColourAndTheStateIsBuiltAsTabled) {
    tool.begin();
    EXPECT_EQ(tool.colour(), (math::vector<float, 4>{{0.2f, 0.2f, 0.2f, 1.0f}}));
    text_cursor cursor = start;
    const auto calls = draw("a", cursor);
    const std::byte* section = bytes_at(address_argument(calls_of(calls, "SetGraphicsRootConstantBufferView").at(0)));
    ASSERT_NE(section, nullptr);
    float colour[4];
    std::memcpy(colour, section, sizeof colour);
    EXPECT_EQ(colour[0], 0.2f);
    EXPECT_EQ(colour[3], 1.0f);

    EXPECT_EQ(tool.state().name(), "text_tool");
    EXPECT_EQ(tool.state().graphics_desc().render_target_formats[0], 29);
    EXPECT_EQ(tool.state().graphics_desc().root_signature->description().flags, 31);
    text_tool float_output(*d.device, d.symbols, true);
    EXPECT_EQ(float_output.state().graphics_desc().render_target_formats[0], 10);

    const stage_reflection reflection(*tool.program().vertex());
    std::vector<std::string> layout;
    for (const auto& e : tool.layout().m_elements) layout.push_back(e.semantic_name);
    EXPECT_EQ(layout, (std::vector<std::string>{"SV_Position", "TEXCOORD"}));
    EXPECT_EQ(reflection.inputs(), layout);
    EXPECT_NE(std::string(text_tool_sources(true).vertex).find("vertexPosition"), std::string::npos);
    EXPECT_NE(std::string(text_tool_sources(true).pixel).find("discard"), std::string::npos);
    EXPECT_NE(std::string(text_tool_sources(false).pixel).find("discard"), std::string::npos);
}

// Every batch of a frame and every frame the device may have in flight
// gets bytes of its own: nothing the GPU has not read yet is overwritten.
TEST_F(TextTool, BatchesOfOneFrameAndOfTheFramesInFlightNeverShareBytes) {
    std::vector<vertex_range> all;
    for (int frame = 0; frame < 2; ++frame) {
        tool.begin();
        for (const std::string& text : {std::string(10000, 'a'), std::string("ab"), std::string(9000, 'b')}) {
            text_cursor cursor = start;
            const auto views = ranges(draw(text, cursor));
            all.insert(all.end(), views.begin(), views.end());
        }
    }
    ASSERT_EQ(all.size(), 10u);
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_TRUE(all[i].end <= all[j].begin || all[j].end <= all[i].begin) << "batches " << i << " and " << j;
    EXPECT_EQ(tool.vertex_ring().size(), text_tool::ring_bytes(2));
}

TEST_F(TextTool, AFrameAskingForMoreThanItsShareIsRefusedNotOverwritten) {
    tool.begin();
    text_cursor cursor = start;
    EXPECT_THROW(draw(std::string(text_tool::batches_per_frame * text_tool::glyphs_per_batch + 1, 'a'), cursor),
                 graphics_error);
    // The next frame starts afresh.
    tool.begin();
    cursor = start;
    EXPECT_EQ(calls_of(draw(std::string(100, 'a'), cursor), "DrawIndexedInstanced").size(), 1u);
}

TEST_F(TextTool, WithTheRenderingToolsFencesTheRingFollowsTheFrames) {
    afr_fence_set fences(*d.device);
    text_tool fenced(*d.device, d.symbols, false, &fences);
    fenced.begin();
    text_cursor cursor = start;
    // More than the unfenced share: the fenced ring decides, and one frame
    // still fits in it.
    const auto calls = d.record([&](command_list& list) {
        fenced.draw(cursor, font, std::string(text_tool::batches_per_frame * text_tool::glyphs_per_batch + 1, 'a'),
                    100, 200, list);
    });
    EXPECT_EQ(calls_of(calls, "DrawIndexedInstanced").size(), 5u);
    EXPECT_EQ(fenced.vertex_ring().pending_regions(0), 1u);
}

}  // namespace
}  // namespace zel::graphics::tools
