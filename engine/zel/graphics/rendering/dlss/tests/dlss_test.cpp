// The upscaling service on the Direct3D 12 back end over the stand-in, with
// the upscaler runtime described as present or absent: set-up, the render
// size it chooses, the jitter, per-node features and what a frame records.
#include "engine/zel/graphics/rendering/dlss/dlss.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/descriptor_heap.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/texture_desc.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"
#include "platform/ngx/ngx.hpp"

namespace zel::graphics::rendering {
namespace {

platform::ngx::runtime_description present_runtime() {
    platform::ngx::runtime_description d;
    d.present = true;
    d.scratch_size = 65536;
    d.optimal = platform::ngx::optimal_settings{NVSDK_NGX_Result_Success, 1280, 720, false, 0.5f};
    return d;
}

// A device of `nodes` GPU nodes in the globals, the upscaler runtime as
// described, and the targets of each node: a 2 × 2 colour, depth and motion
// target and a 4 × 4 output.
class dlss_machine {
public:
    dlss_machine(std::uint32_t nodes, platform::ngx::runtime_description runtime)
        : machine_(dx::testing::machine_with_nodes(nodes)),
          adapters_(dx::testing::enumerate_adapters()),
          runtime_(std::move(runtime)) {
        dx::dx_device_creation_parameters p;
        p.adapter = adapters_.adapters.front().get();
        p.max_gpu_count = 4;
        device = std::make_unique<dx::dx_device>(services, p);
        services.add<graphics::device>(device.get());
        options.render_resolution = {1920, 1080};
        options.taa_sample_count = 8;
        options.jitter_scale = 1.0f;
    }
    ~dlss_machine() {
        service.reset();
        textures_.clear();
        list.reset();
        device.reset();
    }

    texture* make_texture(DXGI_FORMAT format, std::int32_t size, std::uint32_t usage) {
        textures_.push_back(std::make_unique<texture>(*device, 1, texture_desc(format, usage, size, size, 0, 1, 1),
                                                      D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, -1,
                                                      device->afr().all_nodes_mask()));
        return textures_.back().get();
    }

    dlss_render_targets make_targets() {
        dlss_render_targets t;
        for (std::int32_t n = 0; n < device->afr().node_count; ++n) {
            const auto i = static_cast<std::size_t>(n);
            t.colour[i] = make_texture(DXGI_FORMAT_R8G8B8A8_UNORM, 2, texture_desc::shader_resource);
            t.depth[i] = make_texture(DXGI_FORMAT_R32_FLOAT, 2, texture_desc::shader_resource);
            t.motion_vectors[i] = make_texture(DXGI_FORMAT_R32G32_FLOAT, 2, texture_desc::shader_resource);
            t.output[i] = make_texture(DXGI_FORMAT_R8G8B8A8_UNORM, 4, texture_desc::unordered_access);
        }
        return t;
    }

    void create_service() {
        service = std::make_unique<dlss>(services);
        list = device->create_command_list(command_list_type::direct, false, nullptr, "dlss");
        list->close();
    }

    // Records one frame's upscale on `node` and returns the traced calls.
    std::vector<std::string> frame(std::int32_t node, const view* v, std::uint64_t index,
                                   const dlss_render_targets& targets) {
        list->reset(nullptr, node);
        std::vector<std::string> calls;
        {
            platform::d3d12::scoped_call_trace trace;
            service->evaluate(dlss_task_context{*list, node, device->afr()}, v, options, targets, index);
            calls = platform::d3d12::call_trace();
        }
        list->close();
        return calls;
    }

    void run() {
        command_list* lists[] = {list.get()};
        device->main_command_queue().execute(1, lists);
        platform::d3d12::run_all_queued_work();
    }

    zel::globals services;
    rendering_options options;
    std::unique_ptr<dx::dx_device> device;
    std::unique_ptr<dlss> service;
    std::unique_ptr<command_list> list;

private:
    platform::scoped_machine machine_;
    dx::testing::machine_adapters adapters_;
    platform::ngx::scoped_runtime runtime_;
    platform::scoped_faults faults_;
    std::vector<std::unique_ptr<texture>> textures_;
};

bool contains(const std::vector<std::string>& calls, const std::string& text) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(text) != std::string::npos; });
}

