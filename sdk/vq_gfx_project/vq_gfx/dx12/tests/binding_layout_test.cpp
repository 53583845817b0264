// Binding layouts built from real compiled shaders: validation against the
// shaders, aliases, descriptor ranges, root parameter order and the limits
// of one root signature.
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_binding_layout.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/zel/tests/temp_folder.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_compiler.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/log_capture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;
using vq_gfx::testing::log_capture;

std::string logic_error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

binding_desc bind(const char* name, binding_kind kind, std::int32_t alias_of = -1, std::int32_t index = 0) {
    binding_desc b;
    b.point = binding_point(vq_std::hashed_name(name), index);
    b.kind = kind;
    b.alias_of = alias_of;
    return b;
}

class binding_layout_test : public device_test {
protected:
    // Compiles a pixel shader and keeps its reflection; returns its handle.
    std::uint64_t shader(const std::string& source) {
        const auto bytecode = compiler.compile_shader(source, "main", {}, shader_type::pixel,
                                                      "layout_" + std::to_string(reflections.size()),
                                                      compilation_warning_mode::allow,
                                                      hlsl_shader_compilation_profile::sm_5_1);
        reflections.push_back(compiler.reflect_shader(bytecode, "layout", "main"));
        return reflections.size() - 1;
    }

    dx_binding_layout_desc describe(const binding_layout_desc& desc) {
        return build_dx_binding_layout_desc(collect_layout_shaders(desc), desc, reflections);
    }

    platform::d3d12::decoded_root_signature root_signature(const binding_layout_desc& desc) {
        const dx_binding_layout layout(device.get(), desc, describe(desc));
        return platform::d3d12::decode(layout.root_signature());
    }

    zel::testing::temp_folder temp;
    shader_cache cache{(temp.path() / "cache").string(), false, false, false};
    dx_shader_compiler compiler{&cache, hlsl_shader_compilation_profile::sm_5_1, L"", true, false, false, false};
    dx_shader_reflections reflections;
};

TEST_F(binding_layout_test, an_unused_set_binding_gets_no_slot_and_is_reported) {
    binding_layout_desc desc;
    desc.shaders = {shader("Texture2D Tex : register(t0);\n"
                           "float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int3(p.xy, 0)); }\n")};
    desc.sets = {{"material", {bind("Tex", binding_kind::texture), bind("Unused", binding_kind::texture)}, -1}};
    const log_capture log;
    const auto layout = describe(desc);
    ASSERT_EQ(layout.tables.size(), 1u);
    EXPECT_EQ(layout.tables[0].slot_count, 1u);
    EXPECT_EQ(layout.tables[0].points.size(), 1u);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, 0);
    EXPECT_EQ(lines[0].second,
              "Binding layout creation: shaders do not consume all defined resources! Following resources not "
              "consumed: Unused (or Unused[0])");
}

TEST_F(binding_layout_test, validation_and_clashes_refuse_the_layout) {
    const auto foo_t0 = shader("Texture2D Foo : register(t0);\n"
                               "float4 main(float4 p : SV_Position) : SV_Target { return Foo.Load(int3(p.xy, 0)); }\n");
    const auto foo_t1 = shader("Texture2D Foo : register(t1);\n"
                               "float4 main(float4 p : SV_Position) : SV_Target { return Foo.Load(int3(p.xy, 0)); }\n");
    const auto raw = shader("ByteAddressBuffer Raw : register(t0);\n"
                            "float4 main() : SV_Target { return asfloat(Raw.Load(0)); }\n");

    binding_layout_desc missing;
    missing.shaders = {foo_t0};
    missing.sets = {{"set", {bind("Bar", binding_kind::texture)}, -1}};
    EXPECT_EQ(logic_error_of([&] { describe(missing); }),
              "Error in binding set validation against shaders: binding 'Foo (or Foo[0])' is defined in the "
              "shaders, but was not present in the defined binding sets. Please validate your binding set "
              "construction.");

    binding_layout_desc clash;
    clash.shaders = {foo_t0, foo_t1};
    clash.sets = {{"set", {bind("Foo", binding_kind::texture)}, -1}};
    EXPECT_EQ(message_of(error_of([&] { describe(clash); })), "Bindings clash! TODO: better error");

    binding_layout_desc manual;
    manual.shaders = {foo_t0};
    auto declared = bind("Foo", binding_kind::texture);
    declared.declaration.type = shader_resource_type::texture;
    declared.declaration.space = 0;
    declared.declaration.shader_register = 5;
    manual.sets = {{"set", {declared}, 0}};
    EXPECT_EQ(message_of(error_of([&] { describe(manual); })),
              "Manually defined bindings clash with bindings defined in shaders");

    binding_layout_desc dynamic;
    dynamic.shaders = {raw};
    dynamic.sets = {{"set", {bind("Raw", binding_kind::dynamic_buffer)}, -1}};
    EXPECT_EQ(message_of(error_of([&] { describe(dynamic); })),
              "Buffer Raw (or Raw[0]) not suitable for dynamic binding! Only constant and structured buffer are "
              "supported to be bound dynamically.");
}

