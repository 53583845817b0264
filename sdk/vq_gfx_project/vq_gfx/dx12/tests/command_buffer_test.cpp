// Recording through the Direct3D 12 command buffer: the bound-object cache,
// execution modes, clears through unordered-access views, viewports and
// scissors, barrier batches, instance uploads, markers, and one compute
// pass recorded through a pool and executed.
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_command_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/backend_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;

// The list calls of the trace, without their interface prefix.
std::vector<std::string> list_calls(const std::vector<std::string>& trace) {
    std::vector<std::string> calls;
    const std::string prefix = "ID3D12GraphicsCommandList::";
    for (const auto& line : trace)
        if (line.rfind(prefix, 0) == 0) calls.push_back(line.substr(prefix.size()));
    return calls;
}

std::size_t count_starting(const std::vector<std::string>& calls, const std::string& start) {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(start, 0) == 0; }));
}

constexpr resource_state unordered_access = resource_state::compute_shader | resource_state::shader_write;

class command_buffer_test : public backend_test {
protected:
    command_buffer_test() { make_backend(); }

    void use_markers() {
        backend_settings s = settings();
        s.debug_markers = true;
        make_backend(s);
        m_pool = nullptr;
    }

    gpu_work_pool& pool() {
        if (!m_pool) m_pool = backend->work_manager()->create_pool(*backend->universal_queue(), 1, 0, false);
        return *m_pool;
    }
    dx_command_buffer& open() { return static_cast<dx_command_buffer&>(*pool().acquire_command_buffer(0)); }

    void submit(command_buffer& buffer) {
        buffer.close();
        auto* packet = pool().create_packet(true, false);
        packet->add(&buffer);
        packet->submit();
        packet->wait();
    }

    // A compute shader that adds root constants to a buffer, its layout
    // (four root constants) and its pipeline.
    void make_compute_pipeline() {
        const shader_source_bundle source(
            "cbuffer Pushed : register(b0) { uint4 pushed; };\n"
            "RWByteAddressBuffer Output : register(u0);\n"
            "[numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {\n"
            "  Output.Store(id.x * 4, Output.Load(id.x * 4) + pushed.x); }\n");
        shader = backend->create_shader(shader_type::compute, "add_constant", source, "main", {}, nullptr, 0, 0, 0);
        binding_layout_desc desc;
        desc.shaders = {shader.value};
        desc.root_constants = {{vq_std::hashed_name("Pushed"), 4, -1, -1, resource_state::none}};
        binding_desc output;
        output.point = binding_point(vq_std::hashed_name("Output"), 0);
        output.kind = binding_kind::buffer;
        desc.sets = {{"pass", {output}, -1}};
        layout = backend->create_binding_layout(desc);
        pipeline = backend->create_compute_pipeline(shader, layout);
    }

    buffer_handle fillable(std::uint64_t size) {
        return backend->create_buffer(resource_memory::device, unordered_access,
                                      {size, buffer_usage::fillable | buffer_usage::copy_source}, {});
    }

