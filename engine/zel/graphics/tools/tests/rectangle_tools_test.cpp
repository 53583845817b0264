// The full-screen triangle shaders and the texture rectangle tool on the
// stand-in device: what they compile, which state a draw picks and what it
// records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/zel/builtin_shader_texts.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shading_program.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/tools/fullscreen_rectangle_tool.hpp"
#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"
#include "engine/zel/graphics/tools/tests/tool_fixture.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace zel::graphics::tools {
namespace {

using namespace testing;
using float2 = math::vector<float, 2>;
using float4 = math::vector<float, 4>;

TEST(FullscreenRectangleTool, SixShadersCompiledUnderTheirNamesFromTheVertexIndexAlone) {
    zel::testing::temp_folder cache;
    tool_device d(2, cache.path().string());
    const fullscreen_rectangle_tool tool(d.services);

    std::set<std::string> expected;
    for (const auto& shader : fullscreen_rectangle_shaders) expected.insert(std::string(shader.name) + "_VS");
    EXPECT_EQ(cached_shader_names(cache.path()), expected);

    const std::vector<std::shared_ptr<vertex_shader>> accessors = {
        tool.fullscreen_rectangle(),
        tool.fullscreen_rectangle_depth_one(),
        tool.fullscreen_rectangle_texcoord(),
        tool.fullscreen_rectangle_depth_one_texcoord(),
        tool.fullscreen_rectangle_depth_one_inverted_y_texcoord(),
        tool.fullscreen_rectangle_depth_one_inverted_x_texcoord()};
    for (std::size_t i = 0; i < accessors.size(); ++i) {
        SCOPED_TRACE(fullscreen_rectangle_shaders[i].name);
        EXPECT_EQ(accessors[i], tool.shaders()[i]);
        const stage_reflection reflection(*accessors[i]);
        ASSERT_TRUE(reflection.valid());
        EXPECT_EQ(reflection.inputs(), std::vector<std::string>{"SV_VertexID"});
        const std::vector<std::string> position = {"SV_Position"};
        const std::vector<std::string> with_texcoord = {"SV_Position", "TEXCOORD"};
        EXPECT_EQ(reflection.outputs(), i < 2 ? position : with_texcoord);
    }
}

TEST(FullscreenRectangleTool, AThreeVertexDrawWithoutVertexBufferPassesValidation) {
    tool_device d;
    const fullscreen_rectangle_tool tool(d.services);
    shading_program program(*d.device, tool.fullscreen_rectangle_depth_one_texcoord(), nullptr, nullptr, nullptr,
                            nullptr, "fullscreen_pass", input_layout_desc());
    graphics_pipeline_state_desc desc("fullscreen_pass");
    const auto& signature = d.device->resource_factory().standard_states()->basic_root_signature();
    desc.root_signature = signature.get();
    desc.program = &program;
    desc.primitive_topology_type = 3;
    desc.render_target_count = 1;
    desc.render_target_formats[0] = 28;
    const auto state = d.device->resource_factory().pipeline_state(desc);

    const auto before = ::platform::d3d12::statistics();
    const auto calls = d.record([&](command_list& list) {
        list.set_graphics_root_signature(*signature);
        list.set_pipeline_state(state->native_set());
        list.set_primitive_topology(4);
        list.draw(3, 1, 0, 0);
    });
    EXPECT_EQ(calls.back(), "DrawInstanced(3, 1, 0, 0)");
    EXPECT_EQ(::platform::d3d12::statistics().invalid_draws, before.invalid_draws);
}

TEST(FullscreenRectangleTool, TakesTheDeviceAndTheShadingLanguageFromTheGlobals) {
    zel::globals empty;
    EXPECT_THROW(fullscreen_rectangle_tool{empty}, std::logic_error);
    // A platform record that asks for GLSL hands the device the GLSL
    // bodies, which a Direct3D device cannot compile.
    tool_device d;
    d.platform_record.direct3d = false;
    try {
        fullscreen_rectangle_tool glsl(d.services);
        ADD_FAILURE() << "GLSL compiled as HLSL";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("gl_VertexID"), std::string::npos) << e.what();
    }
}

