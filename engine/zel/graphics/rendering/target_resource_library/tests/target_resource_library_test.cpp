#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/pipeline_state_desc.hpp"
#include "engine/zel/graphics/rendering/best_candidate_offset_texture.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/rendering/shadow_texture_collection.hpp"
#include "engine/zel/graphics/rendering/target_resource_library/target_resource_library.hpp"
#include "engine/zel/graphics/rendering/texture_debugger/texture_debugger.hpp"
#include "engine/zel/graphics/tools/tests/tool_fixture.hpp"
#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"

namespace zel::graphics::rendering {
namespace {

using namespace target_state;

ID3D12Resource* native_of(const native_resource& set, std::size_t node = 0) {
    return dx::native_ptr<ID3D12Resource>(set.afr_data(node));
}

std::optional<::platform::d3d12::descriptor_record> entry(const native_descriptor_table& table, std::int32_t index) {
    return dx::testing::descriptor_slot(table.cpu_handle(0, index));
}

// A device, the two offset textures and options of 1920 x 1080, the set
// made on demand with the scene's cascades or without.
class target_set_fixture {
public:
    explicit target_set_fixture(std::uint32_t nodes = 1, bool explicit_heaps = true) : f(nodes, explicit_heaps) {
        options.render_resolution = {1920, 1080};
        options.output_resolution = {1920, 1080};
        options.renderer_value_8 = 512;  // shadow maps: small edges keep the test light
        options.renderer_value_9 = 128;  // environment captures likewise
        random_offset = std::make_shared<texture>(
            *f.device, 1, texture_desc(DXGI_FORMAT_R8_UNORM, texture_desc::shader_resource, 4, 4, 0, 1, 1),
            non_pixel_shader_resource, resource_clear_value{}, -1, 0);
        best_candidate = std::make_unique<best_candidate_offset_texture>(*f.device);
    }
    std::unique_ptr<target_resource_library> make(bool cascades = true) {
        target_scene_settings scene;
        scene.directional_cascades = cascades;
        scene.cascade_size = 1024;
        scene.density_map_count = 2;
        return std::make_unique<target_resource_library>(*f.device, options, scene, random_offset, *best_candidate);
    }

    dx::testing::device_fixture f;
    rendering_options options;
    std::shared_ptr<texture> random_offset;
    std::unique_ptr<best_candidate_offset_texture> best_candidate;
};

TEST(TargetSizes, FollowTheRenderAndOutputSizes) {
    const target_sizes full_hd = compute_target_sizes({1920, 1080}, {1920, 1080});
    EXPECT_EQ(full_hd.fft, (target_size{256, 256}));
    EXPECT_EQ(full_hd.output_quarter, (target_size{480, 270}));
    EXPECT_TRUE(full_hd.needs_eighth_resolution);
    EXPECT_EQ(full_hd.output_eighth, (target_size{240, 135}));
    const target_sizes xga = compute_target_sizes({1024, 768}, {1024, 768});
    EXPECT_EQ(xga.fft, (target_size{256, 256}));
    EXPECT_EQ(xga.output_quarter, (target_size{256, 192}));
    EXPECT_FALSE(xga.needs_eighth_resolution);
    // Odd sizes round the half and the quarter up; R/4 truncates.
    const target_sizes odd = compute_target_sizes({1281, 721}, {1281, 721});
    EXPECT_EQ(odd.half, (target_size{641, 361}));
    EXPECT_EQ(odd.quarter, (target_size{321, 181}));
    EXPECT_EQ(odd.render_quarter, (target_size{320, 180}));
    EXPECT_EQ(odd.dof_work, (target_size{1281, 721 + 360}));
    // F stays within 256 and 1024 per axis.
    EXPECT_EQ(compute_target_sizes({64, 64}, {64, 64}).fft, (target_size{256, 256}));
    EXPECT_EQ(compute_target_sizes({64, 64}, {4104, 2056}).fft, (target_size{1024, 512}));
    EXPECT_EQ(compute_target_sizes({64, 64}, {16000, 16000}).fft, (target_size{1024, 1024}));
}

// The whole set at 1920 x 1080, made once for the checks that only read it.
class TargetSet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture = new target_set_fixture();
        ::platform::d3d12::reset_invalid_views();
        library = fixture->make().release();
        invalid_views = new std::vector<std::string>(::platform::d3d12::invalid_views());
    }
    static void TearDownTestSuite() {
        delete library;
        delete fixture;
        delete invalid_views;
    }
    static const texture& t(target id, std::int32_t i = 0) {
        const texture* made = library->texture_of(id, i);
        EXPECT_NE(made, nullptr) << row_of(id).name;
        return *made;
    }

