#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_support.hpp"

#include <iterator>

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

D3D12_FEATURE_DATA_D3D12_OPTIONS supported_d3d12_options(ID3D12Device* device) {
    D3D12_FEATURE_DATA_D3D12_OPTIONS options{};
    VQ_GFX_CHECK_HRESULT(device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &options, sizeof(options)));
    return options;
}

D3D_FEATURE_LEVEL max_supported_d3d12_feature_level(ID3D12Device* device) {
    static constexpr D3D_FEATURE_LEVEL levels[] = {
        D3D_FEATURE_LEVEL_9_1,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_10_0,
        D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_12_0,
        D3D_FEATURE_LEVEL_12_1};
    D3D12_FEATURE_DATA_FEATURE_LEVELS inout{static_cast<UINT>(std::size(levels)), levels, D3D_FEATURE_LEVEL_9_1};
    VQ_GFX_CHECK_HRESULT(device->CheckFeatureSupport( D3D12_FEATURE_FEATURE_LEVELS, &inout, sizeof(D3D12_FEATURE_DATA_FEATURE_LEVELS)));
    return inout.MaxSupportedFeatureLevel;
}

D3D12_FEATURE_DATA_ARCHITECTURE device_architecture(ID3D12Device* device) {
    D3D12_FEATURE_DATA_ARCHITECTURE out{};
    out.NodeIndex = 0;
    VQ_GFX_CHECK_HRESULT(device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE, &out, sizeof(out)));
    return out;
}

}  // namespace vq_gfx::dx12
