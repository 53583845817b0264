#pragma once
// Handing fences and resources from one device to another, for the copy of
// each frame to a display on another GPU.
#include <memory>
#include <string>

#include "engine/zel/dx/dx_fence.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace player::ui {

// A shared handle of `object` named "<index> <name>" (index 0 or more) or
// `name` alone. The caller closes it. Throws
// zel::graphics::dx::function_error naming CreateSharedHandle.
HANDLE get_shared_handle(ID3D12Device* device, ID3D12DeviceChild* object, const std::string& name, int index);

// `fence` (created shared on `source`) opened on `destination`. Throws
// zel::graphics::dx::function_error naming the failing call.
std::unique_ptr<zel::graphics::dx::dx_fence> share_fence(ID3D12Device* source, ID3D12Fence* fence,
                                                         ID3D12Device* destination, const std::string& name);

}  // namespace player::ui