    static target_set_fixture* fixture;
    static target_resource_library* library;
    static std::vector<std::string>* invalid_views;
};
target_set_fixture* TargetSet::fixture = nullptr;
target_resource_library* TargetSet::library = nullptr;
std::vector<std::string>* TargetSet::invalid_views = nullptr;

TEST_F(TargetSet, EveryRowIsMadeAsTabled) {
    EXPECT_EQ(library->render_size, (target_size{1920, 1080}));
    EXPECT_EQ(library->fft_size, (target_size{256, 256}));
    EXPECT_TRUE(library->needs_eighth_resolution);
    EXPECT_EQ(library->half_viewport.width, 960.0f);
    EXPECT_EQ(library->quarter_viewport.height, 270.0f);
    for (const target_row& row : target_table()) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(library->made(row.id));
        if (row.kind == target_kind::buffer) {
            EXPECT_EQ(::platform::d3d12::tracked_state(native_of(library->buffer_of(row.id)->native())), row.state);
            continue;
        }
        if (row.kind == target_kind::chain) {
            const texture_chain& chain = *library->chain_of(row.id);
            EXPECT_EQ(chain.texture_at(0, 0).description().format, row.format);
            EXPECT_EQ(::platform::d3d12::tracked_state(native_of(chain.texture_at(0, 0).native())), row.state);
            EXPECT_EQ(::platform::d3d12::tracked_state(native_of(chain.texture_at(1, 0).native())), row.read_state);
            continue;
        }
        const texture& made = t(row.id);
        EXPECT_EQ(made.description().format, row.format);
        EXPECT_EQ(made.description().usage_flags, row.usage);
        EXPECT_EQ(::platform::d3d12::tracked_state(native_of(made.native())), row.state);
        if (row.clear_format != DXGI_FORMAT_UNKNOWN) {
            const auto clear = ::platform::d3d12::optimized_clear_value(native_of(made.native()));
            ASSERT_TRUE(clear.has_value());
            EXPECT_EQ(clear->Format, row.clear_format);
        }
    }
    EXPECT_EQ(t(target::eighth_illumination).description().width, 240);
    EXPECT_EQ(t(target::eighth_illumination).description().height, 135);
    EXPECT_EQ(t(target::gi_volume_illumination_texture).description().width, 480);
    EXPECT_EQ(t(target::hiz_depth).description().mip_levels, 8);
    EXPECT_EQ(t(target::directional_light_shadow_cascades).description().array_size, 3);
    EXPECT_EQ(library->chain_of(target::rt_shadows_density_map)->texture_at(0, 0).description().array_size, 2);
    EXPECT_EQ(library->chain_of(target::photon_mapping_filter_temporal_irradiance_chain, 1)->count(), 1);
    EXPECT_EQ(library->buffer_of(target::abuffer_buffer_a)->size(), 240 * 135 * 358);
    EXPECT_EQ(library->buffer_of(target::dof_bokeh_buffer)->size(), (120 * 68 + 2) * 4096);
    EXPECT_EQ(library->buffer_of(target::visibility_function_buffer)->size(), 1920 * 1080 * 32);
}