    std::vector<std::uint32_t> words_of(buffer_handle buffer, std::uint64_t size) {
        const auto bytes = backend->read_buffer(buffer, unordered_access, 0, size);
        std::vector<std::uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    gpu_work_pool* m_pool = nullptr;
    shader_handle shader;
    binding_layout_handle layout;
    compute_pipeline_handle pipeline;
};

TEST_F(command_buffer_test, a_pipeline_bound_twice_is_set_once_and_again_after_restore_state) {
    make_compute_pipeline();
    auto& buffer = open();
    const platform::d3d12::scoped_call_trace trace;
    buffer.begin_compute_pass(layout);
    buffer.bind_compute_pipeline(pipeline);
    buffer.bind_compute_pipeline(pipeline);
    buffer.activate_bindings(layout);
    auto calls = list_calls(platform::d3d12::call_trace());
    EXPECT_EQ(count_starting(calls, "SetPipelineState("), 1u);
    EXPECT_EQ(count_starting(calls, "SetComputeRootSignature("), 1u);

    buffer.restore_state();
    buffer.bind_compute_pipeline(pipeline);
    buffer.activate_bindings(layout);
    calls = list_calls(platform::d3d12::call_trace());
    EXPECT_EQ(count_starting(calls, "ClearState("), 1u);
    EXPECT_EQ(count_starting(calls, "SetPipelineState("), 2u);
    EXPECT_EQ(count_starting(calls, "SetComputeRootSignature("), 2u);
    // The heaps are bound again after the state was cleared.
    EXPECT_EQ(count_starting(calls, "SetDescriptorHeaps(2"), 1u);
    buffer.end_compute_pass();
    buffer.close();
}

TEST_F(command_buffer_test, bindings_outside_a_pass_throw_a_plain_exception) {
    make_compute_pipeline();
    auto& buffer = open();
    bool plain = false;
    std::string message;
    try {
        buffer.activate_bindings(layout);
    } catch (const std::runtime_error&) {
        plain = false;
    } catch (const std::exception& e) {
        plain = true;
        message = e.what();
    }
    EXPECT_TRUE(plain);
    EXPECT_EQ(message, "Can't activate bindings when no execution mode is enabled");
    // Root constants outside a pass record nothing.
    const platform::d3d12::scoped_call_trace trace;
    const std::uint32_t value = 1;
    buffer.set_root_constants(1, &value, 0);
    EXPECT_TRUE(list_calls(platform::d3d12::call_trace()).empty());
    buffer.close();
}

TEST_F(command_buffer_test, a_filled_region_spans_the_32_bit_words_of_its_bytes) {
    const auto target = fillable(256);
    auto& buffer = open();
    buffer.fill_buffer_region(target, 0, ~0ull, 7);
    buffer.fill_buffer_region(target, 16, 32, 9);
    submit(buffer);
    const auto words = words_of(target, 256);
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(words[i], i >= 4 && i <= 11 ? 9u : 7u) << "word " << i;
}

TEST_F(command_buffer_test, fills_of_resources_that_are_not_fillable_are_refused_naming_the_handle) {
    const auto plain = backend->create_buffer(resource_memory::device, resource_state::none, {256, 0}, {});
    texture_desc desc(resource_format::r8g8b8a8_unorm, texture_usage::shader_resource, 4, 4);
    const auto texture = backend->create_texture(resource_memory::device, resource_state::none, desc, nullptr);
    auto& buffer = open();
    const std::uint32_t values[4] = {};
    EXPECT_EQ(message_of(error_of([&] { buffer.fill_buffer_region(plain, 0, 16, 1); })),
              "Buffer " + std::to_string(plain.value) + " was not created fillable");
    EXPECT_EQ(message_of(error_of([&] { buffer.fill_texture(texture, 0, 1, values); })),
              "Texture " + std::to_string(texture.value) + " was not created fillable");
    buffer.close();
}

TEST_F(command_buffer_test, viewports_make_truncated_scissors_and_more_than_16_are_refused) {
    auto& buffer = open();
    const platform::d3d12::scoped_call_trace trace;
    viewport v;
    v.x = 0.5f;
    v.width = 10.7f;
    v.height = 4.9f;
    buffer.set_viewports(1, &v);
    const auto calls = list_calls(platform::d3d12::call_trace());
    ASSERT_EQ(count_starting(calls, "RSSetScissorRects("), 1u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "RSSetScissorRects(1, {0, 0, 11, 4})"), calls.end());

    const std::vector<viewport> many(17);
    EXPECT_NE(error_of([&] { buffer.set_viewports(17, many.data()); }).find("At most 16 viewports"),
              std::string::npos);
    const std::vector<rect> rects(17);
    EXPECT_NE(error_of([&] { buffer.set_viewports(17, many.data(), rects.data()); }).find("At most 16 viewports"),
              std::string::npos);
    buffer.close();
}

