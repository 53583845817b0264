#include "platform/dxgi/format_family.hpp"

namespace platform::dxgi {
namespace {

struct family_range {
    UINT first;
    UINT last;
    DXGI_FORMAT family;
};

// Runs of the numbering that belong to one typeless format, the typeless
// one first.
constexpr family_range ranges[] = {
    {1, 4, DXGI_FORMAT_R32G32B32A32_TYPELESS},  {5, 8, DXGI_FORMAT_R32G32B32_TYPELESS},
    {9, 14, DXGI_FORMAT_R16G16B16A16_TYPELESS}, {15, 18, DXGI_FORMAT_R32G32_TYPELESS},
    {19, 22, DXGI_FORMAT_R32G8X24_TYPELESS},    {23, 25, DXGI_FORMAT_R10G10B10A2_TYPELESS},
    {27, 32, DXGI_FORMAT_R8G8B8A8_TYPELESS},    {33, 38, DXGI_FORMAT_R16G16_TYPELESS},
    {39, 43, DXGI_FORMAT_R32_TYPELESS},         {44, 47, DXGI_FORMAT_R24G8_TYPELESS},
    {48, 52, DXGI_FORMAT_R8G8_TYPELESS},        {53, 59, DXGI_FORMAT_R16_TYPELESS},
    {60, 64, DXGI_FORMAT_R8_TYPELESS},          {70, 72, DXGI_FORMAT_BC1_TYPELESS},
    {73, 75, DXGI_FORMAT_BC2_TYPELESS},         {76, 78, DXGI_FORMAT_BC3_TYPELESS},
    {79, 81, DXGI_FORMAT_BC4_TYPELESS},         {82, 84, DXGI_FORMAT_BC5_TYPELESS},
    {94, 96, DXGI_FORMAT_BC6H_TYPELESS},        {97, 99, DXGI_FORMAT_BC7_TYPELESS},
};

}  // namespace

DXGI_FORMAT format_family(DXGI_FORMAT format) {
    for (const family_range& r : ranges)
        if (format >= r.first && format <= r.last) return r.family;
    // The BGRA formats were numbered apart from their typeless forms.
    switch (format) {
        case DXGI_FORMAT_B8G8R8A8_UNORM:
        case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB: return DXGI_FORMAT_B8G8R8A8_TYPELESS;
        case DXGI_FORMAT_B8G8R8X8_UNORM:
        case DXGI_FORMAT_B8G8R8X8_UNORM_SRGB: return DXGI_FORMAT_B8G8R8X8_TYPELESS;
        default: return format;
    }
}

bool is_typeless(DXGI_FORMAT format) {
    if (format == DXGI_FORMAT_B8G8R8A8_TYPELESS || format == DXGI_FORMAT_B8G8R8X8_TYPELESS) return true;
    for (const family_range& r : ranges)
        if (format == r.first) return true;
    return false;
}

}  // namespace platform::dxgi