std::vector<std::string> starting(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

std::string evaluation_value(const std::vector<std::string>& evaluation, const std::string& name) {
    for (const auto& entry : evaluation)
        if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
    return "<unset>";
}

class view_stub {};  // only its address tells views apart

TEST(DlssJitter, FollowsTheHaltonSequence) {
    struct jitter_case {
        std::uint64_t frame;
        float x, y;
    };
    const float scale = 2.0f;
    for (const auto& c : {jitter_case{0, 0.5f, -0.5f}, jitter_case{1, 0.0f, -1.0f / 6.0f},
                          jitter_case{2, 0.25f, 1.0f / 6.0f}, jitter_case{8, 0.5f, -0.5f}}) {
        SCOPED_TRACE(c.frame);
        const auto j = dlss_jitter(c.frame, 8, scale);
        EXPECT_NEAR(j[0], c.x * scale, 1e-6f);
        EXPECT_NEAR(j[1], c.y * scale, 1e-6f);
    }
    // A phase count of 0 does not divide: every frame is phase 0.
    const auto j = dlss_jitter(5, 0, 1.0f);
    EXPECT_FLOAT_EQ(j[0], 0.5f);
    EXPECT_FLOAT_EQ(j[1], -0.5f);
}

TEST(Dlss, AbsentRuntimeLeavesTheServiceUnavailableAndRecordsNothing) {
    dlss_machine m(1, {});
    std::vector<std::string> calls;
    {
        platform::d3d12::scoped_call_trace trace;
        m.create_service();
        calls = platform::d3d12::call_trace();
    }
    EXPECT_FALSE(m.service->available());
    EXPECT_TRUE(contains(calls, "NVSDK_NGX_D3D12_Init(0, ./, 0x"));
    EXPECT_TRUE(contains(calls, ", 0x13)"));
    EXPECT_FALSE(contains(calls, "GetParameters"));

    m.service->apply_optimal_settings(m.options);
    EXPECT_EQ(m.options.render_resolution.width, 1920);
    EXPECT_EQ(m.options.output_resolution.width, 1920);

    // Evaluating a service whose set-up failed reads no empty slot.
    const view_stub v;
    const auto targets = m.make_targets();
    const auto frame = m.frame(0, reinterpret_cast<const view*>(&v), 0, targets);
    EXPECT_TRUE(starting(frame, "ID3D12GraphicsCommandList::ResourceBarrier").empty());
    EXPECT_FALSE(contains(frame, "NVSDK_NGX"));
    EXPECT_EQ(platform::ngx::live_features(), 0u);
}

TEST(Dlss, PresentRuntimeChoosesTheRenderSize) {
    dlss_machine m(1, present_runtime());
    m.create_service();
    ASSERT_TRUE(m.service->available());
    EXPECT_EQ(m.service->node_count(), 1);
    EXPECT_NE(m.service->scratch_buffer(0), nullptr);
    EXPECT_EQ(platform::ngx::parameter_ui("Hint.UseFireflySwatter"), 1u);
    EXPECT_EQ(platform::ngx::parameter_ui("Hint.UseFolding"), 1u);

    m.options.dlss_mode = 3;
    m.service->apply_optimal_settings(m.options);
    EXPECT_EQ(m.options.output_resolution.width, 1920);
    EXPECT_EQ(m.options.output_resolution.height, 1080);
    EXPECT_EQ(m.options.render_resolution.width, 1280);
    EXPECT_EQ(m.options.render_resolution.height, 720);
    EXPECT_EQ(platform::ngx::parameter_ui("Width"), 1920u);
    EXPECT_EQ(platform::ngx::parameter_i("PerfQualityValue"), 3);
    EXPECT_EQ(platform::ngx::parameter_i("RTXValue"), 0);
    EXPECT_FLOAT_EQ(m.options.dlss_sharpness, 0.5f);
}

TEST(Dlss, SharpnessIsClampedOnlyOnPlainSuccess) {
    struct sharpness_case {
        NVSDK_NGX_Result result;
        float from_runtime;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& c : {sharpness_case{1, 1.7f, 1.0f}, sharpness_case{1, -0.2f, 0.01f},
                          sharpness_case{1, nan, 0.01f}, sharpness_case{1, 0.3f, 0.3f},
                          sharpness_case{2, 1.7f, 1.7f}}) {
        SCOPED_TRACE(c.from_runtime);
        auto runtime = present_runtime();
        runtime.optimal->result = c.result;
        runtime.optimal->sharpness = c.from_runtime;
        dlss_machine m(1, runtime);
        m.create_service();
        m.service->apply_optimal_settings(m.options);
        EXPECT_FLOAT_EQ(m.options.dlss_sharpness, c.expected);
    }
}

TEST(Dlss, RenderSizeStaysWhenTheRuntimeHasNoneToGive) {
    struct size_case {
        const char* name;
        platform::ngx::runtime_description runtime;
    };
    auto failing = present_runtime();
    failing.optimal->result = NVSDK_NGX_Result_Fail;
    auto zero = present_runtime();
    zero.optimal->render_width = 0;
    zero.optimal->render_height = 0;
    zero.optimal->result = NVSDK_NGX_Result_Success;
    auto no_callback = present_runtime();
    no_callback.optimal.reset();
    auto update = present_runtime();
    update.needs_updated_driver = 1;
    update.optimal.reset();
    // A render size of 0 would divide the jitter count: the old one stays.
    for (auto& c : {size_case{"callback fails", failing}, size_case{"runtime answers 0 x 0", zero},
                    size_case{"no callback", no_callback}, size_case{"driver needs an update", update}}) {
        SCOPED_TRACE(c.name);
        dlss_machine m(1, c.runtime);
        m.create_service();
        m.options.render_resolution = {1600, 900};
        m.service->apply_optimal_settings(m.options);
        EXPECT_EQ(m.options.render_resolution.width, 1600);
        EXPECT_EQ(m.options.render_resolution.height, 900);
        EXPECT_EQ(m.options.output_resolution.width, 1600);
    }
}

TEST(Dlss, SetUpFailuresLeaveTheServiceUnavailable) {
    struct failure_case {
        const char* name;
        const char* call;  // a call to fail, or none
        platform::ngx::runtime_description runtime;
    };
    auto update = present_runtime();
    update.needs_updated_driver = 1;
    auto unreadable = present_runtime();
    unreadable.driver_values_readable = false;
    auto unavailable = present_runtime();
    unavailable.super_sampling_available = 0;
    const failure_case cases[] = {
        {"driver needs an update", nullptr, update},
        {"driver values unreadable", nullptr, unreadable},
        {"super sampling unavailable", nullptr, unavailable},
        {"init fails", "NVSDK_NGX_D3D12_Init", present_runtime()},
        {"parameters fail", "NVSDK_NGX_D3D12_GetParameters", present_runtime()},
        {"scratch size fails", "NVSDK_NGX_D3D12_GetScratchBufferSize", present_runtime()},
        {"resource creation fails", "ID3D12Device::CreateCommittedResource", present_runtime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlss_machine m(1, c.runtime);
        if (c.call) platform::inject_fault(c.call, static_cast<std::int64_t>(NVSDK_NGX_Result_Fail));
        m.create_service();
        EXPECT_FALSE(m.service->available());
        EXPECT_EQ(m.service->exposure_texture(0), nullptr);
        const view_stub v;
        const auto targets = m.make_targets();
        const auto calls = m.frame(0, reinterpret_cast<const view*>(&v), 0, targets);
        EXPECT_TRUE(starting(calls, "ID3D12GraphicsCommandList::ResourceBarrier").empty());
        EXPECT_FALSE(contains(calls, "CreateFeature"));
    }
}

TEST(Dlss, MoreThanFourNodesStayUnavailable) {
    dlss_machine m(5, present_runtime());
    m.create_service();
    EXPECT_FALSE(m.service->available());
}

TEST(Dlss, FrameRecordsExposureCopyUpscaleAndHeaps) {
    dlss_machine m(1, present_runtime());
    m.create_service();
    m.service->apply_optimal_settings(m.options);
    const auto targets = m.make_targets();
    const view_stub v;
    const auto calls = m.frame(0, reinterpret_cast<const view*>(&v), 1, targets);

    const std::string exposure = platform::d3d12::pointer_text(m.service->exposure_texture(0));
    const std::string output = platform::d3d12::pointer_text(targets.output[0]->native().afr_data(0));
    const auto barriers = starting(calls, "ID3D12GraphicsCommandList::ResourceBarrier");
    ASSERT_EQ(barriers.size(), 4u);
    EXPECT_NE(barriers[0].find(exposure), std::string::npos);
    EXPECT_NE(barriers[0].find(" 4294967295 192->1024"), std::string::npos) << barriers[0];
    EXPECT_NE(barriers[1].find(" 4294967295 1024->192"), std::string::npos) << barriers[1];
    EXPECT_NE(barriers[2].find(output), std::string::npos) << barriers[2];
    EXPECT_NE(barriers[2].find("uav "), std::string::npos) << barriers[2];
    EXPECT_EQ(barriers[3], barriers[2]);
    const auto copies = starting(calls, "ID3D12GraphicsCommandList::CopyTextureRegion");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].find("footprint(0, 41, 1x1x1, pitch 256)"), std::string::npos) << copies[0];
    const auto heaps = starting(calls, "ID3D12GraphicsCommandList::SetDescriptorHeaps");
    ASSERT_EQ(heaps.size(), 1u);
    EXPECT_EQ(heaps[0], "ID3D12GraphicsCommandList::SetDescriptorHeaps(2, " +
                            platform::d3d12::pointer_text(m.device->resource_heap().native(0)) + ", " +
                            platform::d3d12::pointer_text(m.device->sampler_heap().native(0)) + ")");

    // Order: exposure, feature, first UAV barrier, evaluation, second
    // barrier, heaps.
    std::vector<std::string> order;
    for (const auto& c : calls) {
        if (c.find("CreateFeature") != std::string::npos) order.push_back("create");
        else if (c.find("EvaluateFeature") != std::string::npos) order.push_back("evaluate");
        else if (c.find("SetDescriptorHeaps") != std::string::npos) order.push_back("heaps");
        else if (c.find("ResourceBarrier") != std::string::npos) order.push_back("barrier");
        else if (c.find("CopyTextureRegion") != std::string::npos) order.push_back("copy");
    }
    const std::vector<std::string> expected = {"barrier", "copy", "barrier", "create", "barrier",
                                               "evaluate", "barrier", "heaps"};
    EXPECT_EQ(order, expected);

    const auto evaluations = platform::ngx::evaluations();
    ASSERT_EQ(evaluations.size(), 1u);
    const auto& e = evaluations[0];
    EXPECT_EQ(std::stof(evaluation_value(e, "Jitter.Offset.X")), 0.0f);
    EXPECT_NEAR(std::stof(evaluation_value(e, "Jitter.Offset.Y")), -1.0f / 6.0f, 1e-5f);
    EXPECT_EQ(evaluation_value(e, "MV.Scale.X"), "-640");
    EXPECT_EQ(evaluation_value(e, "MV.Scale.Y"), "360");
    EXPECT_EQ(evaluation_value(e, "DLSS.Render.Subrect.Dimensions.Width"), "1280");
    EXPECT_EQ(evaluation_value(e, "ExposureTexture"), exposure);
    EXPECT_EQ(evaluation_value(e, "Output"), output);
    EXPECT_EQ(evaluation_value(e, "TransparencyMask"), "null");
    EXPECT_EQ(evaluation_value(e, "GBuffer.Attrib.15"), "null");
    EXPECT_EQ(evaluation_value(e, "DLSS.Pre.Exposure"), "1");
    EXPECT_NE(evaluation_value(e, "MotionVectors"), "null");

    // The exposure value reaches the texture when the list runs.
    m.run();
    float value = 0.0f;
    std::memcpy(&value, platform::d3d12::resource_bytes(m.service->exposure_texture(0)), sizeof value);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);
}

