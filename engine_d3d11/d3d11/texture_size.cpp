#include "engine_d3d11/d3d11/texture_size.hpp"

#include <algorithm>

#include "engine_d3d11/dxgi/formats.hpp"

namespace zel::inline d3d11 {
namespace {

constexpr int r1_unorm = 66;

std::uint64_t bits_per_texel(DXGI_FORMAT format) {
    const int f = static_cast<int>(format);
    if (f == r1_unorm) return 1;
    if ((f >= 70 && f <= 72) || (f >= 79 && f <= 81)) return 4;
    return 8u * static_cast<std::uint64_t>(zel::dxgi::bytes_per_pixel(format));
}

}  // namespace

bool is_block_compressed(DXGI_FORMAT format) {
    const int f = static_cast<int>(format);
    return (f >= 70 && f <= 84) || (f >= 94 && f <= 99);
}

std::uint64_t texture_bytes(const D3D11_TEXTURE2D_DESC& d) {
    const std::uint64_t minimum = is_block_compressed(d.Format) ? 4 : 1;
    std::uint64_t w = std::max<std::uint64_t>(minimum, d.Width);
    std::uint64_t h = std::max<std::uint64_t>(minimum, d.Height);
    std::uint64_t texels = 0;
    if (d.MipLevels == 1) {
        texels = static_cast<std::uint64_t>(d.Width) * d.Height;
    } else {
        for (UINT level = 0; d.MipLevels == 0 || level < d.MipLevels; ++level) {
            texels += w * h;
            if (d.MipLevels == 0 && w == minimum && h == minimum) break;
            w = std::max(minimum, w / 2);
            h = std::max(minimum, h / 2);
        }
    }
    texels *= d.ArraySize;
    return bits_per_texel(d.Format) * d.SampleDesc.Count * texels / 8;
}

std::uint64_t texture_bytes(const D3D11_TEXTURE3D_DESC& d) {
    const std::uint64_t texels = static_cast<std::uint64_t>(d.Width) * d.Height * d.Depth;
    if (static_cast<int>(d.Format) == r1_unorm) return texels / 8;
    if (is_block_compressed(d.Format)) return 0;
    return static_cast<std::uint64_t>(zel::dxgi::bytes_per_pixel(d.Format)) * texels;
}

}  // namespace zel::d3d11
