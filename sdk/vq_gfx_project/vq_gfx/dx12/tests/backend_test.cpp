// The backend's set-up: what it creates in which order, what it asks of the
// device and the debug layer, its small operations and its limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/backend_fixture.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/log_capture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;
using vq_gfx::testing::log_capture;

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

TEST_F(backend_test, construction_creates_heaps_queues_and_signatures_in_order) {
    std::vector<std::string> calls;
    {
        const platform::d3d12::scoped_call_trace trace;
        make_backend();
        for (const auto& line : platform::d3d12::call_trace())
            if (starts_with(line, "ID3D12Device::CreateDescriptorHeap") ||
                starts_with(line, "ID3D12Device::CreateCommandQueue") ||
                starts_with(line, "ID3D12Device::CreateCommandSignature"))
                calls.push_back(line);
    }
    const std::vector<std::string> expected = {
        "ID3D12Device::CreateDescriptorHeap(CBV_SRV_UAV, 786432, shader-visible, node mask 1)",
        "ID3D12Device::CreateDescriptorHeap(CBV_SRV_UAV, 131072, not shader-visible, node mask 1)",
        "ID3D12Device::CreateDescriptorHeap(RTV, 2048, not shader-visible, node mask 1)",
        "ID3D12Device::CreateDescriptorHeap(DSV, 1024, not shader-visible, node mask 1)",
        "ID3D12Device::CreateDescriptorHeap(SAMPLER, 2048, shader-visible, node mask 1)",
        "ID3D12Device::CreateDescriptorHeap(SAMPLER, 2048, not shader-visible, node mask 1)",
        // Universal and compute at high priority, copy at normal.
        "ID3D12Device::CreateCommandQueue(type 0, priority 100, node mask 0)",
        "ID3D12Device::CreateCommandQueue(type 2, priority 100, node mask 0)",
        "ID3D12Device::CreateCommandQueue(type 3, priority 0, node mask 0)",
        // The upload transfer's own queue.
        "ID3D12Device::CreateCommandQueue(type 0, priority 0, node mask 1)",
        "ID3D12Device::CreateCommandSignature(stride 12, 1 arguments)",
        "ID3D12Device::CreateCommandSignature(stride 16, 1 arguments)",
        "ID3D12Device::CreateCommandSignature(stride 20, 1 arguments)",
        "ID3D12Device::CreateCommandSignature(stride 104, 1 arguments)",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(backend->name(), "dx12");
    EXPECT_EQ(backend->type(), backend_type::dx12);
    EXPECT_EQ(backend->universal_queue()->type(), queue_kind::universal);
    EXPECT_EQ(backend->compute_queue()->type(), queue_kind::compute);
    EXPECT_EQ(backend->copy_queue()->type(), queue_kind::copy);
    EXPECT_EQ(backend->create_direct_file_loading_queue(4), nullptr);
}

TEST_F(backend_test, the_adapter_is_logged_and_queried) {
    const log_capture log;
    make_backend();
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], (std::pair<int, std::string>{0, "DX12 backend GPU: Headless Graphics Adapter"}));
    EXPECT_EQ(backend->max_feature_level(), D3D_FEATURE_LEVEL_12_1);
    EXPECT_EQ(backend->node_count(), 1u);
    EXPECT_EQ(backend->options().ResourceBindingTier, D3D12_RESOURCE_BINDING_TIER_3);
    EXPECT_TRUE(backend->device().native2);
    EXPECT_TRUE(backend->device().native8);
}

TEST_F(backend_test, machines_without_the_newer_interfaces_or_levels_are_served) {
    auto machine = platform::machine();
    machine.adapters[0].features.max_feature_level = D3D_FEATURE_LEVEL_11_0;
    machine.adapters[0].features.device2 = false;
    machine.adapters[0].features.sampler_feedback = false;
    machine.adapters[0].features.uma = true;
    const platform::scoped_machine scoped(machine);
    make_backend();
    EXPECT_EQ(backend->max_feature_level(), D3D_FEATURE_LEVEL_11_0);
    EXPECT_TRUE(backend->architecture().UMA);
    EXPECT_FALSE(backend->device().native2);
    EXPECT_FALSE(backend->device().native8);
    // Resources go through the older creation call.
    const auto buffer = backend->create_buffer(resource_memory::device, resource_state::none, {256, 0}, {});
    EXPECT_TRUE(backend->is_valid(buffer));
}

TEST_F(backend_test, a_machine_without_adapters_is_refused) {
    auto machine = platform::machine();
    machine.adapters.clear();
    const platform::scoped_machine scoped(machine);
    EXPECT_EQ(error_of([&] { make_backend(); }), "No display adapters found");
}

TEST_F(backend_test, debug_switches_are_set_as_asked) {
    auto s = settings();
    s.debug_api = true;
    make_backend(s);
    EXPECT_TRUE(platform::d3d12::debug_layer_enabled());
    EXPECT_TRUE(platform::d3d12::auto_name_enabled());
    EXPECT_FALSE(platform::d3d12::gpu_based_validation_enabled());
    EXPECT_FALSE(platform::d3d12::synchronized_queue_validation_enabled());
    // Debug names follow the debug layer.
    EXPECT_EQ(platform::d3d12::object_name(backend->device().native.get()), "");
    EXPECT_TRUE(backend->device().debug_names);
    EXPECT_FALSE(backend->device().throw_on_debug_messages);

    s.debug_api_gpu = true;
    s.debug_error_action = debug_error_action::throw_after_calls;
    make_backend(s);
    EXPECT_TRUE(platform::d3d12::gpu_based_validation_enabled());
    EXPECT_TRUE(platform::d3d12::synchronized_queue_validation_enabled());
    EXPECT_TRUE(backend->device().throw_on_debug_messages);
    EXPECT_TRUE(backend->device().info_queue);
}

