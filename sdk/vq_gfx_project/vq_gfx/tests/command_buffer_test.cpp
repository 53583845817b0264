#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/command_buffer.hpp"
#include "sdk/vq_gfx_project/vq_gfx/command_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_manager.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_packet.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_pool.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/logic_error_text.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/recording_backend.hpp"

namespace {

using namespace vq_gfx;
using vq_gfx::testing::logic_error_of;
using vq_gfx::testing::call_log;
using vq_gfx::testing::recording_backend;
using vq_gfx::testing::recording_command_buffer;
using vq_gfx::testing::recording_packet;
using vq_gfx::testing::recording_pool;

// Only what the interface makes pure is implemented.
class minimal_command_buffer : public command_buffer {
public:
    std::uint32_t type() const override { return queue_kind::compute; }
    void close() override {}
    void set_name(const char*) override {}
    void set_marker(const char*) override {}
    void begin_event(const char*) override {}
    void end_event() override {}
};

TEST(command_buffer, conveniences_begin_the_pass_before_activating_the_layout) {
    call_log log;
    recording_command_buffer buffer(log, queue_kind::universal);
    command_buffer& recorder = buffer;
    recorder.begin_render_pass(binding_layout_handle(4), framebuffer_handle(2));
    recorder.begin_compute_pass(binding_layout_handle(5));
    recorder.begin_ray_tracing_pass(binding_layout_handle(6));
    // The layout lands in the mode the pass set: 2 graphics, 1 compute.
    EXPECT_EQ(log, (call_log{"begin_render_pass 2", "activate_bindings 4 mode 2", "begin_compute_pass",
                             "activate_bindings 5 mode 1", "begin_ray_tracing_pass", "activate_bindings 6 mode 1"}));
}

TEST(command_buffer, group_count_dispatch_forwards_to_the_three_value_form) {
    call_log log;
    recording_command_buffer buffer(log, queue_kind::compute);
    command_buffer& recorder = buffer;
    recorder.dispatch(std::array<std::uint32_t, 3>{8, 4, 1});
    EXPECT_EQ(log, (call_log{"dispatch 8 4 1"}));
}

TEST(command_buffer, operations_without_a_body_throw_and_conveniences_reach_them) {
    minimal_command_buffer buffer;
    const std::uint32_t fill_values[4] = {0, 0, 0, 0};
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"reserved_query", [&] { buffer.reserved_query(); }},
        {"write_timestamp", [&] { buffer.write_timestamp(0, 1); }},
        {"pipeline_barrier", [&] { buffer.pipeline_barrier(vq_gfx::pipeline_barrier{}); }},
        {"pipeline_barrier lists", [&] { buffer.pipeline_barrier(0, nullptr, 0, nullptr); }},
        {"copy_buffer_region", [&] { buffer.copy_buffer_region(buffer_handle(0), 0, buffer_handle(1), 0, 4); }},
        {"fill_texture", [&] { buffer.fill_texture(texture_handle(0), 0, 1, fill_values); }},
        {"activate_bindings", [&] { buffer.activate_bindings(binding_layout_handle(0)); }},
        {"set_root_constants", [&] { buffer.set_root_constants(1, fill_values, 0); }},
        {"begin_compute_pass with layout", [&] { buffer.begin_compute_pass(binding_layout_handle(0)); }},
        {"begin_render_pass with layout",
         [&] { buffer.begin_render_pass(binding_layout_handle(0), framebuffer_handle(0)); }},
        {"dispatch groups", [&] { buffer.dispatch(std::array<std::uint32_t, 3>{1, 1, 1}); }},
        {"dispatch_rays", [&] { buffer.dispatch_rays(dispatch_rays_description{}); }},
        {"set_viewports", [&] { buffer.set_viewports(0, nullptr); }},
        {"unimplemented_command", [&] { buffer.unimplemented_command(); }},
        {"draw_indexed", [&] { buffer.draw_indexed(3, 1, 0, -2, 0); }},
        {"set_shading_rate",
         [&] {
             buffer.set_shading_rate(shading_rate::rate_2x2, shading_rate_combiner::pass_through,
                                     shading_rate_combiner::maximum);
         }},
        {"write_instances", [&] { buffer.write_instances({}, buffer_handle(0)); }},
        {"native", [&] { buffer.native(); }},
    };
    for (const auto& [what, operation] : operations) EXPECT_EQ(logic_error_of(operation), "not implemented") << what;
}