// Which state a draw picks, with the channel-count query's errors for the
// formats it does not know.
TEST(TextureRectangleState, FollowsFormatMultipliersAndPremultipliedAlpha) {
    using state = texture_rectangle_state;
    const float4 alpha_only{{0, 0, 0, 1}};
    const float4 luminance{{0.3f, 0.6f, 0.1f, 0}};
    struct row {
        const char* name;
        std::int32_t format;
        bool premultiplied;
        const float4* multipliers;
        state expected;
    };
    const std::vector<row> table = {
        {"float colour even when premultiplied", 10, true, nullptr, state::hdr},
        {"alpha multipliers on 8-bit colour", 28, false, &alpha_only, state::alpha},
        {"alpha multipliers win over float", 10, false, &alpha_only, state::alpha},
        {"alpha multipliers win over one channel", 61, true, &alpha_only, state::alpha},
        {"other multipliers give greyscale", 28, false, &luminance, state::greyscale},
        {"typeless depth and stencil is one component", 44, false, nullptr, state::single_component},
        {"one channel", 61, true, nullptr, state::single_component},
        {"typeless 32-bit depth reads as float", 39, false, nullptr, state::hdr},
        {"shared exponent", 67, false, nullptr, state::hdr},
        {"float before greyscale", 2, false, &luminance, state::hdr},
        {"premultiplied 8-bit", 29, true, nullptr, state::premultiplied},
        {"plain 8-bit", 28, false, nullptr, state::plain},
    };
    for (const row& r : table)
        EXPECT_EQ(choose_texture_rectangle_state(r.format, r.premultiplied, r.multipliers), r.expected) << r.name;

    const std::vector<std::pair<std::int32_t, std::string>> unknown = {
        {68, "DXGI_FORMAT_R8G8_B8G8_UNORM size is unknown!"},
        {69, "DXGI_FORMAT_G8R8_G8B8_UNORM size is unknown!"},
        {89, "Unknown DXGI format!"},
        {96, "Unknown DXGI format!"},
    };
    for (const auto& [format, message] : unknown) {
        try {
            choose_texture_rectangle_state(format, false, nullptr);
            ADD_FAILURE() << "format " << format << " was accepted";
        } catch (const graphics_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << format << ": " << e.what();
        }
    }
}

class TextureRectangleTool : public ::testing::Test {
protected:
    TextureRectangleTool() {
        resource_table_desc desc(1);
        desc.add_texture(texture_);
        table_ = desc.create(*d.device);
    }

    std::vector<std::string> draw(std::int32_t format, bool premultiplied, const float4* multipliers,
                                  const texture_rectangle_flags& flags = {}) {
        return d.record([&](command_list& list) {
            tool.draw(list, *table_, format, float2{{0.5f, 0.25f}}, float2{{0.5f, 0.75f}}, float2{{0.125f, 0}},
                      float2{{1, 2}}, premultiplied, 0.75f, multipliers, flags);
        });
    }

    std::string state_pointer(texture_rectangle_state which) const {
        return ::platform::d3d12::pointer_text(tool.state(which).native());
    }

    tool_device d;
    texture_rectangle_tool tool{*d.device, d.symbols, d.options};
    texture texture_{*d.device, 1, texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 8, 8, 0, 1, 1),
                     D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, -1, 0};
    std::unique_ptr<resource_table> table_;
};