TEST(Dlss, MotionVectorsOnlyWhenTheOptionsAskForThem) {
    dlss_machine m(1, present_runtime());
    m.create_service();
    m.options.dlss_motion_vectors = false;
    const auto targets = m.make_targets();
    const view_stub v;
    m.frame(0, reinterpret_cast<const view*>(&v), 0, targets);
    ASSERT_EQ(platform::ngx::evaluations().size(), 1u);
    EXPECT_EQ(evaluation_value(platform::ngx::evaluations()[0], "MotionVectors"), "null");
}

TEST(Dlss, OutputReadsBackUpscaled) {
    dlss_machine m(1, present_runtime());
    m.create_service();
    const auto targets = m.make_targets();
    // A colour of two columns, black and white: the upscale ramps between.
    auto* colour = static_cast<ID3D12Resource*>(targets.colour[0]->native().afr_data(0));
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT layout{};
    UINT rows = 0;
    UINT64 row_size = 0;
    const D3D12_RESOURCE_DESC cd = colour->GetDesc();
    auto* device = m.device->native();
    device->GetCopyableFootprints(&cd, 0, 1, 0, &layout, &rows, &row_size, nullptr);
    std::byte* bytes = platform::d3d12::resource_bytes(colour);
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 0; x < 2; ++x)
            std::memset(bytes + layout.Offset + y * layout.Footprint.RowPitch + x * 4, x == 0 ? 0 : 255, 4);

    const view_stub v;
    m.frame(0, reinterpret_cast<const view*>(&v), 0, targets);
    m.run();

    auto* output = static_cast<ID3D12Resource*>(targets.output[0]->native().afr_data(0));
    const D3D12_RESOURCE_DESC od = output->GetDesc();
    device->GetCopyableFootprints(&od, 0, 1, 0, &layout, &rows, &row_size, nullptr);
    const std::byte* out = platform::d3d12::resource_bytes(output);
    std::vector<int> first_row;
    for (UINT x = 0; x < 4; ++x) first_row.push_back(std::to_integer<int>(out[layout.Offset + x * 4]));
    EXPECT_EQ(first_row, (std::vector<int>{0, 64, 191, 255}));
}

