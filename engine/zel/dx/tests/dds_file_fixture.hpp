#pragma once
// DDS files written field by field, legacy or with the DX10 extension
// header, so that tests can make any header a loader must accept or refuse.
// Needs nothing but the standard library: both texture loaders' tests use it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zel::graphics::dx::testing::texture_files {

struct dds_fields {
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t depth = 0;
    std::uint32_t mips = 1;
    std::uint32_t pixel_flags = 0x40;
    std::uint32_t four_cc = 0;
    std::uint32_t bits = 32;
    std::uint32_t masks[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    std::uint32_t caps2 = 0;
    // DX10 header, written when dx10 is set.
    bool dx10 = false;
    std::uint32_t dxgi_format = 0;
    std::uint32_t dimension = 3;
    std::uint32_t misc = 0;
    std::uint32_t array_size = 1;
};

inline void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + std::size_t(i)] = static_cast<std::uint8_t>(x >> (8 * i));
}

inline std::vector<std::uint8_t> dds_file(const dds_fields& f, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out(f.dx10 ? 148 : 128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    put32(out, 4, 124);
    put32(out, 8, f.flags);
    put32(out, 12, f.height);
    put32(out, 16, f.width);
    put32(out, 24, f.depth);
    put32(out, 28, f.mips);
    put32(out, 76, 32);
    put32(out, 80, f.dx10 ? 0x4 : f.pixel_flags);
    put32(out, 84, f.dx10 ? 0x30315844 : f.four_cc);  // "DX10"
    put32(out, 88, f.bits);
    for (int i = 0; i < 4; ++i) put32(out, 92 + 4 * std::size_t(i), f.masks[i]);
    put32(out, 112, f.caps2);
    if (f.dx10) {
        put32(out, 128, f.dxgi_format);
        put32(out, 132, f.dimension);
        put32(out, 136, f.misc);
        put32(out, 140, f.array_size);
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline std::vector<std::uint8_t> numbered_bytes(std::size_t count, std::uint32_t seed = 1) {
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>((i * 31 + seed * 17 + i / 251) & 0xFF);
    return out;
}

}  // namespace zel::graphics::dx::testing::texture_files
