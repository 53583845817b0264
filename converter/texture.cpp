#include "converter/texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "converter/format_tables.hpp"
#include "platform/texcomp/pixel_layout.hpp"
#include "platform/texcomp/texcomp.hpp"

namespace assetsmith {
namespace texcomp = platform::texcomp;

namespace {

constexpr format_index bc5_unorm = 141;
constexpr format_index bc5_snorm = 142;
constexpr format_index bc7_unorm = 145;
constexpr format_index bc7_srgb = 146;

void check_kit_status(texcomp::kit_status status, format_index target) {
    if (status != texcomp::kit_status::ok)
        throw std::runtime_error("Texture conversion to " + format_name(target) + " failed: " +
                                 texcomp::kit_status_text(status));
}

// Float RGBA of any surface the conversion kit can read.
surface to_float(const surface& source) {
    if (source.format == r32g32b32a32_sfloat) return source;
    surface result = surface::make(source.width, source.height, r32g32b32a32_sfloat, source.srgb, source.channel_count);
    texcomp::compress_options options{};
    options.size = texcomp::compress_options_size;
    options.disable_multithreading = 1;
    texcomp::kit_texture destination = result.kit_texture();
    check_kit_status(texcomp::convert_texture(source.kit_texture(), destination, options), r32g32b32a32_sfloat);
    return result;
}

// An 8-bit RGBA copy grown to whole 4 × 4 blocks by repeating the last
// column and row: the BC7 kit encodes whole blocks only.
std::vector<std::uint8_t> padded_rgba8(const surface& rgba8, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t source_y = std::min(y, rgba8.height - 1);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t source_x = std::min(x, rgba8.width - 1);
            std::memcpy(padded.data() + (static_cast<std::size_t>(y) * width + x) * 4,
                        rgba8.pixels.data() + (static_cast<std::size_t>(source_y) * rgba8.width + source_x) * 4, 4);
        }
    }
    return padded;
}

void convert_with_bc7_kit(const surface& source, std::int32_t quality, surface& result) {
    const surface rgba8 = float_to_unorm8(to_float(source), 4);
    const std::uint32_t width = (source.width + 3) / 4 * 4;
    const std::uint32_t height = (source.height + 3) / 4 * 4;
    std::vector<std::uint8_t> padded;
    std::uint8_t* pixels = const_cast<std::uint8_t*>(rgba8.pixels.data());
    if (width != source.width || height != source.height) {
        padded = padded_rgba8(rgba8, width, height);
        pixels = padded.data();
    }
    const texcomp::rgba_surface kit_surface{pixels, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                            static_cast<std::int32_t>(width * 4)};
    texcomp::compress_blocks_bc7(kit_surface, result.pixels.data(), bc7_settings(quality, result.channel_count));
}

}  // namespace

float kit_quality(std::int32_t quality) { return quality == 0 ? 0.05f : quality == 1 ? 0.25f : 0.0f; }

texcomp::bc7_enc_settings bc7_settings(std::int32_t quality, std::int32_t channel_count) {
    const bool colour_only = channel_count == 3;
    if (quality <= 0) return colour_only ? texcomp::bc7_profile_ultra_fast() : texcomp::bc7_profile_alpha_ultra_fast();
    return colour_only ? texcomp::bc7_profile_slow() : texcomp::bc7_profile_alpha_slow();
}