TEST_F(command_buffer_test, barrier_batches_up_to_92_records_stay_on_the_stack) {
    const auto target = fillable(256);
    auto& buffer = open();
    struct row {
        std::size_t barriers;
        std::uint64_t heap_batches;
    };
    for (const row r : {row{92, 0}, row{93, 1}}) {
        std::vector<buffer_barrier> barriers(r.barriers);
        for (auto& b : barriers) {
            b.buffer = target;
            b.before = unordered_access;
            b.after = resource_state::transfer | resource_state::read;
        }
        const platform::d3d12::scoped_call_trace trace;
        const std::uint64_t before = buffer.heap_barrier_batches();
        buffer.pipeline_barrier(0, nullptr, static_cast<std::uint32_t>(barriers.size()), barriers.data());
        EXPECT_EQ(buffer.heap_barrier_batches() - before, r.heap_batches) << r.barriers;
        const auto calls = list_calls(platform::d3d12::call_trace());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].rfind("ResourceBarrier(" + std::to_string(r.barriers) + ",", 0), 0u);
    }
    // A batch that needs no native barrier records no call.
    const platform::d3d12::scoped_call_trace trace;
    buffer_barrier same;
    same.buffer = target;
    same.before = same.after = resource_state::transfer | resource_state::read;
    buffer.pipeline_barrier(0, nullptr, 1, &same);
    EXPECT_TRUE(list_calls(platform::d3d12::call_trace()).empty());
    buffer.close();
}

TEST_F(command_buffer_test, instances_are_written_whole_or_not_at_all) {
    const auto structure = fillable(256);
    const auto instances_buffer =
        backend->create_buffer(resource_memory::upload, resource_state::none, {256, 0}, {});
    std::memset(backend->map(instances_buffer), 0xAB, 256);
    backend->unmap(instances_buffer);

    auto& buffer = open();
    acceleration_structure_instance first;
    first.bottom_level = structure.value;
    first.offset = 16;
    first.instance_id = 0x1234567;
    first.hit_group_contribution = 0xFF000003;
    first.mask = 0x0F;
    acceleration_structure_instance missing = first;
    missing.bottom_level = no_handle;
    buffer.write_instances({first, missing}, instances_buffer);
    const auto* bytes = static_cast<const std::uint8_t*>(backend->map(instances_buffer));
    EXPECT_TRUE(std::all_of(bytes, bytes + 256, [](std::uint8_t b) { return b == 0xAB; }));
    backend->unmap(instances_buffer);

    buffer.write_instances({first}, instances_buffer);
    D3D12_RAYTRACING_INSTANCE_DESC written;
    std::memcpy(&written, backend->map(instances_buffer), sizeof written);
    backend->unmap(instances_buffer);
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_EQ(std::memcmp(written.Transform, identity, sizeof identity), 0);
    EXPECT_EQ(written.InstanceID, 0x234567u);
    EXPECT_EQ(written.InstanceMask, 0x0Fu);
    EXPECT_EQ(written.InstanceContributionToHitGroupIndex, 3u);
    EXPECT_EQ(written.AccelerationStructure, backend->gpu_address(structure) + 16);
    buffer.close();
}

TEST_F(command_buffer_test, acceleration_structure_copies_map_their_modes) {
    const auto a = fillable(256);
    const auto b = fillable(256);
    auto& buffer = open();
    const platform::d3d12::scoped_call_trace trace;
    buffer.copy_acceleration_structure(a, b, 0, acceleration_structure_copy_mode::serialize);
    auto calls = list_calls(platform::d3d12::call_trace());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(", 3)"), std::string::npos) << calls[0];
    try {
        buffer.copy_acceleration_structure(a, b, 0, static_cast<acceleration_structure_copy_mode>(4));
        ADD_FAILURE() << "mode 4 was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown acceleration structure compact mode");
    }
    EXPECT_EQ(list_calls(platform::d3d12::call_trace()).size(), 1u);
    buffer.close();
}