TEST_F(binding_layout_test, two_names_on_one_register_share_one_slot) {
    binding_layout_desc desc;
    desc.shaders = {
        shader("Texture2D A : register(t0);\n"
               "float4 main(float4 p : SV_Position) : SV_Target { return A.Load(int3(p.xy, 0)); }\n"),
        shader("Texture2D B : register(t0);\n"
               "float4 main(float4 p : SV_Position) : SV_Target { return B.Load(int3(p.xy, 0)); }\n")};
    desc.sets = {{"set", {bind("A", binding_kind::texture), bind("B", binding_kind::texture, 0)}, -1}};
    const auto layout = describe(desc);
    ASSERT_EQ(layout.tables.size(), 1u);
    ASSERT_EQ(layout.tables[0].slot_count, 1u);
    EXPECT_EQ(layout.tables[0].slots[0].first, 0u);
    EXPECT_EQ(layout.tables[0].slots[0].end, 2u);
    EXPECT_EQ(layout.tables[0].points, (std::vector<binding_point>{"A", "B"}));
    const auto decoded = root_signature(desc);
    ASSERT_EQ(decoded.parameters.size(), 1u);
    ASSERT_EQ(decoded.parameters[0].ranges.size(), 1u);
    EXPECT_EQ(decoded.parameters[0].ranges[0].NumDescriptors, 1u);
}

