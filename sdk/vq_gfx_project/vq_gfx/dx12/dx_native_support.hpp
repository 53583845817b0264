#pragma once
// Feature queries of a device.
#include "platform/d3d12/d3d12.hpp"

namespace vq_gfx::dx12 {

// The device's option record; throws the failed-call report when the query
// fails.
D3D12_FEATURE_DATA_D3D12_OPTIONS supported_d3d12_options(ID3D12Device* device);
// The highest of the levels 9_1 to 12_1 the device supports; throws the
// failed-call report when the query fails.
D3D_FEATURE_LEVEL max_supported_d3d12_feature_level(ID3D12Device* device);
// The architecture of node 0; throws the failed-call report when the query
// fails.
D3D12_FEATURE_DATA_ARCHITECTURE device_architecture(ID3D12Device* device);

}  // namespace vq_gfx::dx12