TEST_F(TargetSet, HeapLanesOverlapWhereThePassesRelyOnIt) {
    EXPECT_EQ(t(target::unshadowed_illumination_texture).heap_offset(), t(target::volume_illumination_texture).heap_offset());
    EXPECT_EQ(t(target::shadowed_illumination_texture).heap_offset(),
              t(target::gi_volume_illumination_texture).heap_offset());
    EXPECT_EQ(t(target::unshadowed_volume_illumination).heap_offset(), t(target::ssr_texture).heap_offset());
    EXPECT_GT(t(target::volume_illumination_texture).heap_offset(), 0u);
    for (target id : {target::bloom_work_chain_R, target::dof_work_chain})
        EXPECT_EQ(library->chain_of(id)->texture_at(0, 0).heap_offset(), 0u) << row_of(id).name;
    EXPECT_EQ(t(target::camera_post_effects).heap_offset(), 0u);
    EXPECT_EQ(t(target::tone_map_intermediate_target).heap_offset(), 0u);
    EXPECT_EQ(t(target::gbuffer_albedo).heap_offset(), 0u);
    // The heap is as long as its longest lane, lane 1 here.
    const texture_chain& ssr = *library->chain_of(target::ssr_work_chain);
    const texture& last = ssr.texture_at(1, 2);
    EXPECT_EQ(library->heap(0)->description().size, last.heap_offset() + last.allocation_size());
}

TEST_F(TargetSet, EveryViewIsValidAndNamesLandOnTheResources) {
    EXPECT_EQ(*invalid_views, std::vector<std::string>{});
    EXPECT_EQ(::platform::d3d12::object_name(native_of(t(target::illumination_texture).native())), "illumination_afr0");
    EXPECT_EQ(::platform::d3d12::object_name(native_of(t(target::gi_volume_illumination_texture).native())),
              "global_volume_illumination_afr0");
    EXPECT_EQ(::platform::d3d12::object_name(native_of(t(target::gbuffer_depth).native())), "gbuffer_depth_afr0");
    EXPECT_EQ(::platform::d3d12::object_name(native_of(t(target::oit_buffer_composition_texture).native())),
              "oit_buffer_composition_texture_afr0");
    EXPECT_EQ(::platform::d3d12::object_name(native_of(t(target::directional_light_shadow_cascades).native())),
              "directional_light_shadow_cascades_afr0");
    EXPECT_EQ(::platform::d3d12::object_name(native_of(t(target::lens_reflections_kernel_textures, 5).native())),
              "lens_reflections_kernel_textures_5_afr0");
}