TEST(Dlss, ViewChangeResetsForOneFrame) {
    dlss_machine m(1, present_runtime());
    m.create_service();
    const auto targets = m.make_targets();
    const view_stub a, b;
    const view* frames[] = {reinterpret_cast<const view*>(&a), reinterpret_cast<const view*>(&a),
                            reinterpret_cast<const view*>(&b), reinterpret_cast<const view*>(&b)};
    for (std::uint64_t i = 0; i < 4; ++i) m.frame(0, frames[i], i, targets);
    std::vector<std::string> resets;
    for (const auto& e : platform::ngx::evaluations()) resets.push_back(evaluation_value(e, "Reset"));
    EXPECT_EQ(resets, (std::vector<std::string>{"1", "0", "1", "0"}));
}

TEST(Dlss, TwoNodesCreateOneFeatureEachOnTheirFirstFrame) {
    dlss_machine m(2, present_runtime());
    m.create_service();
    ASSERT_EQ(m.service->node_count(), 2);
    const auto targets = m.make_targets();
    const view_stub v;
    const auto first = m.frame(1, reinterpret_cast<const view*>(&v), 0, targets);
    const auto creations = starting(first, "NVSDK_NGX_D3D12_CreateFeature");
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_NE(creations[0].find("CreationNodeMask=2, VisibilityNodeMask=3"), std::string::npos) << creations[0];
    EXPECT_NE(m.service->feature(1), nullptr);
    EXPECT_EQ(m.service->feature(0), nullptr);
    // Both nodes' exposure textures are refreshed each frame.
    EXPECT_EQ(starting(first, "ID3D12GraphicsCommandList::CopyTextureRegion").size(), 2u);

    const auto again = m.frame(1, reinterpret_cast<const view*>(&v), 1, targets);
    EXPECT_TRUE(starting(again, "NVSDK_NGX_D3D12_CreateFeature").empty());
    const auto node0 = m.frame(0, reinterpret_cast<const view*>(&v), 2, targets);
    const auto node0_creations = starting(node0, "NVSDK_NGX_D3D12_CreateFeature");
    ASSERT_EQ(node0_creations.size(), 1u);
    EXPECT_NE(node0_creations[0].find("CreationNodeMask=1, VisibilityNodeMask=3"), std::string::npos);
    EXPECT_EQ(platform::ngx::live_features(), 2u);

    // The frame's current AFR node stands for a negative node index.
    EXPECT_EQ(m.device->afr().resolve(-1), m.device->afr().current_node);
}

