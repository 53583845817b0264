// Work pools and packets: command buffers per thread, fence values shared by
// the pools of a queue, waits with and without a GPU that keeps up, queue
// waits between packets, and the waits and overruns that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/backend_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;

class work_pool_test : public backend_test {
protected:
    work_pool_test() { make_backend(); }

    dx_gpu_work_pool& pool(command_queue* queue, std::uint32_t threads = 1) {
        return static_cast<dx_gpu_work_pool&>(*backend->work_manager()->create_pool(*queue, threads, 0, false));
    }
    // A closed command buffer of thread 0.
    static command_buffer* recorded(gpu_work_pool& p, std::uint32_t thread = 0) {
        auto* buffer = p.acquire_command_buffer(thread);
        buffer->close();
        return buffer;
    }
    static std::uint64_t value_of(gpu_work_packet* packet) {
        return static_cast<dx_gpu_work_packet*>(packet)->value();
    }
};

TEST_F(work_pool_test, a_pool_has_64_command_buffers_per_thread_until_it_is_reset) {
    auto& p = pool(backend->universal_queue(), 0);
    EXPECT_EQ(p.thread_count(), 8u);
    EXPECT_EQ(p.name(), "");
    std::vector<command_buffer*> taken;
    for (int i = 0; i < 64; ++i) taken.push_back(recorded(p, 7));
    EXPECT_EQ(message_of(error_of([&] { p.acquire_command_buffer(7); })), "Ran out of command buffers to allocate");
    // Other threads keep their own.
    EXPECT_NE(recorded(p, 0), nullptr);
    EXPECT_NE(error_of([&] { p.acquire_command_buffer(8); }).find("beyond the 8 recording threads of work pool"),
              std::string::npos);

    p.reset();
    std::vector<command_buffer*> again;
    for (int i = 0; i < 64; ++i) again.push_back(recorded(p, 7));
    // The buffer made last comes first; all 64 are the same objects.
    EXPECT_EQ(again.front(), taken.front());
    std::sort(taken.begin(), taken.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(taken, again);
    EXPECT_EQ(again.front()->type(), queue_kind::universal);
}

TEST_F(work_pool_test, packets_take_the_queue_values_and_signal_the_pool_fence) {
    auto& a = pool(backend->universal_queue());
    auto& b = pool(backend->universal_queue());
    auto* empty = a.create_packet(false, true);
    auto* unsubmitted = a.create_packet(true, false);
    EXPECT_FALSE(unsubmitted->is_complete());
    EXPECT_TRUE(unsubmitted->wait(0));
    unsubmitted->wait();

    empty->submit();
    auto* other = b.create_packet(false, true);
    other->add(recorded(b));
    other->submit(7);
    auto* third = a.create_packet(true, true);
    third->submit();
    // One counter for the queue: the values on each pool's fence have gaps.
    EXPECT_EQ(value_of(empty), 1u);
    EXPECT_EQ(value_of(other), 2u);
    EXPECT_EQ(value_of(third), 3u);
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(other->count(), 1u);
    EXPECT_TRUE(empty->is_complete());
    EXPECT_TRUE(third->wait(0));
    EXPECT_TRUE(a.is_complete());
    a.wait_and_reset();
    EXPECT_EQ(a.packet_count(), 0u);

    EXPECT_EQ(error_of([&] { other->submit(); }),
              "Tried to execute work packet that was already submitted!");
}

TEST_F(work_pool_test, waits_follow_a_delayed_queue) {
    const platform::d3d12::scoped_delayed_execution delayed;
    auto& p = pool(backend->compute_queue());
    auto* packet = p.create_packet(false, true);
    packet->add(recorded(p));
    packet->submit();
    EXPECT_TRUE(packet->is_submitted());
    EXPECT_FALSE(packet->is_complete());
    EXPECT_FALSE(packet->wait(0));
    EXPECT_FALSE(p.is_complete());
    platform::d3d12::run_all_queued_work();
    EXPECT_TRUE(packet->wait(0));
    EXPECT_TRUE(packet->is_complete());
    EXPECT_TRUE(p.is_complete());
    p.wait();
}

TEST_F(work_pool_test, a_dependency_on_another_queue_waits_before_executing) {
    auto& universal = pool(backend->universal_queue());
    auto& compute = pool(backend->compute_queue());
    auto* first = universal.create_packet(true, false);
    first->add(recorded(universal));
    first->submit();
    auto* second = compute.create_packet(false, true);
    second->add(recorded(compute));
    second->set_dependencies({first});

    std::vector<std::string> queue_calls;
    {
        const platform::d3d12::scoped_call_trace trace;
        second->submit();
        for (const auto& line : platform::d3d12::call_trace())
            if (line.rfind("ID3D12CommandQueue::", 0) == 0) queue_calls.push_back(line);
    }
    ASSERT_EQ(queue_calls.size(), 3u);
    EXPECT_EQ(queue_calls[0].rfind("ID3D12CommandQueue::Wait(", 0), 0u);
    EXPECT_NE(queue_calls[0].find(", " + std::to_string(value_of(first)) + ")"), std::string::npos);
    EXPECT_EQ(queue_calls[1].rfind("ID3D12CommandQueue::ExecuteCommandLists(", 0), 0u);
    EXPECT_EQ(queue_calls[2].rfind("ID3D12CommandQueue::Signal(", 0), 0u);
    backend->work_manager()->wait_all();
    EXPECT_TRUE(second->is_complete());
}

TEST_F(work_pool_test, overruns_and_waits_no_signal_can_end_are_refused) {
    auto& p = pool(backend->universal_queue());
    auto* full = p.create_packet(false, true);
    for (int i = 0; i < 32; ++i) full->add(recorded(p));
    EXPECT_NE(error_of([&] { full->add(recorded(p)); }).find("at most 32 command buffers"), std::string::npos);
    EXPECT_EQ(full->count(), 32u);

    // Submitted without a signal: nothing will ever report it complete.
    const platform::d3d12::scoped_delayed_execution delayed;
    auto& silent = pool(backend->universal_queue());
    auto* quiet = silent.create_packet(false, false);
    quiet->submit();
    const std::string packet_wait = error_of([&] { quiet->wait(); });
    EXPECT_NE(packet_wait.find("work packet of work pool"), std::string::npos) << packet_wait;
    EXPECT_NE(packet_wait.find("would never end"), std::string::npos);
    EXPECT_NE(error_of([&] { silent.wait(); }).find("does not signal its fence"), std::string::npos);

    auto& waiting = pool(backend->compute_queue());
    auto* dependent = waiting.create_packet(false, true);
    dependent->set_dependencies({quiet});
    EXPECT_NE(error_of([&] { dependent->submit(); }).find("whose fence no submitted packet signals"),
              std::string::npos);
    auto* unsubmitted = silent.create_packet(true, true);
    dependent->set_dependencies({unsubmitted});
    EXPECT_NE(error_of([&] { dependent->submit(); }).find("that was not submitted"), std::string::npos);
    EXPECT_FALSE(dependent->is_submitted());

    // A later signalling packet of the pool reaches the earlier value.
    auto* closing = silent.create_packet(false, true);
    closing->submit();
    platform::d3d12::run_all_queued_work();
    EXPECT_TRUE(quiet->wait(0));
    silent.wait();
}

TEST_F(work_pool_test, the_manager_destroys_only_its_own_pools) {
    auto* manager = backend->work_manager();
    auto* first = manager->create_pool(*backend->copy_queue(), 2, 0, true);
    auto* second = manager->create_pool(*backend->copy_queue(), 2, 0, false);
    EXPECT_NE(static_cast<dx_gpu_work_pool*>(first)->fence().shared_handle(), nullptr);
    EXPECT_EQ(static_cast<dx_gpu_work_pool*>(second)->fence().shared_handle(), nullptr);
    EXPECT_EQ(recorded(*first)->type(), queue_kind::copy);
    manager->destroy_pool(first);
    EXPECT_EQ(error_of([&] { manager->destroy_pool(first); }), "Tried to deallocate work pool that did not exist");
    EXPECT_EQ(static_cast<dx_gpu_work_manager*>(manager)->pool_count(), 1u);
}

TEST_F(work_pool_test, submission_reports_debug_messages_when_asked_to_throw) {
    auto s = settings();
    s.debug_api = true;
    s.debug_error_action = debug_error_action::throw_after_calls;
    make_backend(s);
    auto& p = pool(backend->universal_queue());
    auto* packet = p.create_packet(false, true);
    backend->device().info_queue->AddMessage(0, D3D12_MESSAGE_SEVERITY_ERROR, 1, "queue misuse");
    EXPECT_NE(error_of([&] { packet->submit(); }).find("ERROR: queue misuse"), std::string::npos);
    // The work was submitted before the check.
    EXPECT_TRUE(packet->is_submitted());
}

}  // namespace
