// Loads arbitrary bytes as a DDS file with a few halve counts on a
// Direct3D 11 stand-in device, which copies every byte each subresource
// record names into the texture: a record reaching outside the file is
// caught by the address sanitizer. Every failure must be an HRESULT, never
// a crash, a hang or an unbounded allocation.
#include <cstdint>
#include <vector>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/dds_texture_loader.hpp"

namespace {

ID3D11Device* stand_in_device() {
    static ID3D11Device* device = [] {
        ID3D11Device* made = nullptr;
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &made, nullptr,
                          nullptr);
        return made;
    }();
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that reading one byte past the file is reported.
    const std::vector<std::uint8_t> file(data, data + size);
    for (int halve : {0, 1, 40}) {
        zel::com_ptr<ID3D11Resource> texture;
        zel::d3d11::create_dds_texture_from_memory(stand_in_device(), file.data(), file.size(), texture.receive(),
                                                   halve);
    }
    return 0;
}
