#include "platform/texcomp/pixel_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/texcomp/half_float.hpp"

namespace platform::texcomp {
namespace {

enum class element { unorm8, unorm16, half, float32, packed_1010102 };

struct layout {
    element kind;
    int channels;
    int order[4];  // memory position k holds channel order[k]
};

bool layout_of(kit_format format, layout& result) {
    switch (format) {
    case kit_format::rgba_8888:
    case kit_format::abgr_8888: result = {element::unorm8, 4, {0, 1, 2, 3}}; return true;
    case kit_format::bgra_8888: result = {element::unorm8, 4, {2, 1, 0, 3}}; return true;
    case kit_format::rgb_888: result = {element::unorm8, 3, {0, 1, 2, 3}}; return true;
    case kit_format::bgr_888: result = {element::unorm8, 3, {2, 1, 0, 3}}; return true;
    case kit_format::rg_8: result = {element::unorm8, 2, {0, 1, 2, 3}}; return true;
    case kit_format::r_8: result = {element::unorm8, 1, {0, 1, 2, 3}}; return true;
    case kit_format::argb_2101010: result = {element::packed_1010102, 4, {0, 1, 2, 3}}; return true;
    case kit_format::rgba_16: result = {element::unorm16, 4, {0, 1, 2, 3}}; return true;
    case kit_format::rg_16: result = {element::unorm16, 2, {0, 1, 2, 3}}; return true;
    case kit_format::r_16: result = {element::unorm16, 1, {0, 1, 2, 3}}; return true;
    case kit_format::rgba_16f: result = {element::half, 4, {0, 1, 2, 3}}; return true;
    case kit_format::rg_16f: result = {element::half, 2, {0, 1, 2, 3}}; return true;
    case kit_format::r_16f: result = {element::half, 1, {0, 1, 2, 3}}; return true;
    case kit_format::rgba_32f: result = {element::float32, 4, {0, 1, 2, 3}}; return true;
    case kit_format::rgb_32f: result = {element::float32, 3, {0, 1, 2, 3}}; return true;
    case kit_format::rg_32f: result = {element::float32, 2, {0, 1, 2, 3}}; return true;
    case kit_format::r_32f: result = {element::float32, 1, {0, 1, 2, 3}}; return true;
    default: return false;
    }
}

std::uint32_t element_size(element kind) {
    switch (kind) {
    case element::unorm8: return 1;
    case element::unorm16:
    case element::half: return 2;
    case element::float32: return 4;
    case element::packed_1010102: return 4;
    }
    return 0;
}

std::uint32_t unorm_from_float(float value, std::uint32_t max) {
    const float scaled = value * static_cast<float>(max) + 0.5f;
    if (!(scaled > 0.0f)) return 0;  // also NaN
    if (scaled >= static_cast<float>(max)) return max;
    return static_cast<std::uint32_t>(scaled);
}

std::uint32_t row_pitch(const kit_texture& texture, std::uint32_t pixel_size) {
    return texture.pitch ? texture.pitch : texture.width * pixel_size;
}

}  // namespace

std::uint8_t unorm8_from_float(float value) { return static_cast<std::uint8_t>(unorm_from_float(value, 255)); }

std::uint32_t plain_pixel_size(kit_format format) {
    layout info{};
    if (!layout_of(format, info)) return 0;
    return info.kind == element::packed_1010102 ? 4 : element_size(info.kind) * static_cast<std::uint32_t>(info.channels);
}

std::vector<float> read_plain(const kit_texture& texture) {
    layout info{};
    layout_of(texture.format, info);
    const std::uint32_t pixel_size = plain_pixel_size(texture.format);
    const std::uint32_t pitch = row_pitch(texture, pixel_size);
    std::vector<float> pixels(static_cast<std::size_t>(texture.width) * texture.height * 4);
    for (std::uint32_t y = 0; y < texture.height; ++y) {
        const std::uint8_t* row = texture.data + static_cast<std::size_t>(y) * pitch;
        for (std::uint32_t x = 0; x < texture.width; ++x) {
            const std::uint8_t* in = row + static_cast<std::size_t>(x) * pixel_size;
            float* out = pixels.data() + (static_cast<std::size_t>(y) * texture.width + x) * 4;
            out[0] = out[1] = out[2] = 0.0f;
            out[3] = 1.0f;
            if (info.kind == element::packed_1010102) {
                std::uint32_t word;
                std::memcpy(&word, in, 4);
                for (int c = 0; c < 3; ++c) out[c] = static_cast<float>((word >> (10 * c)) & 0x3FFu) / 1023.0f;
                out[3] = static_cast<float>(word >> 30) / 3.0f;
                continue;
            }
            for (int k = 0; k < info.channels; ++k) {
                float& value = out[info.order[k]];
                switch (info.kind) {
                case element::unorm8: value = round_to_half(static_cast<float>(in[k]) / 255.0f); break;
                case element::unorm16: {
                    std::uint16_t v;
                    std::memcpy(&v, in + 2 * k, 2);
                    value = static_cast<float>(v) / 65535.0f;
                    break;
                }
                case element::half: {
                    std::uint16_t v;
                    std::memcpy(&v, in + 2 * k, 2);
                    value = half_to_float(v);
                    break;
                }
                case element::float32: std::memcpy(&value, in + 4 * k, 4); break;
                case element::packed_1010102: break;
                }
            }
        }
    }
    return pixels;
}

void write_plain(const float* rgba, const kit_texture& texture) {
    layout info{};
    layout_of(texture.format, info);
    const std::uint32_t pixel_size = plain_pixel_size(texture.format);
    const std::uint32_t pitch = row_pitch(texture, pixel_size);
    for (std::uint32_t y = 0; y < texture.height; ++y) {
        std::uint8_t* row = texture.data + static_cast<std::size_t>(y) * pitch;
        for (std::uint32_t x = 0; x < texture.width; ++x) {
            std::uint8_t* out = row + static_cast<std::size_t>(x) * pixel_size;
            const float* in = rgba + (static_cast<std::size_t>(y) * texture.width + x) * 4;
            if (info.kind == element::packed_1010102) {
                std::uint32_t word = unorm_from_float(in[3], 3) << 30;
                for (int c = 0; c < 3; ++c) word |= unorm_from_float(in[c], 1023) << (10 * c);
                std::memcpy(out, &word, 4);
                continue;
            }
            for (int k = 0; k < info.channels; ++k) {
                const float value = in[info.order[k]];
                switch (info.kind) {
                case element::unorm8: out[k] = unorm8_from_float(value); break;
                case element::unorm16: {
                    const auto v = static_cast<std::uint16_t>(unorm_from_float(value, 65535));
                    std::memcpy(out + 2 * k, &v, 2);
                    break;
                }
                case element::half: {
                    const std::uint16_t v = float_to_half(value);
                    std::memcpy(out + 2 * k, &v, 2);
                    break;
                }
                case element::float32: std::memcpy(out + 4 * k, &value, 4); break;
                case element::packed_1010102: break;
                }
            }
        }
    }
}

}  // namespace platform::texcomp
