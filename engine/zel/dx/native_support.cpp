#include "engine/zel/dx/native_support.hpp"

#include <iterator>

#include "engine/zel/dx/dx_errors.hpp"

namespace zel::graphics::dx {

D3D_FEATURE_LEVEL max_supported_d3d12_feature_level(ID3D12Device* device) {
    static constexpr D3D_FEATURE_LEVEL requested[] = {
        D3D_FEATURE_LEVEL_9_1,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_3,
        D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_11_0,
        D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_12_0, D3D_FEATURE_LEVEL_12_1,
    };
    D3D12_FEATURE_DATA_FEATURE_LEVELS inout{};
    inout.NumFeatureLevels = static_cast<UINT>(std::size(requested));
    inout.pFeatureLevelsRequested = requested;
    ZEL_DX_CALL(device->CheckFeatureSupport(D3D12_FEATURE_FEATURE_LEVELS, &inout, sizeof(D3D12_FEATURE_DATA_FEATURE_LEVELS)));
    return inout.MaxSupportedFeatureLevel;
}

D3D12_FEATURE_DATA_D3D12_OPTIONS supported_d3d12_options(ID3D12Device* device) {
    D3D12_FEATURE_DATA_D3D12_OPTIONS out{};
    ZEL_DX_CALL(device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &out, sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS)));
    return out;
}

D3D12_FEATURE_DATA_ARCHITECTURE device_architecture(ID3D12Device* device) {
    D3D12_FEATURE_DATA_ARCHITECTURE out{};
    ZEL_DX_CALL(device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE, &out, sizeof(out)));
    return out;
}

}  // namespace zel::graphics::dx
