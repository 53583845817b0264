// The tessellation object: the TESSELLATION block and its per-frame values,
// what the untessellated form leaves alone, the displacement sampler table
// that follows the mip bias, and the displacement views.
#include "engine/zel/graphics/rendering/tessellation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/zel/dx/dx_shader_reflection.hpp"
#include "engine/zel/graphics/assets/string_asset.hpp"
#include "engine/zel/graphics/rendering/tessellation_shaders/tests/tessellation_fixture.hpp"
#include "engine/zel/graphics/rendering/tests/hlsl_compile.hpp"
#include "engine/zel/graphics/rendering/tests/recording_constant_buffer.hpp"
#include "engine/zel/graphics/rendering/tests/test_view.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "engine/zel/graphics/shader_reflection.hpp"

namespace zel::graphics::rendering {
namespace {

using P = rendering_shader_type;
using namespace testing;

class tessellation_constants : public ::testing::Test, protected tessellation_fixture {
protected:
    std::shared_ptr<tessellation> make(std::int32_t mode = detail_tessellation, bool quad = false) {
        return generator().make_tessellation(make_material(plain, false, {P::gbuf}), settings(mode, quad));
    }
    float constant(const tessellation& t, const recording_constant_buffer& b, const char* name, int component = 0) {
        const constant_buffer_entry* entry = t.constants()->reflection()->find(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? b.at(t.constants()->section_offset() + entry->offset + 4 * component) : NAN;
    }

    test_view view;
    recording_constant_buffer buffer;
};

TEST_F(tessellation_constants, block_layout_packs_by_16_byte_rows) {
    auto t = make();
    const constant_buffer_reflection& layout = *t->constants()->reflection();
    const struct {
        const char* name;
        int offset, size;
    } table[] = {{"TessellationEdgesPerScreenHeight", 0, 4},
                 {"TessellationTargetEdgeLength", 4, 4},
                 {"DisplacementScale", 8, 4},
                 {"DisplacementBias", 12, 4},
                 {"DisplacementMapStepThreshold", 16, 4},
                 {"TessellationDistancePoint", 20, 12},
                 {"BackFaceBoundConstant", 32, 4},
                 {"CameraWorldToViewTransform", 48, 64},
                 {"CameraViewToViewClipM11AndViewDistanceToWScaleBias", 112, 12}};
    ASSERT_EQ(layout.entries().size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(layout.entries()[i].name, table[i].name);
        EXPECT_EQ(layout.entries()[i].offset, table[i].offset) << table[i].name;
        EXPECT_EQ(layout.entries()[i].size, table[i].size) << table[i].name;
    }
    EXPECT_EQ(layout.entries().back().offset + layout.entries().back().size, 124);
    EXPECT_EQ(layout.size(), 128) << "sections are whole rows";
    EXPECT_EQ(t->binding_list().entries().size(), 10u);
    EXPECT_NE(t->binding_list().find(symbols.get("HullDisplacementMipLevel")), nullptr);
}

// The shader asset's block, compiled and reflected, has the offsets the
// engine writes.
TEST_F(tessellation_constants, shader_asset_declares_the_same_block) {
    auto t = make();
    const std::string source = tessellation_register_defines() +
                               loader.load<assets::string_asset>("shaders/geometry/tessellation_resources.hlsl")->text() +
                               "float4 main() : SV_Target\n"
                               "{\n"
                               "    return float4(TessellationDistancePoint, TessellationEdgesPerScreenHeight) +\n"
                               "        TessellationTargetEdgeLength + DisplacementScale + DisplacementBias +\n"
                               "        DisplacementMapStepThreshold + BackFaceBoundConstant +\n"
                               "        CameraWorldToViewTransform[3] +\n"
                               "        CameraViewToViewClipM11AndViewDistanceToWScaleBias.xyzz;\n"
                               "}\n";
    static const dx::dxc_compiler compiler;
    com_ptr<IDxcOperationResult> result;
    ASSERT_EQ(compiler.compile(source, "main", "ps_6_0", "block", compilation_warning_mode::allow_warnings, false, result),
              S_OK)
        << hlsl_errors(source, "main", "ps_6_0");
    com_ptr<IDxcBlob> code;
    ASSERT_EQ(result->GetResult(code.receive()), S_OK);
    com_ptr<ID3D12ShaderReflection> native;
    compiler.reflect_dxil_bytecode(static_cast<const unsigned char*>(code->GetBufferPointer()),
                                   static_cast<unsigned int>(code->GetBufferSize()), native);
    const auto reflection = dx::build_shader_reflection(symbols, native.get());
    ASSERT_EQ(reflection->constant_buffer_descriptions.size(), 1u);
    const auto& shader_entries = reflection->constant_buffer_descriptions[0]->entries();
    const auto& engine_entries = t->constants()->reflection()->entries();
    ASSERT_EQ(shader_entries.size(), engine_entries.size());
    for (std::size_t i = 0; i < engine_entries.size(); ++i) {
        EXPECT_EQ(shader_entries[i].name, engine_entries[i].name);
        EXPECT_EQ(shader_entries[i].offset, engine_entries[i].offset) << engine_entries[i].name;
    }
}

TEST_F(tessellation_constants, per_frame_values_from_the_view) {
    auto t = make();
    ASSERT_TRUE(t->has_dynamic_constants());
    view.height = 1080.0f;
    view.view_to_world = translation(4.0f, 5.0f, 6.0f);
    view.projection = perspective(1.5f, 2.0f, 0.5f, 100.0f);
    t->update(view, 0.0f);
    t->write_dynamic_constants(buffer);
    ASSERT_EQ(buffer.sections, (std::vector<std::int32_t>{128}));
    // No target pixels per edge: 8, so 1080 × 1 / 8.
    EXPECT_EQ(constant(*t, buffer, "TessellationEdgesPerScreenHeight"), 135.0f);
    EXPECT_EQ(constant(*t, buffer, "TessellationTargetEdgeLength"), 8.0f);
    // No backface bound: cos 113°.
    EXPECT_NEAR(constant(*t, buffer, "BackFaceBoundConstant"), -0.3907f, 1e-4f);
    EXPECT_EQ(constant(*t, buffer, "DisplacementScale"), 0.5f);
    EXPECT_EQ(constant(*t, buffer, "DisplacementBias"), -0.25f);
    EXPECT_EQ(constant(*t, buffer, "DisplacementMapStepThreshold"), 0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(constant(*t, buffer, "TessellationDistancePoint", i), 4.0f + float(i));
    EXPECT_EQ(constant(*t, buffer, "CameraWorldToViewTransform", 5), view.world_to_view_matrix()[1][1]);
    EXPECT_EQ(constant(*t, buffer, "CameraViewToViewClipM11AndViewDistanceToWScaleBias", 0), 1.5f);
    EXPECT_EQ(constant(*t, buffer, "CameraViewToViewClipM11AndViewDistanceToWScaleBias", 1), 1.0f);
    EXPECT_EQ(constant(*t, buffer, "CameraViewToViewClipM11AndViewDistanceToWScaleBias", 2), 0.0f);

    // Given parameters win: 10 pixels per edge, a 90° bound, a larger factor scale.
    parameters.set("tessellation_target_pixels_per_edge", 10.0f).set("backface_angle_bound", 90.0f);
    options.tessellation_factor_scale = 2.0f;
    auto tuned = make();
    tuned->update(view, 0.0f);
    tuned->write_dynamic_constants(buffer);
    EXPECT_EQ(constant(*tuned, buffer, "TessellationEdgesPerScreenHeight"), 216.0f);
    EXPECT_EQ(constant(*tuned, buffer, "TessellationTargetEdgeLength"), 10.0f);
    EXPECT_NEAR(constant(*tuned, buffer, "BackFaceBoundConstant"), 0.0f, 1e-6f);
}

TEST_F(tessellation_constants, mode_0_writes_and_binds_nothing) {
    auto t = make(no_tessellation);
    EXPECT_TRUE(t->has_dynamic_constants());
    t->update(view, 1.0f);
    t->write_dynamic_constants(buffer);
    t->write_static_constants(buffer);
    EXPECT_TRUE(buffer.sections.empty());
    EXPECT_EQ(t->constants(), nullptr);
    EXPECT_EQ(t->resources(), nullptr);
    EXPECT_EQ(t->sampler(), nullptr);
    EXPECT_TRUE(t->binding_list().entries().empty());
    // The tessellated form's static write does nothing either: its view
    // values change every frame.
    auto tessellated = make();
    tessellated->write_static_constants(buffer);
    EXPECT_TRUE(buffer.sections.empty());
}

TEST_F(tessellation_constants, the_mip_bias_picks_the_sampler_table) {
    auto t = make();
    const std::shared_ptr<sampler_table> first = *t->sampler();
    auto bias = parameters.source<float>("displacement_mip_bias");
    ASSERT_NE(bias, nullptr);
    bias->set_value(0.0f);
    EXPECT_EQ(*t->sampler(), first) << "an equal bias keeps the table";
    bias->set_value(-1.5f);
    const std::shared_ptr<sampler_table> second = *t->sampler();
    EXPECT_NE(second, first);
    EXPECT_EQ(samplers.size(), 2u);
    // Back to the first bias: the cache's first table again.
    bias->set_value(0.0f);
    EXPECT_EQ(*t->sampler(), first);
}

TEST_F(tessellation_constants, displacement_views_by_texture_format_and_shape) {
    const struct {
        DXGI_FORMAT format;
        std::uint32_t viewed;
    } table[] = {{DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_R24_UNORM_X8_TYPELESS},
                 {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R32_FLOAT},
                 {DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_R16_UNORM},
                 {DXGI_FORMAT_R32G8X24_TYPELESS, DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS},
                 {DXGI_FORMAT_R8_UNORM, DXGI_FORMAT_R8_UNORM}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.format);
        cache.clear();
        auto t = generator().make_tessellation(make_material(plain, false, {P::gbuf}),
                                               settings(detail_tessellation, false, row.format));
        ASSERT_NE(t->resources(), nullptr);
        EXPECT_EQ(t->resources()->count(), 3);
        const auto map = slot_view(*t->resources(), 0);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->resource, resource_of(*displacement));
        EXPECT_EQ(static_cast<std::uint32_t>(map->srv.Format), row.viewed);
        EXPECT_EQ(map->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
        for (int empty : {1, 2}) {
            const auto slot = slot_view(*t->resources(), empty);
            ASSERT_TRUE(slot);
            EXPECT_EQ(slot->resource, nullptr);
            EXPECT_EQ(static_cast<std::uint32_t>(slot->srv.Format), row.viewed);
        }
    }
    EXPECT_EQ(static_cast<int>(DXGI_FORMAT_R32_TYPELESS), 39);
    EXPECT_EQ(static_cast<int>(DXGI_FORMAT_R32_FLOAT), 41);
}

// Root parameters 3, 4 and 5: the block, the views and the sampler; an
// untessellated geometry binds none of them.
TEST_F(tessellation_constants, a_draw_binds_the_block_views_and_sampler) {
    const auto bound = [&](tessellation& t) {
        native_pipeline_state pso;
        auto list = f.device->create_command_list(command_list_type::direct, false, &pso, "draw");
        list->close();
        list->reset(&pso, 0);
        std::vector<std::string> calls;
        {
            platform::d3d12::scoped_call_trace trace;
            t.bind(*list);
            const std::string prefix = "ID3D12GraphicsCommandList::";
            for (const auto& line : platform::d3d12::call_trace())
                if (line.rfind(prefix, 0) == 0) calls.push_back(line.substr(prefix.size(), line.find(',') - prefix.size()));
        }
        list->close();
        return calls;
    };
    auto tessellated = make();
    tessellated->update(view, 0.0f);
    tessellated->write_dynamic_constants(buffer);
    EXPECT_EQ(bound(*tessellated),
              (std::vector<std::string>{"SetGraphicsRootConstantBufferView(3", "SetGraphicsRootDescriptorTable(4",
                                        "SetGraphicsRootDescriptorTable(5"}));
    EXPECT_TRUE(bound(*make(no_tessellation)).empty());
}

// A tessellated geometry whose displacement parameter holds no texture
// reads three empty views instead of failing the scene build.
TEST_F(tessellation_constants, a_missing_displacement_texture_leaves_the_views_empty) {
    tessellation_settings s = settings(detail_tessellation, false);
    s.displacement_texture.bind(nullptr);
    auto t = generator().make_tessellation(make_material(plain, false, {P::gbuf}), s);
    ASSERT_NE(t->resources(), nullptr);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(slot_view(*t->resources(), slot)->resource, nullptr);
}

}  // namespace
}  // namespace zel::graphics::rendering
