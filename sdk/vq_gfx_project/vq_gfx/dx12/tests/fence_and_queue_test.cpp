#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_command_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using vq_gfx::dx12::testing::error_of;

using Fence = vq_gfx::dx12::testing::device_test;

TEST_F(Fence, OnlyTheCrossAdapterFlagMakesASharedHandle) {
    const struct {
        std::uint32_t flags;
        bool shared;
    } rows[] = {{0, false}, {D3D12_FENCE_FLAG_SHARED, false}, {D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER, true},
                {D3D12_FENCE_FLAG_SHARED | D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER, true}};
    for (const auto& r : rows) {
        const dx_fence fence(device.get(), 5, r.flags);
        EXPECT_EQ(fence.native()->GetCompletedValue(), 5u);
        EXPECT_EQ(fence.shared_handle() != nullptr, r.shared) << r.flags;
    }
}

TEST_F(Fence, ASecondAdaptersDeviceOpensTheSharedFenceAndSeesItsSignals) {
    platform::machine_description two;
    two.adapters.push_back(platform::default_adapter());
    two.adapters[1].name = "Presenting GPU";
    two.adapters[1].luid_low = 77;
    const platform::scoped_machine machine(two);
    vq_platform::com_ptr<IDXGIFactory4> factory;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.receive())), S_OK);
    vq_platform::com_ptr<IDXGIAdapter1> adapters[2];
    vq_platform::com_ptr<ID3D12Device> devices[2];
    for (UINT i = 0; i < 2; ++i) {
        ASSERT_EQ(factory->EnumAdapters1(i, adapters[i].receive()), S_OK);
        ASSERT_EQ(D3D12CreateDevice(adapters[i].get(), D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(devices[i].receive())),
                  S_OK);
    }
    dx_fence rendering(devices[0].get(), 0, D3D12_FENCE_FLAG_SHARED | D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER);
    const dx_fence presenting(rendering, devices[1].get());
    EXPECT_EQ(presenting.shared_handle(), nullptr);

    // Signalled on the rendering adapter's queue, seen and waited for on
    // the presenting one.
    const dx_command_queue queue(devices[0].get(), D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_QUEUE_PRIORITY_HIGH);
    queue.signal(rendering, 3);
    EXPECT_EQ(presenting.native()->GetCompletedValue(), 3u);
    dx_fence_event event;
    presenting.set_event_on_completion(3, event);
    EXPECT_TRUE(event.wait(0));

    // A fence without a shared handle cannot be opened elsewhere.
    const dx_fence private_fence(devices[0].get(), 0, D3D12_FENCE_FLAG_SHARED);
    const std::string report = error_of([&] { dx_fence opened(private_fence, devices[1].get()); });
    EXPECT_NE(report.find("Expression: device->OpenSharedHandle(m_shared_handle, IID_PPV_ARGS(m_native.receive()))"),
              std::string::npos);
}

TEST_F(Fence, FailedCallsThrowTheReportNamingTheCall) {
    struct row {
        const char* fault;
        const char* expression;
        std::function<void()> call;
    };
    const row rows[] = {
        {"ID3D12Device::CreateFence",
         "device->CreateFence( initial_value, static_cast<D3D12_FENCE_FLAGS>(flags), "
         "IID_PPV_ARGS(m_native.receive()))",
         [&] { dx_fence f(device.get(), 0, 0); }},
        {"ID3D12Device::CreateSharedHandle",
         "device->CreateSharedHandle( m_native.get(), nullptr, GENERIC_ALL, nullptr, &m_shared_handle)",
         [&] { dx_fence f(device.get(), 0, D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER); }},
        {"ID3D12Fence::SetEventOnCompletion",
         "m_native->SetEventOnCompletion(value, static_cast<dx_fence_event&>(e).native())",
         [&] {
             dx_fence f(device.get(), 0, 0);
             dx_fence_event e;
             f.set_event_on_completion(1, e);
         }},
        {"ID3D12Device::CreateCommandQueue", "device->CreateCommandQueue(&m_desc, IID_PPV_ARGS(m_native.receive()))",
         [&] { dx_command_queue q(device.get(), D3D12_COMMAND_LIST_TYPE_COPY, D3D12_COMMAND_QUEUE_PRIORITY_NORMAL); }},
    };
    for (const row& r : rows) {
        platform::inject_fault(r.fault, E_OUTOFMEMORY);
        const std::string report = error_of(r.call);
        EXPECT_NE(report.find(std::string("Expression: ") + r.expression + "\nError: "), std::string::npos) << report;
        EXPECT_NE(report.find("(0x8007000e)"), std::string::npos) << report;
        platform::clear_faults();
    }
}

TEST_F(Fence, QueuesAnswerTheirKindSignalWaitAndTellTheirFrequency) {
    const struct {
        D3D12_COMMAND_LIST_TYPE type;
        std::uint32_t kind;
    } rows[] = {{D3D12_COMMAND_LIST_TYPE_DIRECT, queue_kind::universal},
                {D3D12_COMMAND_LIST_TYPE_COMPUTE, queue_kind::compute},
                {D3D12_COMMAND_LIST_TYPE_COPY, queue_kind::copy}};
    for (const auto& r : rows) {
        const dx_command_queue queue(device.get(), r.type, D3D12_COMMAND_QUEUE_PRIORITY_HIGH);
        EXPECT_EQ(queue.type(), r.kind);
        EXPECT_EQ(queue.desc().Priority, D3D12_COMMAND_QUEUE_PRIORITY_HIGH);
        EXPECT_EQ(queue.desc().NodeMask, 0u);
    }
    // Bundles have no queues of their own: the device refuses one.
    EXPECT_NE(error_of([&] {
                  dx_command_queue q(device.get(), D3D12_COMMAND_LIST_TYPE_BUNDLE, D3D12_COMMAND_QUEUE_PRIORITY_NORMAL);
              }).find("(0x80070057)"),
              std::string::npos);
    const dx_command_queue direct(device.get(), D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_QUEUE_PRIORITY_NORMAL);
    EXPECT_EQ(direct.timestamp_frequency(), standin_timestamp_frequency);

    // The queue waits on the GPU for a fence another queue signals.
    const platform::d3d12::scoped_delayed_execution delayed;
    const dx_command_queue copy(device.get(), D3D12_COMMAND_LIST_TYPE_COPY, D3D12_COMMAND_QUEUE_PRIORITY_NORMAL);
    dx_fence uploaded(device.get(), 0, 0);
    dx_fence done(device.get(), 0, 0);
    direct.wait(uploaded, 1);
    direct.signal(done, 1);
    platform::d3d12::run_all_queued_work();
    EXPECT_EQ(done.native()->GetCompletedValue(), 0u);
    copy.signal(uploaded, 1);
    platform::d3d12::run_all_queued_work();
    EXPECT_EQ(done.native()->GetCompletedValue(), 1u);

    platform::inject_fault("ID3D12CommandQueue::GetTimestampFrequency", E_FAIL);
    EXPECT_NE(error_of([&] { direct.timestamp_frequency(); })
                  .find("Expression: m_native->GetTimestampFrequency(&frequency)"),
              std::string::npos);
}

}  // namespace
