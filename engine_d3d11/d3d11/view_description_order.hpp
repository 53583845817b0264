#pragma once
// The order of view descriptions as cache keys: format and dimension as
// signed numbers, the depth-stencil flags, then only the union members the
// dimension uses, so descriptions differing in unused members are equal.
// A dimension the view kind does not define throws d3d11_error
// "Unknown <kind> view dimension".
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

struct view_description_less {
    bool operator()(const D3D11_SHADER_RESOURCE_VIEW_DESC& a, const D3D11_SHADER_RESOURCE_VIEW_DESC& b) const;
    bool operator()(const D3D11_RENDER_TARGET_VIEW_DESC& a, const D3D11_RENDER_TARGET_VIEW_DESC& b) const;
    bool operator()(const D3D11_DEPTH_STENCIL_VIEW_DESC& a, const D3D11_DEPTH_STENCIL_VIEW_DESC& b) const;
    bool operator()(const D3D11_UNORDERED_ACCESS_VIEW_DESC& a, const D3D11_UNORDERED_ACCESS_VIEW_DESC& b) const;
};

}  // namespace zel::d3d11
