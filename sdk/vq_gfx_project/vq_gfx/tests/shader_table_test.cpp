// Shader-table layout and building, and the key orderings of render-pass
// descriptions.
#include "sdk/vq_gfx_project/vq_gfx/shader_table.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/key_order.hpp"

namespace {

using namespace vq_gfx;

constexpr shader_table_alignments usual{32, 64, 32};

shader_identifier_data identifier(std::uint8_t fill) {
    shader_identifier_data id;
    id.size = 32;
    id.bytes.fill(fill);
    return id;
}

TEST(shader_table_layout, strides_and_sizes_follow_the_alignments) {
    const shader_table_layout layout(usual, 1, 1, 3);
    const auto& rg = layout[shader_table_kind::ray_generation];
    EXPECT_EQ(rg.stride, 64u);
    EXPECT_EQ(rg.size, 64u);
    const auto& miss = layout[shader_table_kind::miss];
    EXPECT_EQ(miss.stride, 32u);
    EXPECT_EQ(miss.size, 128u);
    const auto& hit = layout[shader_table_kind::hit_group];
    EXPECT_EQ(hit.stride, 32u);
    EXPECT_EQ(hit.size, 64u);
    EXPECT_EQ(layout[shader_table_kind::callable].size, 0u);
    EXPECT_EQ(layout.total_size(), 256u);

    const shader_table_layout unaligned({32, 0, 0}, 1, 2, 2);
    EXPECT_EQ(unaligned[shader_table_kind::ray_generation].stride, 32u);
    EXPECT_EQ(unaligned[shader_table_kind::miss].stride, 0u);
    EXPECT_EQ(unaligned[shader_table_kind::miss].size, 0u);
}

TEST(shader_table_builder, ranges_span_every_record_and_miss_follows_ray_generation_without_hit_groups) {
    std::vector<std::uint8_t> buffer;
    const shader_table_layout layout(usual, 1, 0, 3);
    shader_table_builder builder(&buffer, 128, usual, layout);
    const auto& d = builder.description();
    EXPECT_EQ(d.ray_generation.buffer, no_handle);
    EXPECT_EQ(d.ray_generation.offset, 128u);
    EXPECT_EQ(d.ray_generation.stride, 0u);
    EXPECT_EQ(d.ray_generation.size, 64u);
    // No hit groups: an empty range, and miss right after ray generation.
    EXPECT_EQ(d.hit_group.offset, 0u);
    EXPECT_EQ(d.hit_group.size, 0u);
    EXPECT_EQ(d.miss.offset, 192u);
    EXPECT_EQ(d.miss.stride, 32u);
    // All three records, not one.
    EXPECT_EQ(d.miss.size, 96u);
    EXPECT_EQ(d.width, 1u);
    EXPECT_EQ(d.depth, 1u);
    EXPECT_EQ(builder.writer(shader_table_kind::miss).occupied_bytes(), 96u);
    EXPECT_EQ(builder.writer(shader_table_kind::ray_generation).occupied_bytes(), 32u);
    EXPECT_GE(buffer.size(), 128u + 64u + 128u);

    builder.writer(shader_table_kind::ray_generation).write(identifier(0xA0));
    for (std::uint8_t i = 1; i <= 3; ++i) builder.writer(shader_table_kind::miss).write(identifier(i));
    EXPECT_EQ(buffer[128], 0xA0);
    EXPECT_EQ(buffer[192], 1);
    EXPECT_EQ(buffer[224], 2);
    EXPECT_EQ(buffer[256 + 31], 3);
    EXPECT_EQ(buffer[160], 0);
    EXPECT_THROW(builder.writer(shader_table_kind::miss).write(identifier(4)), std::runtime_error);

    builder.set_buffer(7);
    EXPECT_EQ(builder.description().miss.buffer, 7u);
    EXPECT_EQ(builder.description().callable.buffer, 7u);
}

TEST(shader_table_builder, later_sections_start_at_the_table_alignment) {
    std::vector<std::uint8_t> buffer;
    // A ray-generation stride of 32 leaves the hit groups off the alignment.
    const shader_table_alignments small{32, 64, 32};
    const shader_table_layout layout({32, 32, 32}, 1, 1, 1);
    const shader_table_builder builder(&buffer, 0, small, layout);
    EXPECT_EQ(builder.writer(shader_table_kind::hit_group).start(), 32u);
    EXPECT_EQ(builder.description().hit_group.offset, 64u);
}

TEST(key_order, any_differing_field_makes_another_key) {
    pipeline_outputs base;
    base.color_attachments = {attachment_output{resource_format::r8g8b8a8_unorm, 1, 0, resource_state::none,
                                                resource_state::color_output, resource_state::none, 0}};
    std::vector<std::function<void(pipeline_outputs&)>> changes = {
        [](pipeline_outputs& o) { o.color_attachments[0].format = resource_format::r16g16b16a16_sfloat; },
        [](pipeline_outputs& o) { o.color_attachments[0].load_operation = 0; },
        [](pipeline_outputs& o) { o.color_attachments[0].reserved_a = 1; },
        [](pipeline_outputs& o) { o.color_attachments[0].initial_state = resource_state::present; },
        [](pipeline_outputs& o) { o.color_attachments[0].pass_state = resource_state::write; },
        [](pipeline_outputs& o) { o.color_attachments[0].final_state = resource_state::read; },
        [](pipeline_outputs& o) { o.color_attachments[0].reserved_b = 1; },
        [](pipeline_outputs& o) { o.color_attachments.push_back({}); },
        [](pipeline_outputs& o) { o.depth_attachment.format = resource_format::d32_sfloat; },
        [](pipeline_outputs& o) { o.no_bind = true; },
    };
    std::map<pipeline_outputs, int, key_order> keys;
    keys[base] = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        pipeline_outputs changed = base;
        changes[i](changed);
        EXPECT_NE(key_less(base, changed), key_less(changed, base)) << "change " << i;
        keys[changed] = static_cast<int>(i + 1);
    }
    EXPECT_EQ(keys.size(), changes.size() + 1);
    EXPECT_EQ(keys.at(base), 0);
    // Fewer attachments order first, whatever they hold.
    pipeline_outputs none;
    EXPECT_TRUE(key_less(none, base));
    EXPECT_FALSE(key_less(base, base));
}