TEST_F(command_buffer_test, markers_carry_their_text_only_when_the_device_gives_names) {
    {
        auto& buffer = open();
        const platform::d3d12::scoped_call_trace trace;
        buffer.set_marker("quiet");
        buffer.begin_event("quiet");
        buffer.end_event();
        EXPECT_TRUE(list_calls(platform::d3d12::call_trace()).empty());
        buffer.close();
    }
    use_markers();
    auto& buffer = open();
    const platform::d3d12::scoped_call_trace trace;
    buffer.begin_event("Shadow pass");
    buffer.set_marker("cascade 0");
    buffer.end_event();
    const std::vector<std::string> expected = {"BeginEvent(004b23b4, Shadow pass)", "SetMarker(004b23b4, cascade 0)",
                                               "EndEvent()"};
    EXPECT_EQ(list_calls(platform::d3d12::call_trace()), expected);
    buffer.close();
}

TEST_F(command_buffer_test, shading_rates_mesh_dispatches_and_feedback_decodes_reach_the_newer_lists) {
    auto& buffer = open();
    const platform::d3d12::scoped_call_trace trace;
    buffer.set_shading_rate(shading_rate::rate_2x2, shading_rate_combiner::maximum, shading_rate_combiner::sum);
    buffer.set_shading_rate(static_cast<shading_rate>(9), static_cast<shading_rate_combiner>(9),
                            shading_rate_combiner::override);
    buffer.dispatch_mesh(1, 2, 3);
    texture_desc desc(resource_format::r8_uint, texture_usage::shader_resource, 4, 4);
    const auto a = backend->create_texture(resource_memory::device, resource_state::none, desc, nullptr);
    buffer.decode_sampler_feedback(a, a, 0);
    const auto calls = list_calls(platform::d3d12::call_trace());
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "RSSetShadingRate(5, 3, 4)");
    EXPECT_EQ(calls[1], "RSSetShadingRate(0, 0, 1)");
    EXPECT_EQ(calls[2].rfind("DispatchMesh(1, 2, 3)", 0), 0u);
    // R8_UINT (62) and the decode mode (5).
    EXPECT_TRUE(calls.back().ends_with(", null, 62, 5)")) << calls.back();
    buffer.close();
}

TEST_F(command_buffer_test, a_compute_pass_recorded_through_a_pool_runs_without_barrier_mismatches) {
    make_compute_pipeline();
    const auto target = fillable(64);
    binding_set_contents contents;
    contents.set_buffer(vq_std::hashed_name("Output"), target, {resource_format::undefined, 0, 16, 0});
    const auto set = backend->create_binding_set(layout, "pass", contents);
    platform::d3d12::reset_barrier_mismatches();
    auto& buffer = open();
    const platform::d3d12::scoped_call_trace trace;
    buffer.begin_compute_pass(layout);
    buffer.bind_compute_pipeline(pipeline);
    buffer.bind_binding_set(set, nullptr, 0);
    const std::uint32_t constants[4] = {5, 0, 0, 0};
    buffer.set_root_constants(4, constants, 0);
    buffer.fill_buffer_region(target, 0, ~0ull, 0x2A);
    buffer.dispatch(1, 1, 1);
    buffer.end_compute_pass();
    submit(buffer);
    const auto calls = list_calls(platform::d3d12::call_trace());
    EXPECT_EQ(count_starting(calls, "SetComputeRootDescriptorTable("), 1u);
    EXPECT_EQ(count_starting(calls, "SetComputeRoot32BitConstants("), 1u);
    EXPECT_EQ(count_starting(calls, "Dispatch(1, 1, 1)"), 1u);
    for (const auto& c : calls) EXPECT_EQ(c.find("invalid"), std::string::npos) << c;
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);
    EXPECT_EQ(words_of(target, 64), std::vector<std::uint32_t>(16, 0x2A));
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);
}

}  // namespace