TEST(Dlss, FailedCreationOrEvaluationSkipsTheFrameAndRetries) {
    dlss_machine m(1, present_runtime());
    m.create_service();
    const auto targets = m.make_targets();
    const view_stub v;
    platform::inject_fault("NVSDK_NGX_D3D12_CreateFeature", NVSDK_NGX_Result_Fail);
    const auto failed = m.frame(0, reinterpret_cast<const view*>(&v), 0, targets);
    EXPECT_FALSE(contains(failed, "EvaluateFeature"));
    EXPECT_EQ(m.service->feature(0), nullptr);

    platform::inject_fault("NVSDK_NGX_D3D12_EvaluateFeature_C", NVSDK_NGX_Result_Fail);
    const auto skipped = m.frame(0, reinterpret_cast<const view*>(&v), 1, targets);
    EXPECT_NE(m.service->feature(0), nullptr);
    EXPECT_TRUE(starting(skipped, "ID3D12GraphicsCommandList::SetDescriptorHeaps").empty());
    EXPECT_EQ(starting(skipped, "ID3D12GraphicsCommandList::ResourceBarrier").size(), 3u);

    const auto next = m.frame(0, reinterpret_cast<const view*>(&v), 2, targets);
    EXPECT_EQ(starting(next, "ID3D12GraphicsCommandList::SetDescriptorHeaps").size(), 1u);
}

