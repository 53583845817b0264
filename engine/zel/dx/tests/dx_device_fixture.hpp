#pragma once
// A described machine and the engine adapters of it, for device tests.
#include <memory>
#include <optional>
#include <vector>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_device_setup.hpp"
#include "engine/zel/dxgi/adapter.hpp"
#include "engine/zel/globals.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace zel::graphics::dx::testing {

struct machine_adapters {
    std::vector<std::shared_ptr<dxgi::adapter>> adapters;
    std::shared_ptr<dxgi::adapter> warp;
};

// The adapters of the current machine description, as a factory lists them.
inline machine_adapters enumerate_adapters() {
    machine_adapters out;
    IDXGIFactory4* factory = nullptr;
    if (CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)) != S_OK) return out;
    IDXGIAdapter1* adapter1 = nullptr;
    for (UINT i = 0; factory->EnumAdapters1(i, &adapter1) == S_OK; ++i) {
        IDXGIAdapter3* adapter = nullptr;
        adapter1->QueryInterface(IID_PPV_ARGS(&adapter));
        adapter1->Release();
        out.adapters.push_back(std::make_shared<dxgi::adapter>(adapter));
        adapter->Release();
    }
    IDXGIAdapter3* warp = nullptr;
    if (factory->EnumWarpAdapter(IID_PPV_ARGS(&warp)) == S_OK) {
        out.warp = std::make_shared<dxgi::adapter>(warp);
        warp->Release();
    }
    factory->Release();
    return out;
}

inline platform::machine_description machine_with_nodes(std::uint32_t nodes) {
    platform::machine_description d;
    d.adapters[0].node_count = nodes;
    return d;
}

// A device on the first adapter of a machine with `nodes` nodes, all used.
class device_fixture {
public:
    explicit device_fixture(std::uint32_t nodes, bool explicit_heaps = true, bool progress_tracking = false)
        : machine_(machine_with_nodes(nodes)), adapters_(enumerate_adapters()) {
        dx_device_creation_parameters p;
        p.adapter = adapters_.adapters.front().get();
        p.max_gpu_count = 4;
        p.disable_explicit_resource_heaps = !explicit_heaps;
        p.enable_progress_tracking = progress_tracking;
        device = std::make_unique<dx_device>(globals_, p);
    }
    ~device_fixture() { device.reset(); }

    std::unique_ptr<dx_device> device;

private:
    platform::scoped_machine machine_;
    machine_adapters adapters_;
    globals globals_;
};

// The view a CPU descriptor handle of the device's heaps holds; empty for a
// slot never written.
inline std::optional<platform::d3d12::descriptor_record> descriptor_slot(std::uint64_t handle) {
    return platform::d3d12::descriptor_at({static_cast<SIZE_T>(handle)});
}

// Counts what an upload buffer was asked to copy.
class recording_upload_buffer : public dx_upload_buffer {
public:
    void upload(ID3D12Resource* destination, const D3D12_RESOURCE_DESC&, resource_state current_state,
                const subresource_data*) override {
        ++uploads;
        last_destination = destination;
        last_state = current_state;
    }
    int uploads = 0;
    ID3D12Resource* last_destination = nullptr;
    resource_state last_state = 0;
};

}  // namespace zel::graphics::dx::testing
