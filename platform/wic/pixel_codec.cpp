#include "platform/wic/pixel_codec.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/texcomp/half_float.hpp"

namespace platform::wic {
namespace {

// How the components of a pixel are stored.
enum class storage {
    unorm8,
    unorm16,
    half,
    float32,
    fixed16,     // signed 2.13 fixed point
    fixed32,     // signed 7.24 fixed point
    cmyk8,       // cyan, magenta, yellow, black [, alpha] of 8 bits
    cmyk16,
    gray_bits,   // 1, 2 or 4 bits per gray pixel, first pixel in the high bits
    bgra5551,
    bgr565,
    bgr555,
    rgba1010102,
    rgba1010102xr,
    bgr101010,
    rgbe,
};

struct codec {
    const GUID* id;
    UINT bits;
    UINT channels;
    storage kind;
    // Stored component index of red, green, blue and alpha; -1: absent.
    int order[4];
    bool premultiplied;
    bool writable;
};

constexpr int none = -1;

const codec codecs[] = {
    {&GUID_WICPixelFormat128bppRGBAFloat, 128, 4, storage::float32, {0, 1, 2, 3}, false, true},
    {&GUID_WICPixelFormat128bppPRGBAFloat, 128, 4, storage::float32, {0, 1, 2, 3}, true, false},
    {&GUID_WICPixelFormat128bppRGBFloat, 128, 3, storage::float32, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat128bppRGBAFixedPoint, 128, 4, storage::fixed32, {0, 1, 2, 3}, false, false},
    {&GUID_WICPixelFormat128bppRGBFixedPoint, 128, 3, storage::fixed32, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat96bppRGBFixedPoint, 96, 3, storage::fixed32, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat64bppRGBAHalf, 64, 4, storage::half, {0, 1, 2, 3}, false, true},
    {&GUID_WICPixelFormat64bppRGBHalf, 64, 3, storage::half, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat48bppRGBHalf, 48, 3, storage::half, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat64bppRGBA, 64, 4, storage::unorm16, {0, 1, 2, 3}, false, true},
    {&GUID_WICPixelFormat64bppBGRA, 64, 4, storage::unorm16, {2, 1, 0, 3}, false, false},
    {&GUID_WICPixelFormat64bppPRGBA, 64, 4, storage::unorm16, {0, 1, 2, 3}, true, false},
    {&GUID_WICPixelFormat64bppPBGRA, 64, 4, storage::unorm16, {2, 1, 0, 3}, true, false},
    {&GUID_WICPixelFormat48bppRGB, 48, 3, storage::unorm16, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat48bppBGR, 48, 3, storage::unorm16, {2, 1, 0, none}, false, false},
    {&GUID_WICPixelFormat64bppRGBAFixedPoint, 64, 4, storage::fixed16, {0, 1, 2, 3}, false, false},
    {&GUID_WICPixelFormat64bppBGRAFixedPoint, 64, 4, storage::fixed16, {2, 1, 0, 3}, false, false},
    {&GUID_WICPixelFormat64bppRGBFixedPoint, 64, 3, storage::fixed16, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat48bppRGBFixedPoint, 48, 3, storage::fixed16, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat48bppBGRFixedPoint, 48, 3, storage::fixed16, {2, 1, 0, none}, false, false},
    {&GUID_WICPixelFormat32bppRGBA, 32, 4, storage::unorm8, {0, 1, 2, 3}, false, true},
    {&GUID_WICPixelFormat32bppBGRA, 32, 4, storage::unorm8, {2, 1, 0, 3}, false, true},
    {&GUID_WICPixelFormat32bppBGR, 32, 3, storage::unorm8, {2, 1, 0, none}, false, true},
    {&GUID_WICPixelFormat32bppPRGBA, 32, 4, storage::unorm8, {0, 1, 2, 3}, true, false},
    {&GUID_WICPixelFormat32bppPBGRA, 32, 4, storage::unorm8, {2, 1, 0, 3}, true, false},
    {&GUID_WICPixelFormat24bppRGB, 24, 3, storage::unorm8, {0, 1, 2, none}, false, true},
    {&GUID_WICPixelFormat24bppBGR, 24, 3, storage::unorm8, {2, 1, 0, none}, false, true},
    {&GUID_WICPixelFormat32bppRGBA1010102, 32, 4, storage::rgba1010102, {0, 1, 2, 3}, false, true},
    {&GUID_WICPixelFormat32bppRGBA1010102XR, 32, 4, storage::rgba1010102xr, {0, 1, 2, 3}, false, true},
    {&GUID_WICPixelFormat32bppBGR101010, 32, 3, storage::bgr101010, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat32bppRGBE, 32, 3, storage::rgbe, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat16bppBGRA5551, 16, 4, storage::bgra5551, {0, 1, 2, 3}, false, true},
    {&GUID_WICPixelFormat16bppBGR565, 16, 3, storage::bgr565, {0, 1, 2, none}, false, true},
    {&GUID_WICPixelFormat16bppBGR555, 16, 3, storage::bgr555, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat32bppGrayFloat, 32, 1, storage::float32, {0, 0, 0, none}, false, true},
    {&GUID_WICPixelFormat16bppGrayHalf, 16, 1, storage::half, {0, 0, 0, none}, false, true},
    {&GUID_WICPixelFormat16bppGray, 16, 1, storage::unorm16, {0, 0, 0, none}, false, true},
    {&GUID_WICPixelFormat8bppGray, 8, 1, storage::unorm8, {0, 0, 0, none}, false, true},
    {&GUID_WICPixelFormat8bppAlpha, 8, 1, storage::unorm8, {none, none, none, 0}, false, true},
    {&GUID_WICPixelFormat16bppGrayFixedPoint, 16, 1, storage::fixed16, {0, 0, 0, none}, false, false},
    {&GUID_WICPixelFormat32bppGrayFixedPoint, 32, 1, storage::fixed32, {0, 0, 0, none}, false, false},
    {&GUID_WICPixelFormatBlackWhite, 1, 1, storage::gray_bits, {0, 0, 0, none}, false, false},
    {&GUID_WICPixelFormat2bppGray, 2, 1, storage::gray_bits, {0, 0, 0, none}, false, false},
    {&GUID_WICPixelFormat4bppGray, 4, 1, storage::gray_bits, {0, 0, 0, none}, false, false},
    {&GUID_WICPixelFormat32bppCMYK, 32, 4, storage::cmyk8, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat40bppCMYKAlpha, 40, 5, storage::cmyk8, {0, 1, 2, 4}, false, false},
    {&GUID_WICPixelFormat64bppCMYK, 64, 4, storage::cmyk16, {0, 1, 2, none}, false, false},
    {&GUID_WICPixelFormat80bppCMYKAlpha, 80, 5, storage::cmyk16, {0, 1, 2, 4}, false, false},
    // Palette formats are known by size only: decoders here never produce
    // them, so no palette is ever attached.
    {&GUID_WICPixelFormat1bppIndexed, 1, 1, storage::gray_bits, {none, none, none, none}, false, false},
    {&GUID_WICPixelFormat2bppIndexed, 2, 1, storage::gray_bits, {none, none, none, none}, false, false},
    {&GUID_WICPixelFormat4bppIndexed, 4, 1, storage::gray_bits, {none, none, none, none}, false, false},
    {&GUID_WICPixelFormat8bppIndexed, 8, 1, storage::unorm8, {none, none, none, none}, false, false},
};

bool indexed(const codec& c) { return c.order[0] == none && c.order[3] == none; }

const codec* find(const GUID& format) {
    for (const codec& c : codecs)
        if (*c.id == format) return &c;
    return nullptr;
}

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
std::uint32_t quantise(float v, std::uint32_t max) {
    return static_cast<std::uint32_t>(std::lround(clamp01(v) * static_cast<float>(max)));
}

template <class T>
T load(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void store(BYTE* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The stored components of one pixel of the plain (non-packed) kinds.
float component(const codec& c, const BYTE* pixel, int index) {
    switch (c.kind) {
    case storage::unorm8:
    case storage::cmyk8: return pixel[index] / 255.0f;
    case storage::unorm16:
    case storage::cmyk16: return load<std::uint16_t>(pixel + 2 * index) / 65535.0f;
    case storage::half: return texcomp::half_to_float(load<std::uint16_t>(pixel + 2 * index));
    case storage::float32: return load<float>(pixel + 4 * index);
    case storage::fixed16: return static_cast<float>(load<std::int16_t>(pixel + 2 * index)) / 8192.0f;
    case storage::fixed32: return static_cast<float>(load<std::int32_t>(pixel + 4 * index)) / 16777216.0f;
    default: return 0.0f;
    }
}

void read_packed(const codec& c, const BYTE* row, UINT x, float* out) {
    const UINT bytes = c.bits / 8;
    const BYTE* p = row + std::size_t{x} * bytes;
    out[3] = 1.0f;
    switch (c.kind) {
    case storage::gray_bits: {
        const UINT bit = x * c.bits;
        const UINT shift = 8 - c.bits - bit % 8;
        const UINT max = (1u << c.bits) - 1;
        out[0] = out[1] = out[2] = static_cast<float>((row[bit / 8] >> shift) & max) / static_cast<float>(max);
        return;
    }
    case storage::bgra5551:
    case storage::bgr555:
    case storage::bgr565: {
        const std::uint16_t v = load<std::uint16_t>(p);
        const bool wide_green = c.kind == storage::bgr565;
        out[2] = (v & 0x1F) / 31.0f;
        out[1] = wide_green ? ((v >> 5) & 0x3F) / 63.0f : ((v >> 5) & 0x1F) / 31.0f;
        out[0] = wide_green ? (v >> 11) / 31.0f : ((v >> 10) & 0x1F) / 31.0f;
        if (c.kind == storage::bgra5551) out[3] = static_cast<float>(v >> 15);
        return;
    }
    case storage::rgba1010102:
    case storage::rgba1010102xr:
    case storage::bgr101010: {
        const std::uint32_t v = load<std::uint32_t>(p);
        const float parts[3] = {static_cast<float>(v & 0x3FF), static_cast<float>((v >> 10) & 0x3FF),
                                static_cast<float>((v >> 20) & 0x3FF)};
        for (int i = 0; i < 3; ++i) {
            const float value = c.kind == storage::rgba1010102xr ? (parts[i] - 384.0f) / 510.0f : parts[i] / 1023.0f;
            // The 10-10-10 format without alpha keeps blue in the low bits.
            out[c.kind == storage::bgr101010 ? 2 - i : i] = value;
        }
        if (c.kind != storage::bgr101010) out[3] = static_cast<float>(v >> 30) / 3.0f;
        return;
    }
    case storage::rgbe: {
        const float scale = p[3] == 0 ? 0.0f : std::ldexp(1.0f, p[3] - 136);
        for (int i = 0; i < 3; ++i) out[i] = p[i] * scale;
        return;
    }
    default: return;
    }
}

void read_plain(const codec& c, const BYTE* row, UINT x, float* out) {
    const BYTE* p = row + std::size_t{x} * (c.bits / 8);
    if (c.kind == storage::cmyk8 || c.kind == storage::cmyk16) {
        const float k = component(c, p, 3);
        for (int i = 0; i < 3; ++i) out[i] = (1.0f - component(c, p, i)) * (1.0f - k);
        out[3] = c.order[3] == none ? 1.0f : component(c, p, c.order[3]);
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] = c.order[i] == none ? 0.0f : component(c, p, c.order[i]);
    out[3] = c.order[3] == none ? 1.0f : component(c, p, c.order[3]);
    if (c.premultiplied && out[3] > 0.0f)
        for (int i = 0; i < 3; ++i) out[i] /= out[3];
}

bool packed(storage kind) {
    return kind == storage::gray_bits || kind == storage::bgra5551 || kind == storage::bgr565 ||
           kind == storage::bgr555 || kind == storage::rgba1010102 || kind == storage::rgba1010102xr ||
           kind == storage::bgr101010 || kind == storage::rgbe;
}

void write_component(const codec& c, BYTE* pixel, int index, float v) {
    switch (c.kind) {
    case storage::unorm8: pixel[index] = static_cast<BYTE>(quantise(v, 0xFF)); break;
    case storage::unorm16: store(pixel + 2 * index, static_cast<std::uint16_t>(quantise(v, 0xFFFF))); break;
    case storage::half: store(pixel + 2 * index, texcomp::float_to_half(v)); break;
    case storage::float32: store(pixel + 4 * index, v); break;
    default: break;
    }
}

void write_one(const codec& c, const float* in, BYTE* p) {
    switch (c.kind) {
    case storage::bgra5551:
        store(p, static_cast<std::uint16_t>(quantise(in[2], 31) | quantise(in[1], 31) << 5 |
                                            quantise(in[0], 31) << 10 | quantise(in[3], 1) << 15));
        return;
    case storage::bgr565:
        store(p, static_cast<std::uint16_t>(quantise(in[2], 31) | quantise(in[1], 63) << 5 | quantise(in[0], 31) << 11));
        return;
    case storage::rgba1010102:
        store(p, quantise(in[0], 1023) | quantise(in[1], 1023) << 10 | quantise(in[2], 1023) << 20 |
                     quantise(in[3], 3) << 30);
        return;
    case storage::rgba1010102xr: {
        std::uint32_t v = quantise(in[3], 3) << 30;
        for (int i = 0; i < 3; ++i) {
            const float biased = std::clamp(std::round(in[i] * 510.0f + 384.0f), 0.0f, 1023.0f);
            v |= static_cast<std::uint32_t>(biased) << (10 * i);
        }
        store(p, v);
        return;
    }
    default: break;
    }
    if (c.channels == 1 && c.order[0] == 0) {
        // Gray from colour: the luma of the three channels.
        write_component(c, p, 0, 0.299f * in[0] + 0.587f * in[1] + 0.114f * in[2]);
        return;
    }
    const UINT stored = c.bits / (c.kind == storage::unorm8 ? 8 : c.kind == storage::float32 ? 32 : 16);
    for (UINT i = 0; i < stored; ++i) {
        int channel = none;
        for (int k = 0; k < 4; ++k)
            if (c.order[k] == static_cast<int>(i)) channel = k;
        // Padding components (32bppBGR's fourth byte) are written opaque.
        write_component(c, p, static_cast<int>(i), channel == none ? 1.0f : in[channel]);
    }
}

}  // namespace

const pixel_format_traits* find_pixel_format(const GUID& format) {
    static const auto table = [] {
        std::vector<pixel_format_traits> out;
        for (const codec& c : codecs) out.push_back({*c.id, c.bits, c.channels, !indexed(c), c.writable, c.order[3] != none});
        return out;
    }();
    for (const pixel_format_traits& t : table)
        if (t.id == format) return &t;
    return nullptr;
}

std::uint64_t row_bytes(const GUID& format, std::uint64_t width) {
    const codec* c = find(format);
    return c ? (width * c->bits + 7) / 8 : 0;
}

void read_pixels(const GUID& format, const BYTE* row, UINT first, UINT count, float* rgba) {
    const codec* c = find(format);
    for (UINT i = 0; i < count; ++i) {
        float* out = rgba + std::size_t{i} * 4;
        if (!c || indexed(*c)) {
            std::fill(out, out + 4, 0.0f);
            continue;
        }
        if (packed(c->kind))
            read_packed(*c, row, first + i, out);
        else
            read_plain(*c, row, first + i, out);
    }
}

void write_pixels(const GUID& format, const float* rgba, UINT count, BYTE* row) {
    const codec* c = find(format);
    if (!c || !c->writable) return;
    const UINT bytes = c->bits / 8;
    for (UINT i = 0; i < count; ++i) write_one(*c, rgba + std::size_t{i} * 4, row + std::size_t{i} * bytes);
}

}  // namespace platform::wic