TEST_F(TextureRectangleTool, ProgramsAndStatesAreNamedAndBuiltAsTabled) {
    const std::vector<std::pair<texture_rectangle_state, std::string>> states = {
        {texture_rectangle_state::hdr, "texture_rectangle_tool_hdr"},
        {texture_rectangle_state::plain, "texture_rectangle_tool_ldr"},
        {texture_rectangle_state::single_component, "texture_rectangle_tool_single_component"},
        {texture_rectangle_state::greyscale, "texture_rectangle_tool_greyscale"},
        {texture_rectangle_state::premultiplied, "texture_rectangle_tools_premultiplied_alpha"},
        {texture_rectangle_state::alpha, "texture_rectangle_tool_alpha"},
    };
    const auto& standard = *d.device->resource_factory().standard_states();
    for (const auto& [which, name] : states) {
        SCOPED_TRACE(name);
        const pipeline_state& state = tool.state(which);
        EXPECT_EQ(state.name(), name);
        EXPECT_NE(state.native(), nullptr);
        const graphics_pipeline_state_desc& desc = state.graphics_desc();
        EXPECT_EQ(desc.render_target_formats[0], 29);
        EXPECT_EQ(desc.primitive_topology_type, 3);
        EXPECT_EQ(desc.rasterizer_state, standard.rasterizer(5));
        EXPECT_EQ(desc.depth_stencil_state, standard.depth_stencil(3));
        EXPECT_EQ(desc.blend_state, standard.blend(which == texture_rectangle_state::premultiplied ? 2 : 0));
        EXPECT_EQ(desc.root_signature->description().flags, 29);
    }
    // Only the HDR view's pixel stage tolerates warnings.
    for (std::size_t i = 0; i < texture_rectangle_program_count; ++i) {
        const auto& program = texture_rectangle_programs[i];
        EXPECT_EQ(tool.program(i).name(), program.name);
        EXPECT_EQ(program.pixel_warning_mode, std::string(program.name) == "texture_rectangle_tool_hdr"
                                                  ? compilation_warning_mode::allow_warnings
                                                  : compilation_warning_mode::warnings_are_errors);
    }
    // The vertex stage reads the vertex data by the names the layout gives.
    const stage_reflection reflection(*tool.program(0).vertex());
    EXPECT_EQ(reflection.inputs(), (std::vector<std::string>{"SV_Position", "TexCoord"}));
    std::vector<std::string> layout;
    for (const auto& e : tool.layout().m_elements) layout.push_back(e.semantic_name);
    EXPECT_EQ(layout, reflection.inputs());
}

TEST_F(TextureRectangleTool, DrawsPickTheirStateOnTheDevice) {
    const float4 alpha_only{{0, 0, 0, 1}};
    EXPECT_EQ(calls_of(draw(10, true, nullptr), "SetPipelineState"),
              std::vector<std::string>{"SetPipelineState(" + state_pointer(texture_rectangle_state::hdr) + ")"});
    EXPECT_EQ(calls_of(draw(44, false, nullptr), "SetPipelineState"),
              std::vector<std::string>{"SetPipelineState(" +
                                       state_pointer(texture_rectangle_state::single_component) + ")"});
    EXPECT_EQ(calls_of(draw(10, false, &alpha_only), "SetPipelineState"),
              std::vector<std::string>{"SetPipelineState(" + state_pointer(texture_rectangle_state::alpha) + ")"});
}

