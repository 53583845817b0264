// Queues, fences, fence events, allocator rings and per-node fence sets on
// the stand-in, with its delayed mode where fences move only when the test
// runs the queued work.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>

#include "engine/zel/dx/command_allocator_ring.hpp"
#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/dx_command_queue.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_fence.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/afr_fence_set.hpp"

namespace zel::graphics::dx {
namespace {

using testing::device_fixture;

std::size_t count_lines(const std::string& prefix) {
    const auto trace = platform::d3d12::call_trace();
    return static_cast<std::size_t>(
        std::count_if(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

dx_command_list& as_dx(command_list& list) { return static_cast<dx_command_list&>(list); }

TEST(CommandSubmission, ExecuteRefusesMoreThan32ListsBeforeSubmittingAnything) {
    device_fixture f(1);
    std::vector<std::unique_ptr<command_list>> owned;
    std::vector<command_list*> lists;
    for (int i = 0; i < 33; ++i) {
        owned.push_back(f.device->create_command_list(command_list_type::direct, false, nullptr, nullptr));
        owned.back()->close();
        lists.push_back(owned.back().get());
    }
    platform::d3d12::scoped_call_trace trace;
    auto& queue = f.device->main_command_queue();
    try {
        queue.execute(33, lists.data());
        FAIL() << "33 lists were accepted";
    } catch (const dx_error& e) {
        EXPECT_NE(std::string(e.what()).find("Too many command lists submitted in on batch. (Over 32.)"),
                  std::string::npos);
    }
    EXPECT_EQ(count_lines("ID3D12CommandQueue::"), 0u);

    queue.execute(32, lists.data());
    EXPECT_EQ(platform::d3d12::call_trace().front(), "ID3D12CommandQueue::ExecuteCommandLists(main1, 32 lists)");
    // One signal for the whole batch.
    EXPECT_EQ(count_lines("ID3D12CommandQueue::Signal"), 1u);
}

TEST(CommandSubmission, ABatchOfOnlyNullListsTouchesNothing) {
    device_fixture f(1);
    platform::d3d12::scoped_call_trace trace;
    command_list* lists[] = {nullptr, nullptr};
    f.device->main_command_queue().execute(2, lists);
    EXPECT_TRUE(platform::d3d12::call_trace().empty());
}

TEST(CommandSubmission, TheMainQueueIsNamedPerNodeAndBatchesRunOnTheNodeTheirListWasResetFor) {
    device_fixture f(2);
    auto& queue = f.device->main_dx_command_queue();
    EXPECT_EQ(platform::d3d12::object_name(queue.native(0)), "main1");
    EXPECT_EQ(platform::d3d12::object_name(queue.native(1)), "main2");

    auto list = f.device->create_command_list(command_list_type::direct, false, nullptr, "l");
    list->close();
    list->reset(nullptr, 1);
    list->close();
    ASSERT_EQ(f.device->afr().current_node, 0);
    platform::d3d12::scoped_call_trace trace;
    command_list* lists[] = {list.get()};
    queue.execute(1, lists);
    EXPECT_EQ(platform::d3d12::call_trace().front(), "ID3D12CommandQueue::ExecuteCommandLists(main2, 1 lists)");
    EXPECT_EQ(platform::d3d12::statistics().invalid_submissions, 0u);

    // A list reset for the current node keeps that node after the node moves.
    list->reset(nullptr, -1);
    list->close();
    f.device->end_present();
    queue.execute(1, lists);
    EXPECT_EQ(platform::d3d12::call_trace().back(), "ID3D12CommandQueue::Signal(main1, 1)");
}

TEST(CommandSubmission, DisabledSubmissionStillSignalsSoRingsKeepTurning) {
    platform::scoped_machine machine(testing::machine_with_nodes(1));
    auto adapters = testing::enumerate_adapters();
    dx_device_creation_parameters p;
    p.adapter = adapters.adapters.front().get();
    p.disable_command_submission = true;
    globals g;
    dx_device device(g, p);
    auto list = device.create_command_list(command_list_type::direct, false, nullptr, nullptr);
    list->close();
    platform::d3d12::scoped_call_trace trace;
    command_list* lists[] = {list.get()};
    device.main_command_queue().execute(1, lists);
    EXPECT_EQ(count_lines("ID3D12CommandQueue::ExecuteCommandLists"), 0u);
    EXPECT_EQ(count_lines("ID3D12CommandQueue::Signal"), 1u);
    EXPECT_EQ(as_dx(*list).allocator_ring()->next_fence_value(), 2u);
    list->reset(nullptr, -1);  // must not wait: the signal has run
    list->close();
}

TEST(CommandSubmission, ARingReusesAnAllocatorOnlyAfterItsFencePassed) {
    device_fixture f(1);
    platform::d3d12::scoped_delayed_execution delayed;
    auto list = f.device->create_command_list(command_list_type::direct, false, nullptr, nullptr);
    command_allocator_ring& ring = *as_dx(*list).allocator_ring();
    ASSERT_EQ(ring.count(), 1);
    list->close();
    command_list* lists[] = {list.get()};
    f.device->main_command_queue().execute(1, lists);

    // With one allocator the next recording must wait for that submission.
    auto reset = std::async(std::launch::async, [&] { list->reset(nullptr, -1); });
    EXPECT_EQ(reset.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    platform::d3d12::run_all_queued_work();
    reset.get();
    EXPECT_EQ(platform::d3d12::statistics().allocator_resets_in_use, 0u);
    list->close();
}

TEST(CommandSubmission, RingsHoldAtMostFiveAllocatorsAndHandThemOutInTurn) {
    device_fixture f(1);
    command_allocator_ring seven(*f.device, D3D12_COMMAND_LIST_TYPE_DIRECT, 7);
    EXPECT_EQ(seven.count(), 5);
    ID3D12CommandAllocator* first = seven.current();
    for (int i = 0; i < 4; ++i) EXPECT_NE(seven.reset_next(), first);
    // Fresh completion points (value 0) never wait.
    EXPECT_EQ(seven.reset_next(), first);
}

TEST(CommandSubmission, ABatchFreesEveryAllocatorWithTheLastListsSignal) {
    device_fixture f(1);
    platform::d3d12::scoped_delayed_execution delayed;
    auto a = f.device->create_command_list(command_list_type::direct, false, nullptr, nullptr);
    auto b = f.device->create_command_list(command_list_type::direct, false, nullptr, nullptr);
    auto c = f.device->create_command_list(command_list_type::direct, false, nullptr, nullptr);
    for (auto* l : {a.get(), b.get(), c.get()}) l->close();
    command_list* lists[] = {a.get(), b.get(), c.get()};
    f.device->main_command_queue().execute(3, lists);

    command_allocator_ring& ring_c = *as_dx(*c).allocator_ring();
    for (auto* l : {a.get(), b.get()}) {
        const auto& point = as_dx(*l).allocator_ring()->point(0);
        EXPECT_EQ(point.fence, &ring_c.ring_fence());
        EXPECT_EQ(point.value, 1u);
    }
    auto reset = std::async(std::launch::async, [&] { a->reset(nullptr, -1); });
    EXPECT_EQ(reset.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    platform::d3d12::run_all_queued_work();
    reset.get();
    a->close();
}

TEST(CommandSubmission, FenceEventsReportWhetherTheyWereSignalled) {
    device_fixture f(1);
    auto fence = f.device->create_fence(0, 0);
    auto event = f.device->create_fence_event(true);
    EXPECT_FALSE(event->wait(0));
    fence->set_event_on_completion(3, *event);
    fence->signal(3);
    EXPECT_TRUE(event->wait(0));
    EXPECT_TRUE(event->wait(0));  // manual reset: stays signalled
    event->reset();
    EXPECT_FALSE(event->wait(0));
}

TEST(CommandSubmission, QueueSignalAndWaitOrderWorkAcrossQueues) {
    device_fixture f(1);
    auto copy_queue = f.device->create_command_queue(command_list_type::compute, 0, "async");
    auto fence = f.device->create_fence(0, 0);
    auto& main = f.device->main_command_queue();
    main.wait(*fence, 1, -1);
    main.signal(*fence, 2, -1);
    EXPECT_EQ(fence->completed_value(), 0u);
    copy_queue->signal(*fence, 1, -1);
    EXPECT_EQ(fence->completed_value(), 2u);
    EXPECT_EQ(copy_queue->type(), command_list_type::compute);
    EXPECT_EQ(copy_queue->timestamp_frequency(), standin_timestamp_frequency);
}

TEST(CommandSubmission, FailedNativeCallsNameTheCall) {
    device_fixture f(1);
    platform::scoped_faults faults;
    auto fence = f.device->create_fence(0, 0);
    struct case_ {
        const char* fault;
        const char* call_text;
        std::function<void()> run;
    };
    const std::vector<case_> cases = {
        {"ID3D12CommandQueue::Signal", "native->Signal(static_cast<dx_fence&>(fence).native(), value)",
         [&] { f.device->main_command_queue().signal(*fence, 1, -1); }},
        {"ID3D12CommandQueue::Wait", "native->Wait(static_cast<dx_fence const&>(fence).native(), value)",
         [&] { f.device->main_command_queue().wait(*fence, 1, -1); }},
        {"ID3D12Fence::Signal", "m_native->Signal(value)", [&] { fence->signal(1); }},
        {"ID3D12Device::CreateCommandQueue",
         "native_device->CreateCommandQueue( &m_desc, IID_PPV_ARGS(&created))",
         [&] { f.device->create_command_queue(command_list_type::direct, 0, nullptr); }},
        {"ID3D12CommandAllocator::Reset", "m_allocators[m_current_index]->Reset()",
         [&] {
             command_allocator_ring ring(*f.device, D3D12_COMMAND_LIST_TYPE_DIRECT, 2);
             ring.reset_next();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        platform::inject_fault(c.fault, E_OUTOFMEMORY);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), E_OUTOFMEMORY);
            EXPECT_NE(std::string(e.what()).find(c.call_text), std::string::npos) << e.what();
        }
    }
}

TEST(AfrFenceSet, SignalsTheCurrentNodesFenceAndWaitsOnlyWhenNeeded) {
    device_fixture f(2);
    afr_fence_set fences(*f.device);
    EXPECT_EQ(fences.signal(), 1u);
    EXPECT_EQ(fences.signal(), 2u);
    auto event = f.device->create_fence_event(true);
    fences.wait(2, *event);
    EXPECT_FALSE(event->wait(0));  // reached values never touch the event

    f.device->end_present();
    EXPECT_EQ(fences.current_value(), 0u);
    EXPECT_EQ(fences.signal(), 1u);
    EXPECT_EQ(platform::d3d12::statistics().invalid_submissions, 0u);

    platform::d3d12::scoped_delayed_execution delayed;
    const std::uint64_t value = fences.signal();
    auto wait = std::async(std::launch::async, [&] { fences.wait(value, *event); });
    EXPECT_EQ(wait.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    platform::d3d12::run_all_queued_work();
    wait.get();
}

}  // namespace
}  // namespace zel::graphics::dx
