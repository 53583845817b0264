#pragma once
// One display mode as DXGI describes it, handed out by value in a shared
// pointer. The Direct3D 12 engine's display mode is another record, so this
// one lives in the tree's inline namespace.
#include <vector>

#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi::inline d3d11 {

struct display_mode {
    DXGI_MODE_DESC desc{};
};

// An output's modes for one format, in the order the output listed them.
struct display_mode_list {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    std::vector<DXGI_MODE_DESC> modes;
};

}  // namespace zel::dxgi::inline d3d11