TEST_F(backend_test, failed_set_up_calls_throw_their_reports) {
    struct row {
        const char* call;
        const char* text;
    };
    const row rows[] = {
        {"D3D12GetDebugInterface", "Failed to query debug interfaces"},
        {"D3D12CreateDevice", "D3D12CreateDevice"},
        {"ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_FEATURE_LEVELS)", "D3D12_FEATURE_FEATURE_LEVELS"},
        {"ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE)", "D3D12_FEATURE_ARCHITECTURE"},
        {"ID3D12Device::CreateCommandSignature", "CreateCommandSignature"},
    };
    auto s = settings();
    s.debug_api = true;
    for (const auto& r : rows) {
        platform::inject_fault(r.call, static_cast<std::int32_t>(0x80004005));
        const std::string error = error_of([&] { make_backend(s); });
        EXPECT_NE(error.find(r.text), std::string::npos) << r.call << ": " << error;
        EXPECT_EQ(backend, nullptr);
        platform::clear_faults();
    }
}

TEST_F(backend_test, a_fresh_memory_report_is_all_zero) {
    make_backend();
    EXPECT_EQ(backend->memory_report(),
              "vertex_buffer: 0, 0 MB\nindex_buffer: 0, 0 MB\nconstant_buffer: 0, 0 MB\nuav_buffer: 0, 0 MB\n"
              "sbt_buffer: 0, 0 MB\nas_buffer: 0, 0 MB\ntexture: 0, 0 MB\nrender_target: 0, 0 MB\ndepth: 0, 0 MB\n"
              "uav: 0, 0 MB\nTotal: 0 MB\n\n\n");
}

TEST_F(backend_test, queue_ownership_moves_only_to_and_from_the_copy_queue) {
    make_backend();
    EXPECT_FALSE(backend->needs_ownership_transition(*backend->compute_queue(), *backend->universal_queue()));
    EXPECT_TRUE(backend->needs_ownership_transition(*backend->copy_queue(), *backend->compute_queue()));
    EXPECT_TRUE(backend->needs_ownership_transition(*backend->universal_queue(), *backend->copy_queue()));
    EXPECT_FALSE(backend->needs_ownership_transition(*backend->copy_queue(), *backend->copy_queue()));
}

TEST_F(backend_test, names_are_given_only_with_debug_markers) {
    make_backend();
    const auto buffer = backend->create_buffer(resource_memory::device, resource_state::none, {64, 0}, {});
    backend->set_debug_name(buffer, "particles");
    EXPECT_EQ(backend->debug_name(buffer), "<unknown>");

    auto s = settings();
    s.debug_markers = true;
    make_backend(s);
    EXPECT_EQ(platform::d3d12::object_name(backend->universal_queue() ? static_cast<dx_command_queue*>(
                                                                             backend->universal_queue())
                                                                             ->native()
                                                                       : nullptr),
              "Universal queue");
    const auto named = backend->create_buffer(resource_memory::device, resource_state::none, {64, 0}, {});
    backend->set_debug_name(named, "particles");
    EXPECT_EQ(backend->debug_name(named), "particles");
    EXPECT_EQ(backend->debug_name(shader_handle(0)), "<unknown>");
}

TEST_F(backend_test, layouts_are_kept_up_to_the_table_size_and_answer_their_bindings) {
    make_backend();
    for (std::size_t i = 0; i < dx12_backend::max_binding_layouts; ++i)
        ASSERT_EQ(backend->create_binding_layout({}).value, i);
    EXPECT_NE(error_of([&] { backend->create_binding_layout({}); }).find("at most 512 binding layouts"),
              std::string::npos);
    EXPECT_EQ(backend->binding_layout_count(), dx12_backend::max_binding_layouts);
}

TEST_F(backend_test, find_binding_answers_from_the_merged_bindings) {
    make_backend();
    dx_shader_reflection_builder builder;
    builder.add_buffer("Frame", reflected_binding_kind::constant_buffer, 0, 0, 1, {11, 1, 80, 256, 256});
    backend->shader_reflections().push_back(builder.build());
    binding_layout_desc desc;
    desc.shaders = {0};
    binding_desc frame;
    frame.point = "Frame";
    desc.sets = {{"frame", {frame}, -1}};
    const auto layout = backend->create_binding_layout(desc);
    EXPECT_EQ(backend->find_binding("Frame", layout),
              (resource_info{shader_resource_type::constant_buffer, 1, 80, 256, 256}));
    EXPECT_EQ(backend->find_binding("Other", layout), resource_info{});
    // A failed layout leaves the table as it was.
    desc.sets.clear();
    EXPECT_THROW(backend->create_binding_layout(desc), std::logic_error);
    EXPECT_EQ(backend->binding_layout_count(), 1u);
}

}  // namespace