TEST(key_order, graphics_pipelines_differ_by_any_field) {
    graphics_pipeline_state_desc base;
    base.vertex_buffers = {{12, {{"POSITION", resource_format::r32g32b32_sfloat, 0}}}};
    base.shaders = {1, no_handle, no_handle, no_handle, 2};
    std::vector<std::function<void(graphics_pipeline_state_desc&)>> changes = {
        [](auto& d) { d.topology = primitive_topology::line_list; },
        [](auto& d) { d.vertex_buffers[0].stride = 16; },
        [](auto& d) { d.vertex_buffers[0].attributes[0].semantic_name = "NORMAL"; },
        [](auto& d) { d.vertex_buffers[0].attributes[0].offset = 4; },
        [](auto& d) { d.vertex_buffers.push_back({}); },
        [](auto& d) { d.shaders[4] = 3; },
        [](auto& d) { d.rasterizer.cull_mode = rasterizer_cull_mode::none; },
        [](auto& d) { d.rasterizer.slope_scaled_depth_bias = 0.5f; },
        [](auto& d) { d.depth.write = true; },
        [](auto& d) { d.blend.targets[7].write_mask = 1; },
    };
    std::map<graphics_pipeline_state_desc, int, key_order> keys;
    keys[base] = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        graphics_pipeline_state_desc changed = base;
        changes[i](changed);
        EXPECT_NE(key_less(base, changed), key_less(changed, base)) << "change " << i;
        keys[changed] = static_cast<int>(i + 1);
    }
    EXPECT_EQ(keys.size(), changes.size() + 1);
    // Semantic names compare as text, not by where they are stored.
    graphics_pipeline_state_desc copy = base;
    const std::string position = "POSITION";
    copy.vertex_buffers[0].attributes[0].semantic_name = position.c_str();
    EXPECT_FALSE(key_less(base, copy));
    EXPECT_FALSE(key_less(copy, base));
}

}  // namespace
