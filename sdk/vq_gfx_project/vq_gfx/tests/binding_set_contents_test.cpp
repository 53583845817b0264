#include <gtest/gtest.h>

#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/binding_set_contents.hpp"

namespace {

using namespace vq_gfx;

texture_view view_of(resource_format format, texture_view_dimension dimension, std::uint32_t first_slice = 0) {
    texture_view view;
    view.format = format;
    view.dimension = dimension;
    view.mip_count = 1;
    view.first_slice = first_slice;
    view.slice_count = 1;
    return view;
}

TEST(binding_set_contents, starts_empty_with_the_null_descriptor_flag_it_was_given) {
    for (const bool null_descriptors : {false, true}) {
        const binding_set_contents contents(null_descriptors);
        EXPECT_EQ(contents.null_descriptors, null_descriptors);
        EXPECT_TRUE(contents.buffers.empty() && contents.textures.empty() && contents.samplers.empty() &&
                    contents.sampler_feedback.empty() && contents.acceleration_structures.empty());
    }
}

TEST(binding_set_contents, setters_append_entries_with_their_points_and_resources) {
    binding_set_contents contents(true);
    buffer_range range;
    range.format = resource_format::r32_uint;
    range.offset = 256;
    range.element_count = 64;
    sampler_desc sampler;
    sampler.filter = sampler_filter_mode::comparison_min_mag_mip_linear;
    sampler.comparison = sampler_comparison_function::less_equal;
    sampler.address_u = sampler_address_mode::border;
    sampler.border_color = sampler_border_color::opaque_white;

    contents.set_texture("Albedo", texture_handle(3), view_of(resource_format::r8g8b8a8_srgb,
                                                              texture_view_dimension::texture_2d))
        .set_texture("Layers", 2, texture_handle(4),
                     view_of(resource_format::r16g16b16a16_sfloat, texture_view_dimension::texture_2d_array, 5))
        .set_buffer("Indices", buffer_handle(9), range)
        .set_sampler("Shadow", sampler)
        .set_sampler_feedback("Feedback", 1, texture_handle(4), texture_handle(6))
        .set_acceleration_structure("Scene", buffer_handle(12));

    ASSERT_EQ(contents.textures.size(), 2u);
    EXPECT_EQ(contents.textures[0].point, binding_point("Albedo"));
    EXPECT_EQ(contents.textures[0].texture, 3u);
    EXPECT_EQ(contents.textures[0].view.format, resource_format::r8g8b8a8_srgb);
    EXPECT_EQ(contents.textures[1].point, binding_point(vq_std::hashed_name("Layers"), 2));
    EXPECT_EQ(contents.textures[1].view.first_slice, 5u);

    ASSERT_EQ(contents.buffers.size(), 1u);
    EXPECT_EQ(contents.buffers[0].point, binding_point("Indices"));
    EXPECT_EQ(contents.buffers[0].buffer, 9u);
    EXPECT_EQ(contents.buffers[0].range.offset, 256u);
    EXPECT_EQ(contents.buffers[0].range.element_count, 64u);

    ASSERT_EQ(contents.samplers.size(), 1u);
    EXPECT_EQ(contents.samplers[0].sampler, sampler);

    ASSERT_EQ(contents.sampler_feedback.size(), 1u);
    EXPECT_EQ(contents.sampler_feedback[0].point, binding_point(vq_std::hashed_name("Feedback"), 1));
    EXPECT_EQ(contents.sampler_feedback[0].texture, 4u);
    EXPECT_EQ(contents.sampler_feedback[0].feedback_texture, 6u);

    ASSERT_EQ(contents.acceleration_structures.size(), 1u);
    EXPECT_EQ(contents.acceleration_structures[0].buffer, 12u);

    // Users keep whole copies.
    const binding_set_contents copy = contents;
    EXPECT_EQ(copy.textures.size(), 2u);
    EXPECT_TRUE(copy.null_descriptors);
}

TEST(binding_set_contents, a_missing_resource_still_counts_as_an_entry) {
    binding_set_contents contents;
    contents.set_texture("Optional", texture_handle::none(), texture_view{});
    contents.set_buffer("Constants", buffer_handle::none(), buffer_range{});
    const texture_binding* texture = first_entry(contents.textures, binding_point("Optional"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->texture, no_handle);
    ASSERT_NE(first_entry(contents.buffers, binding_point("Constants")), nullptr);
    EXPECT_EQ(first_entry(contents.buffers, binding_point("Absent")), nullptr);
}

TEST(binding_set_contents, a_point_set_twice_keeps_both_and_the_first_serves_single_bindings) {
    binding_set_contents contents;
    contents.set_texture("Lights", 1, texture_handle(10), texture_view{})
        .set_texture("Other", texture_handle(11), texture_view{})
        .set_texture("Lights", 0, texture_handle(12), texture_view{})
        .set_texture("Lights", 1, texture_handle(13), texture_view{});

    EXPECT_EQ(contents.textures.size(), 4u);
    const texture_binding* single = first_entry(contents.textures, binding_point(vq_std::hashed_name("Lights"), 1));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->texture, 10u);

    // An all-elements binding takes every entry of the name, in list order.
    std::vector<std::uint64_t> all;
    for (const texture_binding* entry : entries_named(contents.textures, vq_std::hashed_name("Lights")))
        all.push_back(entry->texture);
    EXPECT_EQ(all, (std::vector<std::uint64_t>{10, 12, 13}));
}

}  // namespace