float srgb_to_linear(float value) {
    return value < 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float value) {
    return value < 0.0031308f ? 12.92f * value : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

texture::texture(std::uint32_t width, std::uint32_t height, format_index format, std::uint8_t srgb,
                 std::int32_t channel_count, const std::uint8_t* pixels)
    : format(format), srgb(srgb), channel_count(channel_count), level_count(1) {
    surface level = surface::make(width, height, format, srgb, channel_count);
    std::copy_n(pixels, level.byte_size, level.pixels.begin());
    layers.push_back({std::move(level)});
}

texture::texture(format_index format, std::uint8_t srgb, std::int32_t channel_count, std::int32_t level_count)
    : format(format), srgb(srgb), channel_count(channel_count), level_count(level_count) {}

void texture::apply_swizzle(const std::array<int, 4>& indices) {
    for (auto& slice : layers) {
        for (surface& level : slice) {
            const std::size_t pixel_count = static_cast<std::size_t>(level.width) * level.height;
            if (level.format == r8g8b8a8_unorm || level.format == r8g8b8a8_snorm) {
                for (std::size_t p = 0; p < pixel_count; ++p) {
                    std::uint8_t* pixel = level.pixels.data() + p * 4;
                    const std::uint8_t in[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
                    for (int k = 0; k < 4; ++k) pixel[k] = in[indices[static_cast<std::size_t>(k)]];
                }
            } else if (level.format == r32g32b32a32_sfloat) {
                for (std::size_t p = 0; p < pixel_count; ++p) {
                    float* pixel = level.floats() + p * 4;
                    const float in[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
                    for (int k = 0; k < 4; ++k) pixel[k] = in[indices[static_cast<std::size_t>(k)]];
                }
            }
        }
    }
}

void texture::linearize() {
    for (auto& slice : layers) {
        for (surface& level : slice) {
            if (level.format != r32g32b32a32_sfloat) continue;
            const std::size_t pixel_count = static_cast<std::size_t>(level.width) * level.height;
            float* pixels = level.floats();
            for (std::size_t p = 0; p < pixel_count; ++p)
                for (int c = 0; c < 3; ++c) pixels[p * 4 + c] = srgb_to_linear(pixels[p * 4 + c]);
        }
    }
}

void texture::generate_mips(int level_limit) {
    for (auto& slice : layers) {
        while (std::min(slice.back().width, slice.back().height) > 1 &&
               (level_limit < 0 || static_cast<int>(slice.size()) < level_limit)) {
            const surface& previous = slice.back();
            surface next = surface::make(previous.width / 2, previous.height / 2, previous.format, previous.srgb,
                                         previous.channel_count);
            const float* in = previous.floats();
            float* out = next.floats();
            for (std::uint32_t y = 0; y < next.height; ++y) {
                for (std::uint32_t x = 0; x < next.width; ++x) {
                    float sum[4] = {};
                    for (std::uint32_t j = 0; j < 2; ++j) {
                        for (std::uint32_t i = 0; i < 2; ++i) {
                            const float* sample =
                                in + ((static_cast<std::size_t>(2 * y + j) * previous.width) + 2 * x + i) * 4;
                            for (int c = 0; c < 4; ++c)
                                sum[c] += (next.srgb && c < 3) ? srgb_to_linear(sample[c]) : sample[c];
                        }
                    }
                    float* pixel = out + (static_cast<std::size_t>(y) * next.width + x) * 4;
                    for (int c = 0; c < 4; ++c)
                        pixel[c] = (next.srgb && c < 3) ? linear_to_srgb(sum[c] * 0.25f) : sum[c] * 0.25f;
                }
            }
            slice.push_back(std::move(next));
        }
    }
    level_count = layers.empty() ? 0 : static_cast<std::int32_t>(layers.front().size());
}

std::shared_ptr<texture> extract_cube(const texture& source) {
    // Face k is the square at (column, row) of the 4 × 3 grid.
    constexpr std::uint32_t face_cells[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {3, 1}, {1, 1}};
    auto result = std::make_shared<texture>(source.format, source.srgb, source.channel_count, source.level_count);
    const std::uint32_t pixel_size = vq_gfx::bytesize(sdk_format(source.format));
    for (const auto& slice : source.layers) {
        for (const auto& cell : face_cells) {
            std::vector<surface> face;
            for (const surface& level : slice) {
                if (level.height % 3 != 0 || level.width % 4 != 0 || level.width != 4 * level.height / 3)
                    throw std::runtime_error(
                        "Texture is invalid as input for cubemap extract. Source must be a horizontal cross.");
                const std::uint32_t n = level.height / 3;
                surface cut = surface::make(n, n, level.format, level.srgb, level.channel_count);
                for (std::uint32_t y = 0; y < n; ++y) {
                    const std::size_t from = (static_cast<std::size_t>(n * cell[1] + y) * level.width + n * cell[0]) * pixel_size;
                    std::memcpy(cut.pixels.data() + static_cast<std::size_t>(y) * n * pixel_size,
                                level.pixels.data() + from, static_cast<std::size_t>(n) * pixel_size);
                }
                face.push_back(std::move(cut));
            }
            result->layers.push_back(std::move(face));
        }
    }
    return result;
}

surface float_to_unorm8(const surface& source, int channels) {
    static constexpr format_index formats[4] = {r8_unorm, r8g8_unorm, r8g8b8_unorm, r8g8b8a8_unorm};
    surface result = surface::make(source.width, source.height, formats[channels - 1], source.srgb, source.channel_count);
    const std::size_t pixel_count = static_cast<std::size_t>(source.width) * source.height;
    const float* in = source.floats();
    for (std::size_t p = 0; p < pixel_count; ++p)
        for (int c = 0; c < channels; ++c)
            result.pixels[p * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                texcomp::unorm8_from_float(in[p * 4 + static_cast<std::size_t>(c)]);
    return result;
}

surface convert_surface(const surface& source, std::int32_t quality, format_index target) {
    surface result = surface::make(source.width, source.height, target, source.srgb, source.channel_count);
    if ((target == bc7_unorm || target == bc7_srgb) && source.width >= 4 && source.height >= 4) {
        convert_with_bc7_kit(source, quality, result);
        return result;
    }
    texcomp::compress_options options{};
    options.size = texcomp::compress_options_size;
    options.disable_multithreading = 1;
    options.quality = kit_quality(quality);
    options.input_gamma = 2.2f;
    texcomp::kit_texture destination = result.kit_texture();
    texcomp::kit_status status;
    if (source.format != r32g32b32a32_sfloat || is_float(target)) {
        status = texcomp::convert_texture(source.kit_texture(), destination, options);
    } else {
        const int channels = target == bc5_unorm || target == bc5_snorm ? 2 : 4;
        status = texcomp::convert_texture(float_to_unorm8(source, channels).kit_texture(), destination, options);
    }
    check_kit_status(status, target);
    return result;
}

std::shared_ptr<texture> convert_texture(const texture& source, std::int32_t quality, format_index target,
                                         std::int32_t first_level) {
    auto result = std::make_shared<texture>(target, source.srgb, source.channel_count, source.level_count - first_level);
    for (const auto& slice : source.layers) {
        std::vector<surface> levels;
        for (std::size_t level = static_cast<std::size_t>(first_level); level < slice.size(); ++level)
            levels.push_back(convert_surface(slice[level], quality, target));
        result->layers.push_back(std::move(levels));
    }
    return result;
}

}  // namespace assetsmith
