#pragma once
// The device's native feature queries.
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

// The native interface stored in an opaque per-node slot.
template <class T>
T* native_ptr(void* object) {
    return static_cast<T*>(object);
}

// The highest of the levels 9_1 to 12_1 the device supports.
D3D_FEATURE_LEVEL max_supported_d3d12_feature_level(ID3D12Device* device);
D3D12_FEATURE_DATA_D3D12_OPTIONS supported_d3d12_options(ID3D12Device* device);
// The architecture of GPU node 0.
D3D12_FEATURE_DATA_ARCHITECTURE device_architecture(ID3D12Device* device);

}  // namespace zel::graphics::dx

namespace zel::graphics {

// The device's native state objects: copies of the converted descriptions.
struct native_blend_state {
    D3D12_BLEND_DESC desc;
};
struct native_rasterizer_state {
    D3D12_RASTERIZER_DESC desc;
};
struct native_depth_stencil_state {
    D3D12_DEPTH_STENCIL_DESC desc;
};

}  // namespace zel::graphics
