#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32.hpp"
#include "sdk/vq_gfx_project/vq_gfx/debugger_log.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_description.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"

namespace {

using vq_gfx::resource_state;

TEST(resource_state, text_joins_stage_then_access_labels) {
    struct state_case {
        resource_state state;
        const char* text;
    };
    const state_case cases[] = {
        {resource_state::common, " + COMMON"},
        {resource_state::vertex_shader | resource_state::pixel_shader | resource_state::read |
             resource_state::shader_read,
         "VS_PS + R_SR"},
        {resource_state::none, " + "},
        {resource_state::transfer, "TRANSF + "},
        {static_cast<resource_state>(0x3FFFFull | (0x1FFFFull << 32)),
         "IC_VI_VS_HS_DS_GS_TS_MS_D_PS_CO_CS_RTS_AS_SRATE_TRANSF_HOST_PRESENT + "
         "DISCARD_R_W_IND_VB_CB_IATT_ASR_ASW_DR_DW_SR_SW_FILL_COMMON_RER_REW"},
        // Bits the set does not name print nothing.
        {static_cast<resource_state>((1ull << 20) | (1ull << 60)) | resource_state::present, "PRESENT + "},
    };
    for (const auto& [state, text] : cases) EXPECT_EQ(vq_gfx::resource_state_text(state), text);
    EXPECT_EQ(static_cast<std::uint64_t>(resource_state::common), 0x400000000000ull);
    EXPECT_TRUE(vq_gfx::has_all(resource_state::read | resource_state::write, resource_state::read));
    EXPECT_FALSE(vq_gfx::has_all(resource_state::read, resource_state::read | resource_state::write));
}

TEST(usage_text, every_set_flag_in_order_each_followed_by_a_bar) {
    struct usage_case {
        bool texture;
        std::uint32_t usage;
        const char* text;
    };
    const usage_case cases[] = {
        {true, 0, ""},
        {true, 5, "copy_source | shader_resource | "},
        {true, 1024 | (1u << 24) | 512, "transient_attachment | shading_rate_source | fillable | "},
        {false, 0, ""},
        {false, 1, "copy_source | copy | "},
        {false, 3, "copy_source | copy_destination | copy | "},
        {false, 8, "vertex | input_assembly | "},
        {false, 0x14, "index | indirect_args | input_assembly | "},
        {false, 0x200, ""},  // a bit without a name
        {false, 0x8020, "constant_buffer | acceleration_structure_build_input_read | "},
    };
    for (const auto& [texture, usage, text] : cases) {
        SCOPED_TRACE(usage);
        EXPECT_EQ(texture ? vq_gfx::texture_usage_text(usage) : vq_gfx::buffer_usage_text(usage), text);
    }
}

TEST(resource_description, buffers_and_textures_describe_themselves_in_lines) {
    EXPECT_EQ(vq_gfx::describe_buffer({256, vq_gfx::buffer_usage::constant_buffer}),
              "Size: 256\nUsage flags: constant_buffer | ");

    vq_gfx::texture_desc desc(vq_gfx::resource_format::r16g16b16a16_sfloat,
                              vq_gfx::texture_usage::shader_resource | vq_gfx::texture_usage::color_target, 1920, 1080);
    desc.mip_levels = 11;
    EXPECT_EQ(vq_gfx::describe_texture(desc),
              "Resolution: 1920x1080x1\nFormat: r16g16b16a16_sfloat\nMips: 11\nLayers: 1\n"
              "Usage flags: shader_resource | color_target | ");
}

TEST(texture_desc, two_dimensional_constructor_sets_single_counts_and_clear_depth_one) {
    const vq_gfx::texture_desc desc(vq_gfx::resource_format::d32_sfloat, vq_gfx::texture_usage::depth_stencil_target,
                                    64, 32);
    EXPECT_EQ(desc.dimension, vq_gfx::texture_dimension::texture_2d);
    EXPECT_EQ(desc.format, vq_gfx::resource_format::d32_sfloat);
    EXPECT_EQ(desc.width, 64u);
    EXPECT_EQ(desc.height, 32u);
    EXPECT_EQ(desc.depth, 1u);
    EXPECT_EQ(desc.mip_levels, 1u);
    EXPECT_EQ(desc.array_layers, 1u);
    EXPECT_EQ(desc.sample_count, 1u);
    EXPECT_EQ(desc.usage, vq_gfx::texture_usage::depth_stencil_target);
    EXPECT_EQ(desc.feedback_region_width + desc.feedback_region_height + desc.feedback_region_depth, 0u);
    EXPECT_EQ(desc.data_layout, vq_gfx::texture_data_layout::driver_choice);
    EXPECT_EQ(desc.reserved, 0u);
    EXPECT_EQ(desc.clear_color, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(desc.clear_depth, 1.0f);
    EXPECT_EQ(desc.clear_stencil, 0);
    // The record's layout is shared with files and other trees.
    static_assert(sizeof(vq_gfx::texture_desc) == 80);
    static_assert(sizeof(vq_gfx::buffer_desc) == 16);
}

TEST(debugger_log, writes_one_tagged_line_whatever_the_level) {
    platform::win32::clear_debug_output();
    vq_gfx::log_to_debugger(vq_std::log_level::error, "device lost");
    vq_gfx::log_to_debugger(vq_std::log_level::debug, "");
    EXPECT_EQ(platform::win32::debug_output(), "<vq_gfx> device lost\n<vq_gfx> \n");
    platform::win32::clear_debug_output();
}

}  // namespace