TEST(Dlss, DestructorReleasesFeaturesThenShutsDown) {
    {
        dlss_machine m(1, present_runtime());
        m.create_service();
        const auto targets = m.make_targets();
        const view_stub v;
        m.frame(0, reinterpret_cast<const view*>(&v), 0, targets);
        std::vector<std::string> calls;
        {
            platform::d3d12::scoped_call_trace trace;
            m.service.reset();
            calls = platform::d3d12::call_trace();
        }
        EXPECT_EQ(starting(calls, "NVSDK_NGX_D3D12_ReleaseFeature").size(), 1u);
        EXPECT_EQ(starting(calls, "NVSDK_NGX_D3D12_Shutdown").size(), 1u);
        EXPECT_FALSE(platform::ngx::initialised());
    }
    {
        dlss_machine m(1, present_runtime());
        m.create_service();
        const auto targets = m.make_targets();
        const view_stub v;
        m.frame(0, reinterpret_cast<const view*>(&v), 0, targets);
        platform::inject_fault("NVSDK_NGX_D3D12_ReleaseFeature", NVSDK_NGX_Result_Fail);
        std::vector<std::string> calls;
        {
            platform::d3d12::scoped_call_trace trace;
            m.service.reset();
            calls = platform::d3d12::call_trace();
        }
        EXPECT_TRUE(starting(calls, "NVSDK_NGX_D3D12_Shutdown").empty());
    }
}

}  // namespace
}  // namespace zel::graphics::rendering
