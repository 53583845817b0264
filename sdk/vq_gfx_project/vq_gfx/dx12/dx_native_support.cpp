#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_support.hpp"

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

D3D12_FEATURE_DATA_D3D12_OPTIONS supported_d3d12_options(ID3D12Device* device) {
    D3D12_FEATURE_DATA_D3D12_OPTIONS options{};
    VQ_GFX_CHECK_HRESULT(device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &options, sizeof(options)));
    return options;
}

}  // namespace vq_gfx::dx12