TEST_F(TextureRectangleTool, ADrawRecordsPlacementSwitchesBindingsAndSixVertices) {
    const auto before = ::platform::d3d12::statistics();
    texture_rectangle_flags flags;
    flags.degamma_before_output = true;
    flags.mask_debug = true;
    const auto calls = draw(28, false, nullptr, flags);
    EXPECT_EQ(methods(calls),
              (std::vector<std::string>{"SetGraphicsRootSignature", "SetPipelineState", "IASetPrimitiveTopology",
                                        "SetGraphicsRoot32BitConstants", "SetGraphicsRoot32BitConstants",
                                        "SetGraphicsRootDescriptorTable", "SetGraphicsRootDescriptorTable",
                                        "IASetVertexBuffers", "DrawInstanced"}));
    const auto constants = calls_of(calls, "SetGraphicsRoot32BitConstants");
    // Offset, Size, UVOffset and UVScale in words 0-7 of parameter 2.
    EXPECT_EQ(constants[0], "SetGraphicsRoot32BitConstants(2, 8, 0, {" + word_text(0.5f) + " " + word_text(0.25f) +
                                " " + word_text(0.5f) + " " + word_text(0.75f) + " " + word_text(0.125f) + " " +
                                word_text(0.0f) + " " + word_text(1.0f) + " " + word_text(2.0f) + "})");
    // Alpha and the seven switches in words 4-11 of parameter 3; without
    // multipliers words 0-3 are left alone.
    EXPECT_EQ(constants[1], "SetGraphicsRoot32BitConstants(3, 8, 4, {" + word_text(0.75f) +
                                " 00000000 00000001 00000000 00000000 00000000 00000000 00000001})");
    EXPECT_NE(calls.back().find("DrawInstanced(6, 1, 0, 0)"), std::string::npos);
    EXPECT_EQ(calls.back().find("invalid"), std::string::npos) << calls.back();
    EXPECT_EQ(::platform::d3d12::statistics().invalid_draws, before.invalid_draws);
    const auto vertices = calls_of(calls, "IASetVertexBuffers");
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_NE(vertices[0].find(", 120, 20}"), std::string::npos) << vertices[0];

    const float4 luminance{{0.3f, 0.6f, 0.1f, 0}};
    const auto greyscale = calls_of(draw(28, false, &luminance), "SetGraphicsRoot32BitConstants");
    ASSERT_EQ(greyscale.size(), 3u);
    EXPECT_EQ(greyscale[1], "SetGraphicsRoot32BitConstants(3, 4, 0, {" + word_text(0.3f) + " " + word_text(0.6f) +
                                " " + word_text(0.1f) + " " + word_text(0.0f) + "})");
}

TEST_F(TextureRectangleTool, TheQuadCoversTheUnitSquareDownwards) {
    const auto calls = draw(28, false, nullptr);
    const std::byte* bytes = bytes_at(address_argument(calls_of(calls, "IASetVertexBuffers").at(0)));
    ASSERT_NE(bytes, nullptr);
    float vertices[6][5];
    std::memcpy(vertices, bytes, sizeof vertices);
    const float expected[6][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0},  {0, -1, 0, 0, 1},
                                  {1, 0, 0, 1, 0}, {1, -1, 0, 1, 1}, {0, -1, 0, 0, 1}};
    for (int v = 0; v < 6; ++v)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(vertices[v][c], expected[v][c]) << v << "," << c;
}

TEST_F(TextureRectangleTool, DrawPremultipliedIsFormat29WithoutMultipliersOrSwitches) {
    const auto calls = d.record([&](command_list& list) {
        tool.draw_premultiplied(list, *table_, float2{{0, 0}}, float2{{1, 1}}, float2{{0, 0}}, float2{{1, 1}}, 0.5f);
    });
    EXPECT_EQ(calls_of(calls, "SetPipelineState").at(0),
              "SetPipelineState(" + state_pointer(texture_rectangle_state::premultiplied) + ")");
    EXPECT_EQ(calls_of(calls, "SetGraphicsRoot32BitConstants").at(1),
              "SetGraphicsRoot32BitConstants(3, 8, 4, {" + word_text(0.5f) +
                  " 00000000 00000000 00000000 00000000 00000000 00000000 00000000})");
}

TEST_F(TextureRectangleTool, AnUnknownFormatRecordsNothing) {
    for (std::int32_t format : {68, 89}) {
        EXPECT_THROW(draw(format, false, nullptr), graphics_error) << format;
        EXPECT_TRUE(d.last_calls.empty()) << format;
    }
}

}  // namespace
}  // namespace zel::graphics::tools
