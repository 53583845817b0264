#pragma once
// The converter's in-memory texture: slices, each a chain of mip levels, all
// of one format. Image definitions build one from combined pixels, work on
// it in 32-bit float RGBA, convert it to the target format and write it as a
// DDS file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "converter/surface.hpp"
#include "platform/texcomp/bc7_kit.hpp"

namespace assetsmith {

// The converter's working formats.
inline constexpr format_index r8_unorm = 9;
inline constexpr format_index r8g8_unorm = 16;
inline constexpr format_index r8g8b8_unorm = 23;
inline constexpr format_index r8g8b8a8_unorm = 37;
inline constexpr format_index r8g8b8a8_snorm = 38;
inline constexpr format_index r32g32b32a32_sfloat = 109;

class texture {
public:
    // One slice with one level whose pixel data is copied from `pixels`
    // (the level's byte size).
    texture(std::uint32_t width, std::uint32_t height, format_index format, std::uint8_t srgb,
            std::int32_t channel_count, const std::uint8_t* pixels);
    // No slices yet; the conversions fill them.
    texture(format_index format, std::uint8_t srgb, std::int32_t channel_count, std::int32_t level_count);

    // Output channel k of every pixel takes input channel indices[k]; for
    // 8-bit and float RGBA surfaces only.
    void apply_swizzle(const std::array<int, 4>& indices);
    // sRGB decode of red, green and blue of every float surface.
    void linearize();
    // Appends halved levels to every slice while its last level's smaller
    // side exceeds 1 and the slice has fewer than `level_limit` levels (-1:
    // no limit). Works on float RGBA; sRGB surfaces are filtered in linear.
    void generate_mips(int level_limit = -1);

    std::vector<std::vector<surface>> layers;
    format_index format = 0;
    std::uint8_t srgb = 0;
    std::int32_t channel_count = 4;
    std::int32_t level_count = 0;
};

// The six faces of each slice of a horizontal cross, in face order; throws
// std::runtime_error for a level that is not a horizontal cross.
std::shared_ptr<texture> extract_cube(const texture& source);

// The texture in `target` format without its first `first_level` levels.
std::shared_ptr<texture> convert_texture(const texture& source, std::int32_t quality, format_index target,
                                         std::int32_t first_level);

// One level in `target` format. BC7 levels of at least one block go to the
// BC7 kit (padded to whole blocks), everything else to the conversion kit,
// whose failure status is an error.
surface convert_surface(const surface& source, std::int32_t quality, format_index target);

// Float RGBA to an 8-bit surface of 1 to 4 channels (formats 9, 16, 23, 37).
surface float_to_unorm8(const surface& source, int channels);

// What the converter asks of the kits for a quality setting: the conversion
// kit's quality value, and the BC7 kit's profile for a surface of that many
// channels (exactly 3: the colour-only profiles).
float kit_quality(std::int32_t quality);
platform::texcomp::bc7_enc_settings bc7_settings(std::int32_t quality, std::int32_t channel_count);

float srgb_to_linear(float value);
float linear_to_srgb(float value);

}  // namespace assetsmith