TEST_F(binding_layout_test, neighbouring_registers_make_one_range_and_gaps_start_another) {
    struct row {
        const char* registers[3];
        std::vector<std::pair<UINT, UINT>> ranges;  // base register, count
        std::vector<UINT> offsets;
    };
    const row rows[] = {
        {{"t0", "t1", "t2"}, {{0, 3}}, {0}},
        {{"t0", "t2", nullptr}, {{0, 1}, {2, 1}}, {0, 1}},
    };
    for (const auto& r : rows) {
        std::string source;
        std::string body = "float4 main(float4 p : SV_Position) : SV_Target { return 0";
        binding_set_desc set{"textures", {}, -1};
        for (int i = 0; i < 3 && r.registers[i]; ++i) {
            const std::string name = "T" + std::to_string(i);
            source += "Texture2D " + name + " : register(" + r.registers[i] + ");\n";
            body += " + " + name + ".Load(int3(p.xy, 0))";
            set.bindings.push_back(bind(name.c_str(), binding_kind::texture));
        }
        binding_layout_desc desc;
        desc.shaders = {shader(source + body + "; }\n")};
        desc.sets = {set};
        const auto decoded = root_signature(desc);
        EXPECT_EQ(decoded.version, D3D_ROOT_SIGNATURE_VERSION_1_1);
        EXPECT_EQ(decoded.flags, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
        ASSERT_EQ(decoded.parameters.size(), 1u);
        const auto& p = decoded.parameters[0];
        ASSERT_EQ(p.ranges.size(), r.ranges.size()) << r.registers[1];
        for (std::size_t i = 0; i < p.ranges.size(); ++i) {
            EXPECT_EQ(p.ranges[i].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SRV);
            EXPECT_EQ(p.ranges[i].BaseShaderRegister, r.ranges[i].first);
            EXPECT_EQ(p.ranges[i].NumDescriptors, r.ranges[i].second);
            EXPECT_EQ(p.ranges[i].OffsetInDescriptorsFromTableStart, r.offsets[i]);
            EXPECT_EQ(p.range_flags[i], D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE);
        }
    }
}

TEST_F(binding_layout_test, root_constants_come_first_then_root_descriptors_then_tables) {
    binding_layout_desc desc;
    desc.shaders = {shader("cbuffer Constants : register(b0) { float4 tint; };\n"
                           "cbuffer Dynamic : register(b1) { float4 offset; };\n"
                           "cbuffer Pushed : register(b2) { float4 pushed; };\n"
                           "Texture2D Tex : register(t0);\n"
                           "SamplerState S0 : register(s0);\n"
                           "SamplerState S1 : register(s1);\n"
                           "float4 main(float4 p : SV_Position) : SV_Target {\n"
                           "  return tint + offset + pushed + Tex.Sample(S0, p.xy) + Tex.Sample(S1, p.yx); }\n")};
    desc.root_constants = {{vq_std::hashed_name("Pushed"), 4, -1, -1, resource_state::none}};
    desc.sets = {{"frame",
                  {bind("Constants", binding_kind::buffer), bind("Dynamic", binding_kind::dynamic_buffer),
                   bind("Tex", binding_kind::texture), bind("S0", binding_kind::sampler),
                   bind("S1", binding_kind::sampler)},
                  -1}};
    const auto layout = describe(desc);
    ASSERT_EQ(layout.root_constants.size(), 1u);
    EXPECT_EQ(layout.root_constants[0].name, "ROOT CONSTANTS 0");
    EXPECT_EQ(layout.root_constants[0].root_index, 0u);
    ASSERT_EQ(layout.root_descriptors.size(), 1u);
    EXPECT_EQ(layout.root_descriptors[0].name, "frame");
    EXPECT_EQ(layout.root_descriptors[0].root_index, 1u);
    ASSERT_EQ(layout.tables.size(), 2u);
    EXPECT_EQ(layout.tables[0].heap_type, 0);
    EXPECT_EQ(layout.tables[0].root_index, 2u);
    EXPECT_EQ(layout.tables[1].heap_type, 1);
    EXPECT_EQ(layout.tables[1].root_index, 3u);

    const auto decoded = root_signature(desc);
    ASSERT_EQ(decoded.parameters.size(), 4u);
    EXPECT_EQ(decoded.parameters[0].type, D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS);
    EXPECT_EQ(decoded.parameters[0].shader_register, 2u);
    EXPECT_EQ(decoded.parameters[0].value_count, 4u);
    EXPECT_EQ(decoded.parameters[1].type, D3D12_ROOT_PARAMETER_TYPE_CBV);
    EXPECT_EQ(decoded.parameters[1].shader_register, 1u);
    EXPECT_EQ(decoded.parameters[2].type, D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE);
    ASSERT_EQ(decoded.parameters[2].ranges.size(), 2u);
    EXPECT_EQ(decoded.parameters[2].ranges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_CBV);
    EXPECT_EQ(decoded.parameters[2].range_flags[0], D3D12_DESCRIPTOR_RANGE_FLAG_NONE);
    EXPECT_EQ(decoded.parameters[2].ranges[1].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SRV);
    EXPECT_EQ(decoded.parameters[2].ranges[1].OffsetInDescriptorsFromTableStart, 1u);
    ASSERT_EQ(decoded.parameters[3].ranges.size(), 1u);
    EXPECT_EQ(decoded.parameters[3].ranges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER);
    EXPECT_EQ(decoded.parameters[3].ranges[0].NumDescriptors, 2u);
    EXPECT_EQ(decoded.parameters[3].range_flags[0], D3D12_DESCRIPTOR_RANGE_FLAG_NONE);
}

TEST_F(binding_layout_test, a_layout_without_bindings_has_no_parameters) {
    const auto decoded = root_signature({});
    EXPECT_TRUE(decoded.parameters.empty());
}

TEST_F(binding_layout_test, layouts_past_one_root_signature_and_unplaceable_root_constants_are_refused) {
    // 33 textures, each in a set of its own: 33 tables.
    std::string source = "Texture2D T[33] : register(t0);\n"
                         "float4 main(float4 p : SV_Position) : SV_Target { float4 c = 0;\n";
    binding_layout_desc tables;
    for (int i = 0; i < 33; ++i) {
        source += "  c += T[" + std::to_string(i) + "].Load(int3(p.xy, 0));\n";
        tables.sets.push_back({"set" + std::to_string(i), {bind("T", binding_kind::texture, -1, i)}, -1});
    }
    tables.shaders = {shader(source + "  return c; }\n")};
    EXPECT_NE(message_of(error_of([&] { describe(tables); })).find("33 descriptor tables; at most 32"),
              std::string::npos);

    // 13 structured buffers bound dynamically: 13 root descriptors.
    source.clear();
    std::string sum = "float4 main() : SV_Target { float4 c = 0;\n";
    binding_layout_desc descriptors;
    descriptors.sets.push_back({"dynamic", {}, -1});
    for (int i = 0; i < 13; ++i) {
        const std::string name = "B" + std::to_string(i);
        source += "StructuredBuffer<float4> " + name + " : register(t" + std::to_string(i) + ");\n";
        sum += "  c += " + name + "[0];\n";
        descriptors.sets[0].bindings.push_back(bind(name.c_str(), binding_kind::dynamic_buffer));
    }
    descriptors.shaders = {shader(source + sum + "  return c; }\n")};
    EXPECT_NE(message_of(error_of([&] { describe(descriptors); })).find("13 root descriptors; at most 12"),
              std::string::npos);

    // 51 textures two registers apart in one table: 51 ranges.
    source.clear();
    std::string body = "float4 main(float4 p : SV_Position) : SV_Target { float4 c = 0;\n";
    binding_layout_desc ranges;
    ranges.sets.push_back({"sparse", {}, -1});
    for (int i = 0; i < 51; ++i) {
        const std::string name = "R" + std::to_string(i);
        source += "Texture2D " + name + " : register(t" + std::to_string(2 * i) + ");\n";
        body += "  c += " + name + ".Load(int3(p.xy, 0));\n";
        ranges.sets[0].bindings.push_back(bind(name.c_str(), binding_kind::texture));
    }
    ranges.shaders = {shader(source + body + "  return c; }\n")};
    EXPECT_NE(message_of(error_of([&] { root_signature(ranges); })).find("51 descriptor ranges in one table"),
              std::string::npos);

    // Root constants that name nothing the shaders or the layout declare.
    binding_layout_desc constants;
    constants.root_constants = {{vq_std::hashed_name("Nowhere"), 4, -1, -1, resource_state::none}};
    EXPECT_EQ(message_of(error_of([&] { describe(constants); })),
              "Root constants 'Nowhere' name no binding of the shaders or the layout");
}

TEST_F(binding_layout_test, hand_defined_layouts_past_the_root_limits_are_refused) {
    // Everything declared by hand: no shader is needed to place it.
    const auto constants = [](int count) {
        std::vector<root_constants_desc> list;
        for (int i = 0; i < count; ++i)
            list.push_back({vq_std::hashed_name("C" + std::to_string(i)), 1, 0, i, resource_state::none});
        return list;
    };
    binding_layout_desc too_many_constants;
    too_many_constants.root_constants = constants(13);
    EXPECT_NE(message_of(error_of([&] { describe(too_many_constants); })).find("13 root constants; at most 12"),
              std::string::npos);

    // 12 root constants, 12 root descriptors and 9 tables: 33 parameters.
    binding_layout_desc too_many_parameters;
    too_many_parameters.root_constants = constants(12);
    binding_set_desc dynamic{"dynamic", {}, 0};
    for (int i = 0; i < 12; ++i) {
        auto b = bind(("D" + std::to_string(i)).c_str(), binding_kind::dynamic_buffer);
        b.declaration = {resource_state::none, shader_resource_type::constant_buffer, 0, 20 + i, -1};
        dynamic.bindings.push_back(b);
    }
    too_many_parameters.sets.push_back(dynamic);
    for (int i = 0; i < 9; ++i) {
        auto b = bind(("T" + std::to_string(i)).c_str(), binding_kind::texture);
        b.declaration = {resource_state::none, shader_resource_type::texture, 0, i, -1};
        too_many_parameters.sets.push_back({"table" + std::to_string(i), {b}, 0});
    }
    EXPECT_NE(message_of(error_of([&] { describe(too_many_parameters); })).find("33 root parameters; at most 32"),
              std::string::npos);
    // One table fewer fits.
    too_many_parameters.sets.pop_back();
    const auto layout = describe(too_many_parameters);
    EXPECT_EQ(layout.tables.back().root_index, 31u);
}

TEST_F(binding_layout_test, merging_keeps_one_entry_per_binding_and_the_first_records) {
    dx_shader_bindings a;
    dx_shader_bindings b;
    const auto cbv = static_cast<std::int32_t>(reflected_binding_kind::constant_buffer);
    add_binding(a, "Shared", 0, 0, cbv, 0);
    add_binding(a, "Alias", 0, 0, cbv, 0);
    a.buffers[{vq_std::hashed_name("Shared"), 0}] = {11, 1, 16, 256, 256};
    add_binding(b, "Alias", 0, 0, cbv, 0);
    add_binding(b, "Shared", 0, 0, cbv, 0);
    b.buffers[{vq_std::hashed_name("Shared"), 0}] = {11, 1, 32, 256, 256};
    EXPECT_FALSE(bindings_clash(a, b));
    merge_bindings(a, b);
    // The same two names on one register, each once: validation sees each
    // name only once.
    EXPECT_EQ(a.bindings.size(), 2u);
    EXPECT_EQ(a.buffers.at({vq_std::hashed_name("Shared"), 0}).element_size, 16u);

    dx_shader_bindings moved;
    add_binding(moved, "Shared", 0, 1, cbv, 0);
    EXPECT_TRUE(bindings_clash(a, moved));
}

}  // namespace
