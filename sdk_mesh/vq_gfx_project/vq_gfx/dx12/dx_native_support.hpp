#pragma once
// The device's feature records; a failed query throws the native-call
// report.
#include "platform/d3d12/d3d12.hpp"

namespace vq_gfx::dx12 {
inline namespace mesh {

D3D12_FEATURE_DATA_D3D12_OPTIONS supported_d3d12_options(ID3D12Device* device);
// Node 0.
D3D12_FEATURE_DATA_ARCHITECTURE device_architecture(ID3D12Device* device);

}  // namespace mesh
}  // namespace vq_gfx::dx12
