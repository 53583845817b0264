#pragma once
// Feature queries of a device.
#include "platform/d3d12/d3d12.hpp"

namespace vq_gfx::dx12 {

// The device's option record; throws the failed-call report when the query
// fails.
D3D12_FEATURE_DATA_D3D12_OPTIONS supported_d3d12_options(ID3D12Device* device);

}  // namespace vq_gfx::dx12
