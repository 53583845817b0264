#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_native_support.hpp"

#include "sdk_mesh/vq_gfx_project/vq_gfx/error_report.hpp"

namespace vq_gfx::dx12 {
inline namespace mesh {

D3D12_FEATURE_DATA_D3D12_OPTIONS supported_d3d12_options(ID3D12Device* device) {
    D3D12_FEATURE_DATA_D3D12_OPTIONS out{};
    VQ_GFX_CHECK_NATIVE(device->CheckFeatureSupport( D3D12_FEATURE_D3D12_OPTIONS, &out, sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS)));
    return out;
}

D3D12_FEATURE_DATA_ARCHITECTURE device_architecture(ID3D12Device* device) {
    D3D12_FEATURE_DATA_ARCHITECTURE out{};
    out.NodeIndex = 0;
    VQ_GFX_CHECK_NATIVE(device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE, &out, sizeof(out)));
    return out;
}

}  // namespace mesh
}  // namespace vq_gfx::dx12
