// Reads arbitrary bytes as the machine description of PLATFORM_MACHINE and
// lets the stand-ins use it as a program does: the factory enumerates the
// adapters (and the software adapter), their descriptions, outputs and
// display modes, and a device is made on each adapter. Every failure must
// be an error (an exception or an HRESULT), never a crash, a hang or an
// allocation the document's size cannot justify.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/dxgi.hpp"
#include "platform/machine/machine.hpp"

namespace {

void use_output(IDXGIOutput* output) {
    DXGI_OUTPUT_DESC desc{};
    output->GetDesc(&desc);
    for (DXGI_FORMAT format : {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM}) {
        UINT count = 0;
        if (output->GetDisplayModeList(format, 0, &count, nullptr) != S_OK || count == 0 || count > 4096) continue;
        std::vector<DXGI_MODE_DESC> modes(count);
        output->GetDisplayModeList(format, 0, &count, modes.data());
    }
}

void use_adapter(IDXGIAdapter1* adapter) {
    DXGI_ADAPTER_DESC1 desc{};
    adapter->GetDesc1(&desc);
    for (UINT o = 0; o < 64; ++o) {
        IDXGIOutput* output = nullptr;
        if (adapter->EnumOutputs(o, &output) != S_OK) break;
        use_output(output);
        output->Release();
    }
    ID3D12Device* device = nullptr;
    if (D3D12CreateDevice(adapter, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(&device)) == S_OK) {
        (void)device->GetNodeCount();
        device->Release();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::machine_description description;
    try {
        description = platform::parse_machine_description(std::string(reinterpret_cast<const char*>(data), size),
                                                           "fuzz.json");
    } catch (const std::runtime_error&) {
        return 0;
    }
    const platform::scoped_machine machine(std::move(description));
    IDXGIFactory4* factory = nullptr;
    if (CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)) != S_OK) return 0;
    for (UINT a = 0; a < 64; ++a) {
        IDXGIAdapter1* adapter = nullptr;
        if (factory->EnumAdapters1(a, &adapter) != S_OK) break;
        use_adapter(adapter);
        adapter->Release();
    }
    IDXGIAdapter1* warp = nullptr;
    if (factory->EnumWarpAdapter(IID_PPV_ARGS(&warp)) == S_OK) {
        use_adapter(warp);
        warp->Release();
    }
    factory->Release();
    return 0;
}
