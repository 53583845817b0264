#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/binding_declaration_builder.hpp"
#include "sdk/vq_gfx_project/vq_gfx/binding_layout_desc_builder.hpp"
#include "sdk/vq_gfx_project/vq_gfx/register_allocator.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"

namespace {

using namespace vq_gfx;
using vq_shared::testing::error_of;

TEST(binding_point, message_text_gives_both_spellings_for_index_zero) {
    EXPECT_EQ(binding_point(vq_std::hashed_name("Lights"), 2).to_string(), "Lights[2]");
    EXPECT_EQ(binding_point("Lights").to_string(), "Lights (or Lights[0])");
    EXPECT_EQ(binding_point(vq_std::hashed_name("All"), -1).to_string(), "All[-1]");
}

TEST(binding_point, default_is_the_empty_name_at_index_zero) {
    const binding_point point;
    EXPECT_EQ(point.name.hash, 0xcbf29ce484222325ull);
    EXPECT_EQ(point.array_index, 0);
    EXPECT_EQ(point, binding_point(""));
}

TEST(binding_point, orders_by_hash_then_index_and_ignores_the_text) {
    const vq_std::hashed_name a("Albedo");
    const vq_std::hashed_name b("Normals");
    const auto& low = a.hash < b.hash ? a : b;
    const auto& high = a.hash < b.hash ? b : a;
    std::set<binding_point> points{{high, 0}, {low, 3}, {low, 1}, {high, -1}};
    const std::vector<binding_point> expected{{low, 1}, {low, 3}, {high, -1}, {high, 0}};
    EXPECT_EQ(std::vector<binding_point>(points.begin(), points.end()), expected);

    // Same hash, different text: the same point.
    vq_std::hashed_name renamed = a;
    renamed.text = "another spelling";
    EXPECT_EQ(binding_point(renamed), binding_point(a));
}

TEST(binding_layout_desc_builder, adders_append_in_call_order_with_their_kinds) {
    binding_layout_desc_builder layout;
    layout.add_set("Material", 2).add_texture("Albedo").add_sampler("Linear").add_buffer("Data").add_dynamic_buffer(
        "Constants");
    layout.add_root_constants("RootConstants", 5, 0, 0, resource_state::compute_shader)
        .add_named_register("Frame", 1, 4)
        .add_shader(7)
        .add_graphics_shaders(1, absent_shader, absent_shader, absent_shader, 2);

    const binding_layout_desc desc = layout.build();
    ASSERT_EQ(desc.sets.size(), 1u);
    EXPECT_EQ(desc.sets[0].name, "Material");
    EXPECT_EQ(desc.sets[0].space, 2);
    const struct {
        const char* name;
        binding_kind kind;
    } expected[] = {{"Albedo", binding_kind::texture},
                    {"Linear", binding_kind::sampler},
                    {"Data", binding_kind::buffer},
                    {"Constants", binding_kind::dynamic_buffer}};
    ASSERT_EQ(desc.sets[0].bindings.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const binding_desc& binding = desc.sets[0].bindings[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(binding.point, binding_point(expected[i].name));
        EXPECT_EQ(binding.point.name.text, expected[i].name);
        EXPECT_EQ(binding.kind, expected[i].kind);
        EXPECT_EQ(binding.declaration.stage_mask, resource_state::none);
        EXPECT_EQ(binding.declaration.type, shader_resource_type::none);
        EXPECT_EQ(binding.declaration.space, -1);
        EXPECT_EQ(binding.declaration.shader_register, -1);
        EXPECT_EQ(binding.declaration.vulkan_binding, -1);
        EXPECT_EQ(binding.dimension, texture_view_dimension::none);
        EXPECT_EQ(binding.alias_of, -1);
    }
    ASSERT_EQ(desc.root_constants.size(), 1u);
    EXPECT_EQ(desc.root_constants[0].name.text, "RootConstants");
    EXPECT_EQ(desc.root_constants[0].value_count, 5u);
    EXPECT_EQ(desc.root_constants[0].stage_mask, resource_state::compute_shader);
    ASSERT_EQ(desc.named_registers.size(), 1u);
    EXPECT_EQ(desc.named_registers[0].shader_register, 4);
    EXPECT_EQ(desc.shaders, std::vector<std::uint64_t>{7});
    ASSERT_EQ(desc.graphics_shader_groups.size(), 1u);
    EXPECT_EQ(desc.graphics_shader_groups[0][4], 2u);

    // Building moved everything out.
    EXPECT_TRUE(layout.desc.sets.empty());
    EXPECT_TRUE(layout.desc.root_constants.empty());
    EXPECT_TRUE(layout.desc.shaders.empty());
}

TEST(binding_layout_desc_builder, build_throws_when_a_point_occurs_twice_anywhere) {
    struct clash_case {
        const char* what;
        std::vector<std::vector<binding_point>> sets;
        bool clashes;
    };
    const vq_std::hashed_name shared("Shared");
    const clash_case cases[] = {
        {"no sets", {}, false},
        {"distinct names", {{"A", "B"}, {"C"}}, false},
        {"same name, indices 0 and 1", {{{shared, 0}, {shared, 1}}}, false},
        {"same name in two sets", {{"A", "Shared"}, {"Shared"}}, true},
        {"same name twice in one set", {{"Shared", "B", "Shared"}}, true},
        {"same element of an array", {{{shared, 3}}, {{shared, 3}}}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        binding_layout_desc_builder layout;
        // Root constants and named registers never clash with bindings.
        layout.add_root_constants("Shared", 1, 0, 0, resource_state::none).add_named_register("Shared", 0, 0);
        for (const auto& points : test.sets) {
            auto set = layout.add_set("set");
            for (const auto& point : points)
                set.add(point.name, binding_kind::buffer, point.array_index, {}, texture_view_dimension::none);
        }
        const std::string error = error_of([&] { layout.build(); });
        if (!test.clashes) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_EQ(error.find("File: sdk/vq_gfx_project/vq_gfx/binding_layout_desc_builder.cpp\nLine: "), 0u) << error;
        EXPECT_NE(error.find("\nFunction: vq_gfx::binding_layout_desc vq_gfx::binding_layout_desc_builder::build()\n"
                             "Expression: No expression; always throws\n"
                             "Message: Multiple resources are clashing in the binding sets!"),
                  std::string::npos)
            << error;
        // A failed build keeps what was collected.
        EXPECT_EQ(layout.desc.sets.size(), test.sets.size());
        EXPECT_EQ(layout.desc.root_constants.size(), 1u);
    }
}

TEST(binding_layout_desc_builder, set_builders_stay_valid_while_later_sets_are_added) {
    binding_layout_desc_builder layout;
    auto first = layout.add_set("First");
    first.add_texture("A");
    // Enough sets to make the list move its storage.
    for (int i = 0; i < 64; ++i) layout.add_set("Filler " + std::to_string(i));
    first.add_texture("B");
    ASSERT_EQ(layout.desc.sets[0].bindings.size(), 2u);
    EXPECT_EQ(layout.desc.sets[0].bindings[1].point, binding_point("B"));

    (void)layout.build();
    EXPECT_THROW(first.add_texture("C"), std::out_of_range);
}

TEST(binding_layout_desc, moving_leaves_six_empty_lists) {
    binding_layout_desc_builder layout;
    layout.add_set("S").add_texture("T");
    layout.add_root_constants("R", 1, 0, 0, resource_state::none).add_named_register("N", 0, 0).add_shader(1);
    layout.add_graphics_shaders(1, 2, 3, 4, 5);
    layout.desc.shader_triples.push_back({1, 2, 3});
    binding_layout_desc source = layout.build();
    const binding_layout_desc copy = source;
    const binding_layout_desc moved = std::move(source);
    for (const binding_layout_desc* desc : {&copy, &moved}) {
        EXPECT_EQ(desc->sets.size(), 1u);
        EXPECT_EQ(desc->shader_triples.size(), 1u);
    }
    EXPECT_TRUE(source.sets.empty() && source.root_constants.empty() && source.named_registers.empty() &&
                source.shaders.empty() && source.graphics_shader_groups.empty() && source.shader_triples.empty());
}

TEST(register_allocator, counts_per_register_class_and_restarts_in_a_new_space) {
    register_allocator allocator;
    allocator.space = 2;
    allocator.next_vulkan_binding = 10;
    allocator.next_t = 4;
    allocator.next_u = 1;
    allocator.request_new_space();

    struct assignment {
        shader_resource_type type;
        char letter;
        std::int32_t shader_register;
        std::int32_t space;
        std::int32_t vulkan_binding;
    };
    // Every type names its class; the first of each class in the new space
    // gets register 0, and Vulkan bindings run on across classes.
    const assignment expected[] = {
        {shader_resource_type::texture, 't', 0, 3, 10},
        {shader_resource_type::rw_texture, 'u', 0, 3, 11},
        {shader_resource_type::constant_buffer, 'b', 0, 3, 12},
        {shader_resource_type::sampler, 's', 0, 3, 13},
        {shader_resource_type::typed_buffer, 't', 1, 3, 14},
        {shader_resource_type::rw_typed_buffer, 'u', 1, 3, 15},
        {shader_resource_type::byte_address_buffer, 't', 2, 3, 16},
        {shader_resource_type::rw_byte_address_buffer, 'u', 2, 3, 17},
        {shader_resource_type::structured_buffer, 't', 3, 3, 18},
        {shader_resource_type::rw_structured_buffer, 'u', 3, 3, 19},
        {shader_resource_type::constant_buffer_secondary, 'b', 1, 3, 20},
        {shader_resource_type::root_constants, 'b', 2, 3, 21},
        {shader_resource_type::acceleration_structure, 't', 4, 3, 22},
    };
    for (const auto& step : expected) {
        SCOPED_TRACE(static_cast<int>(step.type));
        binding_declaration declaration;
        declaration.type = step.type;
        allocator.assign(declaration);
        EXPECT_EQ(register_letter(step.type), step.letter);
        EXPECT_EQ(declaration.shader_register, step.shader_register);
        EXPECT_EQ(declaration.space, step.space);
        EXPECT_EQ(declaration.vulkan_binding, step.vulkan_binding);
        EXPECT_EQ(allocator.pending_new_space, -1);
    }

    allocator.request_new_space();
    binding_declaration next;
    next.type = shader_resource_type::texture;
    allocator.assign(next);
    EXPECT_EQ(next.space, 4);
    EXPECT_EQ(next.shader_register, 0);
    EXPECT_EQ(next.vulkan_binding, 23);
}

TEST(register_allocator, a_type_without_register_class_is_refused_unchanged) {
    for (const auto type : {shader_resource_type::none, static_cast<shader_resource_type>(14),
                            static_cast<shader_resource_type>(-1)}) {
        register_allocator allocator;
        allocator.pending_new_space = 0;
        binding_declaration declaration;
        declaration.type = type;
        const std::string error = error_of([&] { allocator.assign(declaration); });
        EXPECT_NE(error.find("Message: A generated declaration needs a resource type with a register class."),
                  std::string::npos)
            << error;
        EXPECT_EQ(declaration.shader_register, -1);
        EXPECT_EQ(allocator.next_vulkan_binding, 0);
        EXPECT_EQ(allocator.space, 0);
        EXPECT_EQ(allocator.pending_new_space, 0);
    }
}

TEST(texture_view_dimension, follows_the_type_name_prefix) {
    const struct {
        const char* type_name;
        texture_view_dimension dimension;
    } cases[] = {
        {"Texture1D<float>", texture_view_dimension::texture_1d},
        {"RWTexture1D<float>", texture_view_dimension::texture_1d},
        {"Texture1DArray<float>", texture_view_dimension::texture_1d_array},
        {"RWTexture1DArray<float>", texture_view_dimension::texture_1d_array},
        {"Texture2D<float4>", texture_view_dimension::texture_2d},
        {"RWTexture2D<uint>", texture_view_dimension::texture_2d},
        {"FeedbackTexture2D<SAMPLER_FEEDBACK_MIN_MIP>", texture_view_dimension::texture_2d},
        {"Texture2DArray<float4>", texture_view_dimension::texture_2d_array},
        {"RWTexture2DArray<float4>", texture_view_dimension::texture_2d_array},
        {"FeedbackTexture2DArray<SAMPLER_FEEDBACK_MIN_MIP>", texture_view_dimension::texture_2d_array},
        {"Texture3D<float>", texture_view_dimension::texture_3d},
        {"RWTexture3D<float>", texture_view_dimension::texture_3d},
        {"TextureCube<float4>", texture_view_dimension::cube},
        {"TextureCubeArray<float4>", texture_view_dimension::cube_array},
        {"Buffer<uint>", texture_view_dimension::none},
        {"StructuredBuffer<float4>", texture_view_dimension::none},
        {"", texture_view_dimension::none},
    };
    for (const auto& test : cases)
        EXPECT_EQ(texture_view_dimension_from_type_name(test.type_name), test.dimension) << test.type_name;
}

binding_declaration declared(shader_resource_type type, std::int32_t shader_register = -1,
                             std::int32_t vulkan_binding = -1) {
    binding_declaration declaration;
    declaration.stage_mask = resource_state::pixel_shader;
    declaration.type = type;
    declaration.shader_register = shader_register;
    declaration.vulkan_binding = vulkan_binding;
    return declaration;
}

TEST(binding_declaration_builder, writes_the_declaration_macro_with_assigned_registers) {
    binding_layout_desc_builder layout;
    auto set = layout.add_set("Inputs", 1);
    register_allocator allocator;
    allocator.space = 1;
    allocator.next_t = 3;
    allocator.next_vulkan_binding = 5;
    std::string text;
    binding_declaration_sink sink{&allocator, &text};

    binding_declaration_builder textures(&set, &sink, binding_kind::texture, declared(shader_resource_type::texture));
    textures.add_with_declaration("InputTexture", texture_view_dimension::texture_2d);
    EXPECT_EQ(text,
              "#define VQ_RESOURCE_InputTexture(res_type) VQ_GFX_VK_BINDING(5, 1)\\\n"
              "res_type InputTexture : register(t3, space1);\n\n");

    binding_declaration_builder outputs(&set, &sink, binding_kind::texture,
                                        declared(shader_resource_type::rw_texture));
    text.clear();
    outputs.add_with_type_declaration("Output", "RWTexture2DArray<float4>");
    EXPECT_EQ(text, "VQ_GFX_VK_BINDING(6, 1)\nRWTexture2DArray<float4> Output : register(u0, space1);\n");

    const binding_layout_desc desc = layout.build();
    ASSERT_EQ(desc.sets[0].bindings.size(), 2u);
    const binding_desc& input = desc.sets[0].bindings[0];
    EXPECT_EQ(input.point, binding_point("InputTexture"));
    EXPECT_EQ(input.kind, binding_kind::texture);
    EXPECT_EQ(input.dimension, texture_view_dimension::texture_2d);
    EXPECT_EQ(input.declaration.stage_mask, resource_state::pixel_shader);
    EXPECT_EQ(input.declaration.shader_register, 3);
    EXPECT_EQ(input.declaration.space, 1);
    EXPECT_EQ(input.declaration.vulkan_binding, 5);
    EXPECT_EQ(input.alias_of, -1);
    EXPECT_EQ(desc.sets[0].bindings[1].dimension, texture_view_dimension::texture_2d_array);
}

TEST(binding_declaration_builder, registers_and_spaces_in_generated_text_by_class) {
    const struct {
        shader_resource_type type;
        const char* type_name;
        const char* register_text;
    } cases[] = {
        {shader_resource_type::sampler, "SamplerState", "register(s0, space0)"},
        {shader_resource_type::constant_buffer, "ConstantBuffer<Frame>", "register(b0, space0)"},
        {shader_resource_type::structured_buffer, "StructuredBuffer<float4>", "register(t0, space0)"},
        {shader_resource_type::rw_byte_address_buffer, "RWByteAddressBuffer", "register(u0, space0)"},
        {shader_resource_type::acceleration_structure, "RaytracingAccelerationStructure", "register(t0, space0)"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.type_name);
        binding_layout_desc_builder layout;
        auto set = layout.add_set("S");
        register_allocator allocator;
        std::string text;
        binding_declaration_sink sink{&allocator, &text};
        binding_declaration_builder(&set, &sink, binding_kind::buffer, declared(test.type))
            .add_with_type_declaration("Name", test.type_name);
        // The set of an automatic space writes -1 as its set number.
        EXPECT_EQ(text, std::string("VQ_GFX_VK_BINDING(0, -1)\n") + test.type_name + " Name : " + test.register_text +
                            ";\n");
    }
}

TEST(binding_declaration_builder, a_new_space_restarts_every_class_at_register_zero) {
    binding_layout_desc_builder layout;
    auto set = layout.add_set("Pass", 3);
    register_allocator allocator;
    allocator.space = 2;
    allocator.next_t = 5;
    allocator.next_u = 2;
    allocator.next_vulkan_binding = 9;
    allocator.pending_new_space = 0;
    binding_declaration_sink sink{&allocator, nullptr};
    binding_declaration_builder(&set, &sink, binding_kind::texture, declared(shader_resource_type::texture))
        .add_with_declaration("A", texture_view_dimension::texture_2d)
        .add_with_declaration("B", texture_view_dimension::texture_2d);
    binding_declaration_builder(&set, &sink, binding_kind::texture, declared(shader_resource_type::rw_texture))
        .add_with_declaration("C", texture_view_dimension::texture_2d);

    const auto& bindings = layout.desc.sets[0].bindings;
    ASSERT_EQ(bindings.size(), 3u);
    const std::int32_t expected_registers[] = {0, 1, 0};
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        EXPECT_EQ(bindings[i].declaration.space, 3);
        EXPECT_EQ(bindings[i].declaration.shader_register, expected_registers[i]);
        EXPECT_EQ(bindings[i].declaration.vulkan_binding, static_cast<std::int32_t>(9 + i));
    }
}

TEST(binding_declaration_builder, without_a_sink_seeded_numbers_run_on_and_no_text_is_made) {
    binding_layout_desc_builder layout;
    auto set = layout.add_set("S", 0);
    binding_declaration_builder builder(&set, nullptr, binding_kind::typed_buffer,
                                        declared(shader_resource_type::typed_buffer, 0, 0));
    builder.add_with_declaration("A", texture_view_dimension::none)
        .add_with_type_declaration("B", "Buffer<uint>")
        .add_with_type_declaration("C", "TextureCube<float4>");

    const auto& bindings = layout.desc.sets[0].bindings;
    ASSERT_EQ(bindings.size(), 3u);
    const texture_view_dimension dimensions[] = {texture_view_dimension::none, texture_view_dimension::none,
                                                 texture_view_dimension::cube};
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bindings[i].declaration.shader_register, i);
        EXPECT_EQ(bindings[i].declaration.vulkan_binding, i);
        EXPECT_EQ(bindings[i].declaration.space, -1);
        EXPECT_EQ(bindings[i].kind, binding_kind::typed_buffer);
        EXPECT_EQ(bindings[i].dimension, dimensions[i]);
    }
}

TEST(binding_declaration_builder, a_sink_without_allocator_writes_the_declaration_as_given) {
    binding_layout_desc_builder layout;
    auto set = layout.add_set("S", 4);
    std::string text;
    binding_declaration_sink sink{nullptr, &text};
    binding_declaration declaration = declared(shader_resource_type::texture, 7, 2);
    declaration.space = 4;
    binding_declaration_builder(&set, &sink, binding_kind::texture, declaration)
        .add_with_type_declaration("Fixed", "Texture2D<float>")
        .add_with_type_declaration("Again", "Texture2D<float>");
    // With a sink the builder does not step the numbers itself.
    EXPECT_EQ(text,
              "VQ_GFX_VK_BINDING(2, 4)\nTexture2D<float> Fixed : register(t7, space4);\n"
              "VQ_GFX_VK_BINDING(2, 4)\nTexture2D<float> Again : register(t7, space4);\n");
}

}  // namespace
