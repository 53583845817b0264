#pragma once
// What the platform's debug layer checks when a view is created against its
// resource: castable format, a dimension the resource has, mip, slice and
// element ranges inside it, and a complete description for a null view.
// Each check returns why the view is invalid, or an empty text.
#include <string>

#include "platform/d3d12/d3d12.hpp"

namespace platform::d3d12 {

std::string check_view(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC* desc);
std::string check_view(ID3D12Resource* resource, const D3D12_UNORDERED_ACCESS_VIEW_DESC* desc);
std::string check_view(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* desc);
std::string check_view(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* desc);

// Counts the invalid view and writes it to the call trace.
void report_invalid_view(const char* method, ID3D12Resource* resource, const std::string& reason);

}  // namespace platform::d3d12
