#pragma once
// A stand-in device for the backend's building blocks, with the helpers their
// tests share.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"

namespace vq_gfx::dx12::testing {

using vq_shared::testing::error_of;

// A device on the machine's first adapter; faults injected by a test are
// cleared with it.
class device_test : public ::testing::Test {
protected:
    device_test() { make_device(); }

    void make_device() {
        device.reset();
        ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.receive())), S_OK);
    }

    // A committed resource in `state`.
    vq_platform::com_ptr<ID3D12Resource> committed(D3D12_HEAP_TYPE heap, const D3D12_RESOURCE_DESC& desc,
                                                   D3D12_RESOURCE_STATES state) {
        const D3D12_HEAP_PROPERTIES properties{heap, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
        vq_platform::com_ptr<ID3D12Resource> resource;
        EXPECT_EQ(device->CreateCommittedResource(&properties, D3D12_HEAP_FLAG_NONE, &desc, state, nullptr,
                                                  IID_PPV_ARGS(resource.receive())),
                  S_OK);
        return resource;
    }

    static D3D12_RESOURCE_DESC buffer_desc(UINT64 size) {
        return {D3D12_RESOURCE_DIMENSION_BUFFER, 0, size, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
                D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE};
    }
    static D3D12_RESOURCE_DESC texture_desc(DXGI_FORMAT format, UINT64 width, UINT height, UINT16 mips = 1,
                                            UINT16 layers = 1) {
        return {D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, width, height, layers, mips, format, {1, 0},
                D3D12_TEXTURE_LAYOUT_UNKNOWN, D3D12_RESOURCE_FLAG_NONE};
    }

    platform::scoped_faults faults;
    vq_platform::com_ptr<ID3D12Device> device;
};

// The "Message: " line of a check report, or the whole text when it has
// none.
inline std::string message_of(const std::string& report) {
    const auto at = report.rfind("Message: ");
    return at == std::string::npos ? report : report.substr(at + 9);
}

}  // namespace vq_gfx::dx12::testing
