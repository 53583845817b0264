// Binding blueprints and their builders, binding-set contents and the texts
// of binding points.
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_binding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sdk/vq_shared/tests/error_text.hpp"

namespace {

using namespace vq_gfx;
using vq_shared::testing::error_of;

TEST(mesh_resource_binding, binding_points_print_both_spellings_for_element_zero) {
    EXPECT_EQ(binding_point("Albedo").to_string(), "Albedo (or Albedo[0])");
    EXPECT_EQ(binding_point(vq_std::hashed_name("Lights"), 3).to_string(), "Lights[3]");
    EXPECT_EQ(binding_point("Lights"), binding_point(vq_std::hashed_name("Lights"), 0));
    EXPECT_NE(binding_point("Lights"), binding_point(vq_std::hashed_name("Lights"), 1));
}

TEST(mesh_resource_binding, set_builders_chain_and_write_each_kind) {
    binding_layout_blueprint_builder builder;
    builder.add_set("Pass")
        .add_buffer("Constants")
        .add_dynamic_buffer("Frame")
        .add_texture("Albedo")
        .add_sampler("Linear");
    builder.add_root_constants("Push", 4);
    builder.add_compute_shader(compute_shader_handle(3));
    builder.add_graphics_shaders(vertex_shader_handle(1), {}, {}, {}, pixel_shader_handle(2));
    builder.add_mesh_shading_shaders({}, mesh_shader_handle(4), pixel_shader_handle(2));
    const binding_blueprint blueprint = builder.build();

    ASSERT_EQ(blueprint.sets.size(), 1u);
    EXPECT_EQ(blueprint.sets[0].name, "Pass");
    const binding_kind kinds[] = {binding_kind::buffer, binding_kind::dynamic_buffer, binding_kind::texture,
                                  binding_kind::sampler};
    const char* names[] = {"Constants", "Frame", "Albedo", "Linear"};
    ASSERT_EQ(blueprint.sets[0].entries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& entry = blueprint.sets[0].entries[i];
        EXPECT_EQ(entry.kind, kinds[i]);
        EXPECT_EQ(entry.point.name.text, names[i]);
        EXPECT_EQ(entry.point.array_index, 0);
        EXPECT_EQ(entry.alias_of, -1);
    }
    ASSERT_EQ(blueprint.root_constants.size(), 1u);
    EXPECT_EQ(blueprint.root_constants[0].count, 4);
    EXPECT_EQ(blueprint.compute_shaders, std::vector<compute_shader_handle>{compute_shader_handle(3)});
    ASSERT_EQ(blueprint.graphics_shader_groups.size(), 1u);
    EXPECT_EQ(blueprint.graphics_shader_groups[0].vertex, vertex_shader_handle(1));
    EXPECT_TRUE(blueprint.graphics_shader_groups[0].hull.is_none());
    EXPECT_EQ(blueprint.graphics_shader_groups[0].pixel, pixel_shader_handle(2));
    ASSERT_EQ(blueprint.mesh_shader_groups.size(), 1u);
    EXPECT_TRUE(blueprint.mesh_shader_groups[0].amplification.is_none());
    EXPECT_EQ(blueprint.mesh_shader_groups[0].mesh, mesh_shader_handle(4));

    // The builder is left empty.
    EXPECT_TRUE(builder.lists().sets.empty());
    EXPECT_TRUE(builder.lists().compute_shaders.empty());
    EXPECT_TRUE(builder.build().sets.empty());
}

TEST(mesh_resource_binding, one_name_twice_clashes_whatever_the_sets_and_kinds) {
    struct clash_case {
        const char* what;
        void (*declare)(binding_layout_blueprint_builder&);
    };
    const clash_case cases[] = {
        {"Constants in two sets",
         [](binding_layout_blueprint_builder& b) {
             b.add_set("A").add_buffer("Constants");
             b.add_set("B").add_dynamic_buffer("Constants");
         }},
        {"a buffer and a sampler of one name",
         [](binding_layout_blueprint_builder& b) { b.add_set("A").add_buffer("Shadow").add_sampler("Shadow"); }},
    };
    for (const auto& c : cases) {
        binding_layout_blueprint_builder builder;
        c.declare(builder);
        const std::string text = error_of([&] { builder.build(); });
        EXPECT_TRUE(text.ends_with(
            "\nExpression: No expression; always throws\nMessage: Multiple resources are clashing in the binding "
            "sets!"))
            << c.what << ": " << text;
        // Nothing was taken: the builder keeps its lists.
        std::size_t entries = 0;
        for (const auto& set : builder.lists().sets) entries += set.entries.size();
        EXPECT_EQ(entries, 2u) << c.what;
    }
    // Root constants take no part in the check.
    binding_layout_blueprint_builder builder;
    builder.add_set("A").add_buffer("Push");
    builder.add_root_constants("Push", 1);
    EXPECT_EQ(error_of([&] { builder.build(); }), "");
}

TEST(mesh_resource_binding, contents_append_without_replacing) {
    binding_set_contents contents(true);
    EXPECT_TRUE(contents.allow_missing);
    EXPECT_FALSE(binding_set_contents().allow_missing);
    contents.set_texture("Albedo", texture_handle(4), {});
    contents.set_texture("Albedo", 0, texture_handle(5), {});
    contents.set_texture("Albedo", 2, texture_handle::none(), {});
    ASSERT_EQ(contents.textures.size(), 3u);
    // Without an index the entry fills the same binding as index 0.
    EXPECT_EQ(contents.textures[0].point, contents.textures[1].point);
    EXPECT_EQ(contents.textures[2].point.array_index, 2);
    EXPECT_TRUE(contents.textures[2].texture.is_none());
    contents.set_sampler("Linear", sampler_desc{});
    contents.set_buffer("Constants", buffer_handle(1), buffer_view_desc(192));
    EXPECT_EQ(contents.samplers.size(), 1u);
    ASSERT_EQ(contents.buffers.size(), 1u);
}

TEST(mesh_resource_binding, view_descriptions_default_to_the_whole_resource) {
    const buffer_view_desc constants(192);
    EXPECT_EQ(constants.format, resource_format::undefined);
    EXPECT_EQ(constants.offset, 0u);
    EXPECT_EQ(constants.count, 1u);
    EXPECT_EQ(constants.stride, 192u);
    const texture_view_desc view;
    EXPECT_EQ(view.format, resource_format::undefined);
    EXPECT_EQ(view.dimension, 1);
    EXPECT_EQ(view.first_mip, 0);
    EXPECT_EQ(view.mip_count, -1);
    EXPECT_EQ(view.first_layer, 0);
    EXPECT_EQ(view.layer_count, 1);
    EXPECT_EQ(view.reserved, 0);
}

}  // namespace