TEST(work_interfaces, base_defaults) {
    command_queue queue;
    EXPECT_EQ(logic_error_of([&] { (void)queue.type(); }), "Not implemented");

    gpu_work_manager manager;
    gpu_work_pool pool;
    gpu_work_packet packet;
    EXPECT_EQ(pool.name(), "");
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"create_pool", [&] { manager.create_pool(queue, 0, 0, false); }},
        {"destroy_pool", [&] { manager.destroy_pool(&pool); }},
        {"wait_all", [&] { manager.wait_all(); }},
        {"acquire_command_buffer", [&] { pool.acquire_command_buffer(0); }},
        {"create_packet", [&] { pool.create_packet(false, true); }},
        {"pool is_complete", [&] { (void)pool.is_complete(); }},
        {"pool wait", [&] { pool.wait(); }},
        {"reset", [&] { pool.reset(); }},
        {"wait_and_reset", [&] { pool.wait_and_reset(); }},
        {"add", [&] { packet.add(nullptr); }},
        {"count", [&] { (void)packet.count(); }},
        {"submit", [&] { packet.submit(); }},
        {"submit with hints", [&] { packet.submit(3); }},
        {"set_dependencies", [&] { packet.set_dependencies({}); }},
        {"is_submitted", [&] { (void)packet.is_submitted(); }},
        {"packet is_complete", [&] { (void)packet.is_complete(); }},
        {"packet wait", [&] { packet.wait(); }},
        {"packet timed wait", [&] { (void)packet.wait(10); }},
    };
    for (const auto& [what, operation] : operations) EXPECT_EQ(logic_error_of(operation), "not implemented") << what;
}

TEST(work_interfaces, submit_with_hints_forwards_to_submit) {
    call_log log;
    recording_packet packet(log);
    gpu_work_packet& submitted = packet;
    submitted.submit(0xABCDu);
    EXPECT_TRUE(packet.is_submitted());
    EXPECT_EQ(log, (call_log{"submit 0"}));
}

TEST(work_interfaces, thread_count_zero_means_eight_recording_threads) {
    EXPECT_EQ(gpu_work_pool::effective_thread_count(0), 8u);
    EXPECT_EQ(gpu_work_pool::effective_thread_count(1), 1u);
    EXPECT_EQ(gpu_work_pool::effective_thread_count(16), 16u);
}

// The batch a loader submits after streaming resources in: one barrier
// recorded on a one-thread pool of the universal queue, submitted in a
// signalling packet and waited for, then the pool is given back.
TEST(work_interfaces, a_barrier_batch_runs_through_manager_pool_and_packet) {
    recording_backend recorder;
    vq_gfx::backend& device = recorder;
    gpu_work_manager& manager = *device.work_manager();
    gpu_work_pool* pool = manager.create_pool(*device.universal_queue(), 1, 0, false);
    command_buffer* buffer = pool->acquire_command_buffer(0);
    EXPECT_EQ(buffer->type(), queue_kind::universal);

    const buffer_barrier buffers[] = {buffer_barrier{}, buffer_barrier{}};
    vq_gfx::pipeline_barrier barrier;
    barrier.buffer_barrier_count = 2;
    barrier.buffer_barriers = buffers;
    buffer->pipeline_barrier(barrier);
    buffer->close();
    gpu_work_packet* packet = pool->create_packet(false, true);
    packet->add(buffer);
    EXPECT_EQ(packet->count(), 1u);
    packet->submit();
    EXPECT_TRUE(packet->is_submitted());
    pool->wait_and_reset();
    manager.destroy_pool(pool);

    EXPECT_EQ(recorder.log, (call_log{"create_pool 1", "acquire_command_buffer 0", "pipeline_barrier 0 2", "close",
                                     "create_packet 01", "submit 1", "pool wait", "pool reset", "destroy_pool"}));
    EXPECT_TRUE(recorder.manager.pools.empty());
}

}  // namespace
