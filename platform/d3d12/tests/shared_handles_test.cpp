#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/dxgi.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace {

using platform::testing::released;

platform::machine_description two_adapters() {
    platform::machine_description d;
    d.adapters.push_back(platform::default_adapter());
    d.adapters[1].name = "Second GPU";
    d.adapters[1].luid_low = 22;
    return d;
}

// A device on each adapter of the machine.
class SharedHandles : public ::testing::Test {
protected:
    SharedHandles() : machine_(two_adapters()) {
        released<IDXGIFactory4> factory;
        EXPECT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
        for (UINT i = 0; i < 2; ++i) {
            released<IDXGIAdapter1> adapter;
            EXPECT_EQ(factory.p->EnumAdapters1(i, adapter.out()), S_OK);
            EXPECT_EQ(D3D12CreateDevice(adapter.p, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(devices[i].out())), S_OK);
        }
    }

    HANDLE share(ID3D12DeviceChild* object) {
        HANDLE handle = nullptr;
        EXPECT_EQ(devices[0].p->CreateSharedHandle(object, nullptr, GENERIC_ALL, L"shared", &handle), S_OK);
        return handle;
    }

    platform::scoped_machine machine_;
    platform::scoped_faults faults_;
    released<ID3D12Device> devices[2];
};

TEST_F(SharedHandles, BothDevicesSeeOneFenceAndOneResource) {
    released<ID3D12Fence> fence;
    ASSERT_EQ(devices[0].p->CreateFence(0, D3D12_FENCE_FLAG_SHARED, IID_PPV_ARGS(fence.out())), S_OK);
    HANDLE fence_handle = share(fence.p);
    released<ID3D12Fence> opened_fence;
    ASSERT_EQ(devices[1].p->OpenSharedHandle(fence_handle, IID_PPV_ARGS(opened_fence.out())), S_OK);
    // The object outlives the handle.
    EXPECT_TRUE(CloseHandle(fence_handle));
    fence.p->Signal(7);
    EXPECT_EQ(opened_fence.p->GetCompletedValue(), 7u);

    const D3D12_HEAP_PROPERTIES upload{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                       D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
    const D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_BUFFER, 0, 256, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
                                   D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE};
    released<ID3D12Resource> resource;
    ASSERT_EQ(devices[0].p->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_SHARED, &desc,
                                                    D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                    IID_PPV_ARGS(resource.out())),
              S_OK);
    HANDLE resource_handle = share(resource.p);
    released<ID3D12Resource> opened;
    ASSERT_EQ(devices[1].p->OpenSharedHandle(resource_handle, IID_PPV_ARGS(opened.out())), S_OK);
    CloseHandle(resource_handle);
    void* written = nullptr;
    void* read = nullptr;
    ASSERT_EQ(resource.p->Map(0, nullptr, &written), S_OK);
    std::memcpy(written, "across", 7);
    ASSERT_EQ(opened.p->Map(0, nullptr, &read), S_OK);
    EXPECT_STREQ(static_cast<const char*>(read), "across");
    EXPECT_EQ(opened.p->GetDesc().Width, 256u);
}

TEST_F(SharedHandles, OnlySharedObjectsAndLiveHandlesAreAccepted) {
    released<ID3D12Fence> private_fence;
    ASSERT_EQ(devices[0].p->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(private_fence.out())), S_OK);
    HANDLE handle = reinterpret_cast<HANDLE>(std::uintptr_t{1});
    EXPECT_EQ(devices[0].p->CreateSharedHandle(private_fence.p, nullptr, GENERIC_ALL, nullptr, &handle),
              E_INVALIDARG);
    EXPECT_EQ(handle, nullptr);

    released<ID3D12Fence> fence;
    ASSERT_EQ(devices[0].p->CreateFence(0, D3D12_FENCE_FLAG_SHARED, IID_PPV_ARGS(fence.out())), S_OK);
    handle = share(fence.p);
    released<ID3D12Resource> wrong_kind;
    EXPECT_EQ(devices[1].p->OpenSharedHandle(handle, IID_PPV_ARGS(wrong_kind.out())), E_NOINTERFACE);
    CloseHandle(handle);
    released<ID3D12Fence> closed;
    EXPECT_EQ(devices[1].p->OpenSharedHandle(handle, IID_PPV_ARGS(closed.out())), E_INVALIDARG);

    // Failures on demand, named after the call.
    platform::inject_fault("ID3D12Device::CreateSharedHandle", E_ACCESSDENIED);
    EXPECT_EQ(devices[0].p->CreateSharedHandle(fence.p, nullptr, GENERIC_ALL, nullptr, &handle), E_ACCESSDENIED);
    handle = share(fence.p);
    platform::inject_fault("ID3D12Device::OpenSharedHandle", E_OUTOFMEMORY);
    EXPECT_EQ(devices[1].p->OpenSharedHandle(handle, IID_PPV_ARGS(closed.out())), E_OUTOFMEMORY);
    CloseHandle(handle);
}

}  // namespace