TEST_F(TargetSet, ViewsHoldTheirEntriesInRegisterOrder) {
    const resource_table* inputs = library->srv_table("illumination_inputs_srv_table");
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(inputs->count(), 23);
    const auto cascades = entry(inputs->native(), 9);
    ASSERT_TRUE(cascades.has_value());
    EXPECT_EQ(cascades->resource, native_of(t(target::directional_light_shadow_cascades).native()));
    EXPECT_EQ(cascades->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(cascades->srv.Format, DXGI_FORMAT_R16_UNORM);
    EXPECT_EQ(entry(inputs->native(), 22)->resource, native_of(t(target::in_scattering_texture).native()));
    EXPECT_EQ(entry(inputs->native(), 1)->resource, native_of(fixture->best_candidate->resource()));
    EXPECT_EQ(entry(inputs->native(), 13)->srv.Format, DXGI_FORMAT_R8_UINT);

    const framebuffer* half = library->framebuffer("oit_half_framebuffer");
    ASSERT_NE(half, nullptr);
    for (std::int32_t i = 0; i < 2; ++i) {
        const auto rtv = dx::testing::descriptor_slot(half->native().render_targets.cpu_handle(0, i));
        ASSERT_TRUE(rtv.has_value());
        EXPECT_EQ(rtv->rtv.Texture2D.MipSlice, 1u);
    }
    const auto full = dx::testing::descriptor_slot(library->framebuffer("oit_framebuffer")->native().render_targets.cpu_handle(0, 1));
    EXPECT_EQ(full->rtv.Texture2D.MipSlice, 0u);
    EXPECT_EQ(library->uav_table_count("hiz_depth_mip_uav_tables"), 7u);
    EXPECT_EQ(library->framebuffer_count("gbuffer_framebuffers"), 4u);
    EXPECT_EQ(library->srv_table_count("resolved_illumination_srv_table"), 2u);
    const unordered_target_table* dof = library->uav_table("dof_result_uav_table");
    EXPECT_EQ(dof->count(), 6);
    EXPECT_EQ(library->srv_table("1p8_illumination_srv_table")->count(), 1);

    graphics_pipeline_state_desc desc;
    library->set_gbuffer_target_formats(desc);
    EXPECT_EQ(desc.render_target_count, 4);
    EXPECT_EQ(desc.render_target_formats[0], DXGI_FORMAT_R16G16B16A16_FLOAT);
    EXPECT_EQ(desc.render_target_formats[1], DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);
    EXPECT_EQ(desc.render_target_formats[2], DXGI_FORMAT_R11G11B10_FLOAT);
    EXPECT_EQ(desc.render_target_formats[3], DXGI_FORMAT_R32G32_FLOAT);
    EXPECT_EQ(desc.depth_stencil_format, DXGI_FORMAT_D32_FLOAT);
}

class TargetSetCommands : public TargetSet {
protected:
    void SetUp() override {
        ::platform::d3d12::reset_barrier_mismatches();
        list = fixture->f.device->create_command_list(command_list_type::direct, false, nullptr, "targets");
        list->close();
    }
    std::vector<std::string> run(const std::function<void(command_list&)>& work) {
        list->reset(nullptr, -1);
        work(*list);
        list->close();
        command_list* lists[] = {list.get()};
        fixture->f.device->main_command_queue().execute(1, lists);
        ::platform::d3d12::run_all_queued_work();
        std::vector<std::string> out;
        for (const auto& m : ::platform::d3d12::barrier_mismatches()) out.push_back(::platform::d3d12::describe(m));
        ::platform::d3d12::reset_barrier_mismatches();
        return out;
    }
    std::unique_ptr<command_list> list;
};

TEST_F(TargetSetCommands, EveryBarrierOperationRoundTrips) {
    const target_resource_library& l = *library;
    const std::vector<std::pair<const char*, std::function<void(command_list&)>>> operations = {
        {"illumination", [&](command_list& c) { l.begin_illumination_writes(c); l.end_illumination_writes(c); }},
        {"assao mip", [&](command_list& c) { for (int m = 0; m < 4; ++m) { l.begin_assao_depth_mip(c, m); l.end_assao_depth_mip(c, m); } }},
        {"assao mip of", [&](command_list& c) { l.begin_assao_depth_mip_of(c, 2, 3); l.end_assao_depth_mip_of(c, 2, 3); }},
        {"hiz mip", [&](command_list& c) { l.begin_hiz_mip(c, 3); l.end_hiz_mip(c, 3); }},
        {"dof result", [&](command_list& c) { l.begin_dof_result_target(c); l.end_dof_result_target(c); }},
        {"bloom result", [&](command_list& c) { l.begin_bloom_result_target(c); l.end_bloom_result_target(c); }},
        {"photon targets", [&](command_list& c) { l.begin_photon_targets(c); l.clear_photon_targets(c); l.end_photon_targets(c); }},
        {"photon debug", [&](command_list& c) { l.begin_photon_debug_writes(c); l.end_photon_debug_writes(c); }},
        {"abuffer reflect", [&](command_list& c) { l.begin_abuffer_reflect_writes(c); l.end_abuffer_reflect_writes(c); }},
        {"reflect mask", [&](command_list& c) { l.rt_reflect_mask_barrier(c); }},
        {"taa history", [&](command_list& c) { l.copy_taa_history(c); }},
        {"reflection history", [&](command_list& c) { l.copy_reflection_history(c); }},
    };
    for (const auto& [name, operation] : operations) EXPECT_EQ(run(operation), std::vector<std::string>{}) << name;
}

TEST_F(TargetSetCommands, ClearingTheTransparencyBuffersLeavesTheirClearColours) {
    const texture& transmittance = t(target::oit_buffer_transmittance_texture);
    const texture& composition = t(target::oit_buffer_composition_texture);
    std::byte* a = ::platform::d3d12::resource_bytes(native_of(transmittance.native()));
    std::byte* b = ::platform::d3d12::resource_bytes(native_of(composition.native()));
    std::memset(a, 0x55, 64);
    std::memset(b, 0x55, 64);
    {
        ::platform::d3d12::scoped_call_trace trace;
        run([&](command_list& c) { library->clear_oit_buffers(c, 0); });
        for (const auto& line : ::platform::d3d12::call_trace())
            EXPECT_EQ(line.find("invalid"), std::string::npos) << line;
    }
    std::uint16_t texel[4];
    std::memcpy(texel, a, sizeof texel);
    EXPECT_EQ(texel[0], 0u);
    EXPECT_EQ(texel[3], 0u);
    std::uint16_t half;
    std::memcpy(&half, b, sizeof half);
    EXPECT_EQ(half, 0x3C00u);
    std::memcpy(&half, b + 2 * 1919, sizeof half);
    EXPECT_EQ(half, 0x3C00u);
}

TEST_F(TargetSetCommands, ComputeListsTakeTheIlluminationFromCommon) {
    auto compute = fixture->f.device->create_command_list(command_list_type::compute, false, nullptr, "compute");
    ::platform::d3d12::scoped_call_trace trace;
    library->begin_illumination_writes(*compute);
    library->end_illumination_writes(*compute);
    compute->close();
    std::vector<std::string> barriers;
    for (const auto& line : ::platform::d3d12::call_trace())
        if (line.find("ResourceBarrier(") != std::string::npos) barriers.push_back(line);
    ASSERT_EQ(barriers.size(), 2u);
    EXPECT_NE(barriers[0].find(" 0->8"), std::string::npos) << barriers[0];
    EXPECT_NE(barriers[1].find(" 8->0"), std::string::npos) << barriers[1];
}

// Each set takes most of a device's depth views (the capture faces), and
// released views come back only frames later: one device per set.
TEST(TargetSetVariants, WithoutCascadesTheTransparencyPairMovesDown) {
    target_set_fixture with_cascades;
    auto with = with_cascades.make(true);
    const std::uint64_t with_offset = with->texture_of(target::oit_buffer_transmittance_texture)->heap_offset();
    const std::uint64_t cascade_size = with->texture_of(target::directional_light_shadow_cascades)->allocation_size();
    EXPECT_EQ(cascade_size, with_cascades.f.device->texture_allocation_size(
                                with->texture_of(target::directional_light_shadow_cascades)->description()));
    target_set_fixture f;
    ::platform::d3d12::reset_invalid_views();
    auto without = f.make(false);
    EXPECT_EQ(without->texture_of(target::directional_light_shadow_cascades), nullptr);
    EXPECT_EQ(without->directional_shadow_texture(), nullptr);
    EXPECT_EQ(without->texture_of(target::oit_buffer_transmittance_texture)->heap_offset(), with_offset - cascade_size);
    EXPECT_EQ(::platform::d3d12::invalid_views(), std::vector<std::string>{});
    const resource_table& inputs = *without->srv_table("illumination_inputs_srv_table");
    EXPECT_EQ(inputs.count(), 23);
    const auto null_entry = entry(inputs.native(), 9);
    ASSERT_TRUE(null_entry.has_value());
    EXPECT_EQ(null_entry->resource, nullptr);
    EXPECT_EQ(null_entry->srv.Format, DXGI_FORMAT_R16_FLOAT);
    EXPECT_EQ(null_entry->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(entry(inputs.native(), 10)->resource,
              native_of(without->shadow_map_collection()->texture_array(0)->native()));
}

TEST(TargetSetVariants, SmallOutputsAndNoReflectionSamples) {
    target_set_fixture f;
    f.options.render_resolution = {1024, 768};
    f.options.output_resolution = {1024, 768};
    f.options.max_reflection_sample_count = 0;
    auto library = f.make(false);
    EXPECT_FALSE(library->needs_eighth_resolution);
    EXPECT_FALSE(library->made(target::eighth_illumination));
    EXPECT_EQ(library->srv_table("1p8_illumination_srv_table"), nullptr);
    EXPECT_EQ(library->framebuffer("1p8_illumination_framebuffer"), nullptr);
    EXPECT_EQ(library->texture_of(target::reflect_ray_length)->description().array_size, 1);
    EXPECT_EQ(library->texture_of(target::reflect_attributes)->description().array_size, 1);
}

TEST(TargetSetVariants, DebugNamesLandOnEveryNode) {
    target_set_fixture f(2);
    auto library = f.make(false);
    for (std::size_t node = 0; node < 2; ++node) {
        const std::string suffix = "_afr" + std::to_string(node);
        EXPECT_EQ(::platform::d3d12::object_name(native_of(library->texture_of(target::ssao)->native(), node)), "ssao" + suffix);
        EXPECT_EQ(::platform::d3d12::object_name(native_of(library->texture_of(target::gbuffer_albedo)->native(), node)),
                  "gbuffer_albedo" + suffix);
        EXPECT_EQ(::platform::d3d12::object_name(native_of(library->texture_of(target::bloom_filter_b)->native(), node)),
                  "bloom_filter_b" + suffix);
    }
}

TEST(TargetSetVariants, HistoryTargetsAreVisibleToEveryNode) {
    target_set_fixture f(2);
    auto library = f.make(false);
    for (const target_row& row : target_table()) {
        if (row.placement != placement_kind::committed_all_nodes || !library->made(row.id)) continue;
        SCOPED_TRACE(row.name);
        std::vector<const texture*> made;
        if (row.kind == target_kind::chain) {
            const texture_chain& chain = *library->chain_of(row.id);
            for (std::int32_t slot = 0; slot < 2; ++slot)
                for (std::int32_t i = 0; i < chain.count(); ++i) made.push_back(&chain.texture_at(slot, i));
        } else {
            made.push_back(library->texture_of(row.id));
        }
        ASSERT_FALSE(made.empty());
        for (const texture* t : made)
            for (std::size_t node = 0; node < 2; ++node)
                EXPECT_EQ(::platform::d3d12::visible_node_mask(native_of(t->native(), node)), 3u);
    }
    // Other committed targets are seen by their own node only.
    EXPECT_EQ(::platform::d3d12::visible_node_mask(native_of(library->texture_of(target::ssao)->native(), 1)), 2u);
}

TEST(TargetSetVariants, WithoutExplicitHeapsEveryTargetIsCommittedAlike) {
    target_set_fixture f(1, false);
    ::platform::d3d12::reset_invalid_views();
    auto library = f.make(true);
    EXPECT_EQ(::platform::d3d12::invalid_views(), std::vector<std::string>{});
    for (const target_row& row : target_table()) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(library->made(row.id));
        if (row.kind != target_kind::texture) continue;
        const texture& made = *library->texture_of(row.id);
        EXPECT_EQ(made.description().format, row.format);
        EXPECT_EQ(::platform::d3d12::tracked_state(native_of(made.native())), row.state);
        EXPECT_EQ(::platform::d3d12::optimized_clear_value(native_of(made.native())).has_value(),
                  row.clear_format != DXGI_FORMAT_UNKNOWN);
    }
    // Nothing shares memory any more.
    EXPECT_NE(::platform::d3d12::resource_bytes(native_of(library->texture_of(target::unshadowed_illumination_texture)->native())),
              ::platform::d3d12::resource_bytes(native_of(library->texture_of(target::volume_illumination_texture)->native())));
}

TEST(TargetSetVariants, TheFluidTargetsComeWithTheFluidFeature) {
    target_set_fixture f;
    f.options.render_resolution = {1281, 721};
    EXPECT_EQ(f.make(false)->fluid_region_targets(), nullptr);
    target_set_fixture with_fluids;
    with_fluids.options.render_resolution = {1281, 721};
    with_fluids.options.set_switch(feature_switch::fluids, true);
    ::platform::d3d12::reset_invalid_views();
    ::platform::d3d12::reset_barrier_mismatches();
    auto library = with_fluids.make(false);
    fluid_region_target_set* fluids = library->fluid_region_targets();
    ASSERT_NE(fluids, nullptr);
    EXPECT_EQ(::platform::d3d12::invalid_views(), std::vector<std::string>{});
    EXPECT_EQ(fluids->target(0).description().width, 641);
    EXPECT_EQ(fluids->target(2).description().width, 1282);
    EXPECT_EQ(fluids->target(2).description().height, 722);
    EXPECT_EQ(fluids->target(1).description().format, DXGI_FORMAT_R10G10B10A2_UNORM);
    EXPECT_EQ(::platform::d3d12::tracked_state(native_of(fluids->target(3).native())), target_state::render_target);
    const auto far = ::platform::d3d12::optimized_clear_value(native_of(fluids->target(4).native()));
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(far->Color[0], 10000000.0f);
    EXPECT_EQ(fluids->transparent_depth_chain().texture_at(0, 0).description().width, 641);
    EXPECT_NE(fluids->target_framebuffer(0).native().depth_stencil.count, 0);
    EXPECT_EQ(fluids->target_framebuffer(1).native().depth_stencil.count, 0);
    auto list = with_fluids.f.device->create_command_list(command_list_type::direct, false, nullptr, "fluids");
    fluids->to_render_targets(*list);
    fluids->to_shader_resources(*list);
    list->close();
    command_list* lists[] = {list.get()};
    with_fluids.f.device->main_command_queue().execute(1, lists);
    ::platform::d3d12::run_all_queued_work();
    EXPECT_EQ(::platform::d3d12::barrier_mismatch_count(), 0u);
}

TEST(TargetSetDebugger, RegistersTheFixedSlots) {
    for (bool cascades : {true, false}) {
    SCOPED_TRACE(cascades);
    tools::testing::tool_device d;
    d.options.render_resolution = {640, 360};
    d.options.output_resolution = {640, 360};
    d.options.renderer_value_8 = 256;
    d.options.renderer_value_9 = 64;
    auto random_offset = std::make_shared<texture>(
        *d.device, 1, texture_desc(DXGI_FORMAT_R8_UNORM, texture_desc::shader_resource, 4, 4, 0, 1, 1),
        non_pixel_shader_resource, resource_clear_value{}, -1, 0);
    best_candidate_offset_texture best(*d.device);
    tools::texture_rectangle_tool tool(*d.device, d.symbols, d.options);
    {
        target_scene_settings scene{cascades, 256, 1};
        target_resource_library library(*d.device, d.options, scene, random_offset, best);
        texture_debugger debugger(*d.device, &library, 5, d.options, tool);
        library.register_debug_textures(debugger);
        EXPECT_EQ(debugger.slot_at(12).texture, library.texture_of(target::gbuffer_depth));
        EXPECT_EQ(debugger.slot_at(12).state, depth_read | shader_resource);
        EXPECT_EQ(debugger.slot_at(9).state, target_state::render_target);
        EXPECT_EQ(debugger.slot_at(7).texture, library.texture_of(target::gbuffer_albedo));
        EXPECT_EQ(debugger.slot_at(63).texture, library.texture_of(target::in_scattering_texture));
        EXPECT_EQ(debugger.slot_at(33).texture, library.shadow_map_collection()->texture_array(0).get());
        for (std::int32_t slot : {34, 35, 36})
            EXPECT_EQ(debugger.slot_at(slot).texture != nullptr, cascades) << slot;
        EXPECT_EQ(debugger.slot_at(25).texture, nullptr);  // 640 x 360 needs no eighth size
    }
    }
}

}  // namespace
}  // namespace zel::graphics::rendering
