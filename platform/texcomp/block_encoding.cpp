#include "platform/texcomp/block_encoding.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include <astcenc.h>
#include <squish.h>

#include "platform/texcomp/bc6h_codec.hpp"
#include "platform/texcomp/bc7_encoder.hpp"
#include "platform/texcomp/bc7_kit.hpp"
#include "platform/texcomp/block_workers.hpp"
#include "platform/texcomp/channel_block_encoder.hpp"
#include "platform/texcomp/colour_block_encoder.hpp"
#include "platform/texcomp/pixel_layout.hpp"

namespace platform::texcomp {
namespace {

// Below this quality the encoders take their fastest paths.
constexpr float fast_quality = 0.1f;
constexpr float thorough_quality = 0.5f;

struct block_grid {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t across;
    std::uint32_t down;
};

block_grid grid_of(const kit_texture& texture, std::uint32_t block_width, std::uint32_t block_height) {
    return {texture.width, texture.height, (texture.width + block_width - 1) / block_width,
            (texture.height + block_height - 1) / block_height};
}

// Calls `encode(bx, by)` for every block of the grid, the rows of blocks
// spread over the block workers.
template <typename Encode>
void for_each_block(const block_grid& grid, const Encode& encode) {
    for_each_range(grid.down, [&](std::size_t first, std::size_t last) {
        for (auto by = static_cast<std::uint32_t>(first); by < last; ++by)
            for (std::uint32_t bx = 0; bx < grid.across; ++bx) encode(bx, by);
    });
}

// The 4 × 4 pixels of block (bx, by), edge pixels repeated past the image.
void gather_floats(const float* rgba, const block_grid& grid, std::uint32_t bx, std::uint32_t by, float* out) {
    for (std::uint32_t row = 0; row < 4; ++row) {
        const std::uint32_t y = std::min(by * 4 + row, grid.height - 1);
        for (std::uint32_t column = 0; column < 4; ++column) {
            const std::uint32_t x = std::min(bx * 4 + column, grid.width - 1);
            std::copy_n(rgba + (static_cast<std::size_t>(y) * grid.width + x) * 4, 4, out + (row * 4 + column) * 4);
        }
    }
}

void gather_bytes(const std::uint8_t* rgba8, const block_grid& grid, std::uint32_t bx, std::uint32_t by,
                  std::uint8_t* out, int* mask) {
    for (std::uint32_t row = 0; row < 4; ++row) {
        const std::uint32_t y = std::min(by * 4 + row, grid.height - 1);
        for (std::uint32_t column = 0; column < 4; ++column) {
            const std::uint32_t x = std::min(bx * 4 + column, grid.width - 1);
            std::copy_n(rgba8 + (static_cast<std::size_t>(y) * grid.width + x) * 4, 4, out + (row * 4 + column) * 4);
        }
    }
    if (mask) {
        *mask = 0;
        for (std::uint32_t row = 0; row < 4; ++row)
            for (std::uint32_t column = 0; column < 4; ++column)
                if (bx * 4 + column < grid.width && by * 4 + row < grid.height) *mask |= 1 << (row * 4 + column);
    }
}

int squish_fit(float quality) {
    return quality < thorough_quality ? squish::kColourClusterFit : squish::kColourIterativeClusterFit;
}

// Grey blocks (line art, scanned text) whose own fit leaves more than this
// squared error also get libsquish's cluster fit: on a few grey levels its
// ordering of the pixels into the palette beats a line fit, elsewhere it
// costs ten times as much for nothing.
constexpr int cluster_fit_worthwhile_error = 3000;

bool is_grey(const std::uint8_t* rgba) {
    for (int p = 0; p < 16; ++p) {
        if (rgba[p * 4] != rgba[p * 4 + 1] || rgba[p * 4 + 1] != rgba[p * 4 + 2]) return false;
    }
    return true;
}

// BC2's explicit alpha: four bits per pixel, rounded.
void encode_explicit_alpha(const std::uint8_t* rgba, std::uint8_t* block) {
    for (int p = 0; p < 16; p += 2) {
        const int low = (rgba[p * 4 + 3] * 15 + 127) / 255;
        const int high = (rgba[p * 4 + 7] * 15 + 127) / 255;
        block[p / 2] = static_cast<std::uint8_t>(low | (high << 4));
    }
}

// BC1 to BC3: our colour encoder, the single-channel encoder on BC3's alpha
// and BC2's alpha rounded to four bits. Below the fast quality only the
// four-colour fit runs; above it BC1 also fits three colours, the endpoints
// are polished, and grey blocks may take libsquish's cluster fit. BC1 is
// encoded as opaque colour (no transparent entry), as the RGB formats want.
kit_status encode_colour(const std::uint8_t* rgba, const kit_texture& destination, float quality) {
    const bool fast = quality < fast_quality;
    const bool bc1 = destination.format == kit_format::bc1;
    const int squish_flags = (bc1 ? squish::kDxt1 : destination.format == kit_format::bc2 ? squish::kDxt3 : squish::kDxt5) |
                             squish_fit(quality);
    const block_grid grid = grid_of(destination, 4, 4);
    const std::uint32_t bytes = block_size(destination.format);
    for_each_block(grid, [&](std::uint32_t bx, std::uint32_t by) {
        std::uint8_t pixels[64];
        int mask = 0;
        gather_bytes(rgba, grid, bx, by, pixels, &mask);
        const auto counted = static_cast<std::uint16_t>(mask);
        std::uint8_t* out = destination.data + (by * grid.across + bx) * bytes;
        if (destination.format == kit_format::bc3) {
            std::uint8_t alpha[16];
            for (int p = 0; p < 16; ++p) alpha[p] = pixels[p * 4 + 3];
            encode_channel_block(alpha, counted, !fast, out);
        } else if (destination.format == kit_format::bc2) {
            encode_explicit_alpha(pixels, out);
        }
        std::uint8_t* colour = bc1 ? out : out + 8;
        if (fast) {
            encode_colour_block(pixels, counted, 3, false, colour);
            return;
        }
        encode_colour_block(pixels, counted, 4, bc1, colour);
        polish_colour_block(pixels, counted, 2, colour);
        const int own_error = colour_block_error(pixels, counted, colour);
        if (own_error > cluster_fit_worthwhile_error && is_grey(pixels)) {
            if (bc1) {
                for (int p = 0; p < 16; ++p) pixels[p * 4 + 3] = 255;
            }
            std::uint8_t cluster[16];
            squish::CompressMasked(pixels, mask, cluster, squish_flags);
            std::uint8_t* cluster_colour = bc1 ? cluster : cluster + 8;
            polish_colour_block(pixels, counted, 2, cluster_colour);
            if (colour_block_error(pixels, counted, cluster_colour) < own_error) std::copy_n(cluster_colour, 8, colour);
        }
    });
    return kit_status::ok;
}

// BC4 and BC5: one or two single-channel blocks of red (and green).
kit_status encode_channels(const std::uint8_t* rgba, const kit_texture& destination, float quality) {
    const int channels = destination.format == kit_format::bc4 ? 1 : 2;
    const bool thorough = quality >= fast_quality;
    const block_grid grid = grid_of(destination, 4, 4);
    const std::uint32_t bytes = block_size(destination.format);
    for_each_block(grid, [&](std::uint32_t bx, std::uint32_t by) {
        std::uint8_t pixels[64];
        std::uint8_t values[16];
        int mask = 0;
        gather_bytes(rgba, grid, bx, by, pixels, &mask);
        std::uint8_t* out = destination.data + (by * grid.across + bx) * bytes;
        for (int channel = 0; channel < channels; ++channel) {
            for (int p = 0; p < 16; ++p) values[p] = pixels[p * 4 + channel];
            encode_channel_block(values, static_cast<std::uint16_t>(mask), thorough, out + channel * 8);
        }
    });
    return kit_status::ok;
}

kit_status encode_bc6h(const float* rgba, const kit_texture& destination, float quality) {
    const bool is_signed = destination.format == kit_format::bc6h_sf;
    const int refine = quality < fast_quality ? 1 : 3;
    const block_grid grid = grid_of(destination, 4, 4);
    for_each_block(grid, [&](std::uint32_t bx, std::uint32_t by) {
        float pixels[64];
        gather_floats(rgba, grid, bx, by, pixels);
        encode_bc6h_block(pixels, is_signed, refine, destination.data + (by * grid.across + bx) * 16);
    });
    return kit_status::ok;
}

kit_status encode_bc7(const std::uint8_t* rgba, const kit_texture& destination, float quality) {
    const bc7_enc_settings settings = quality < fast_quality ? bc7_profile_alpha_ultra_fast() : bc7_profile_alpha_slow();
    const block_grid grid = grid_of(destination, 4, 4);
    for_each_block(grid, [&](std::uint32_t bx, std::uint32_t by) {
        std::uint8_t pixels[64];
        gather_bytes(rgba, grid, bx, by, pixels, nullptr);
        encode_bc7_block(pixels, destination.data + (by * grid.across + bx) * 16, settings);
    });
    return kit_status::ok;
}

kit_status encode_astc(const std::uint8_t* rgba, const kit_texture& destination, float quality) {
    astcenc_config config{};
    const float effort = std::clamp(quality * 100.0f, 0.0f, 100.0f);
    if (astcenc_config_init(ASTCENC_PRF_LDR, destination.block_width, destination.block_height, 1, effort, 0,
                            &config) != ASTCENC_SUCCESS)
        return kit_status::unable_to_init_codec;
    astcenc_context* raw_context = nullptr;
    if (astcenc_context_alloc(&config, 1, &raw_context) != ASTCENC_SUCCESS) return kit_status::unable_to_init_codec;
    const std::unique_ptr<astcenc_context, void (*)(astcenc_context*)> context(raw_context, astcenc_context_free);

    // The encoder only reads the image, whatever its interface says.
    void* slices[1] = {const_cast<std::uint8_t*>(rgba)};
    astcenc_image image{destination.width, destination.height, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    if (astcenc_compress_image(context.get(), &image, &swizzle, destination.data, destination.data_size, 0) !=
        ASTCENC_SUCCESS)
        return kit_status::generic_error;
    return kit_status::ok;
}

}  // namespace

bool is_block_format(kit_format format) { return block_size(format) != 0; }

std::uint32_t block_size(kit_format format) {
    switch (format) {
    case kit_format::bc1:
    case kit_format::bc4: return 8;
    case kit_format::bc2:
    case kit_format::bc3:
    case kit_format::bc5:
    case kit_format::bc6h:
    case kit_format::bc6h_sf:
    case kit_format::bc7:
    case kit_format::astc: return 16;
    case kit_format::etc2_rgb:
    case kit_format::etc2_srgb:
    case kit_format::etc2_rgba1:
    case kit_format::etc2_srgba1: return 8;
    case kit_format::etc2_rgba:
    case kit_format::etc2_srgba: return 16;
    default: return 0;
    }
}

bool needs_floats(kit_format format) { return format == kit_format::bc6h || format == kit_format::bc6h_sf; }

kit_status encode_blocks(const float* rgba, const kit_texture& destination, float quality) {
    if (needs_floats(destination.format)) return encode_bc6h(rgba, destination, quality);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(destination.width) * destination.height * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = unorm8_from_float(rgba[i]);
    return encode_blocks(bytes.data(), destination, quality);
}

kit_status encode_blocks(const std::uint8_t* rgba8, const kit_texture& destination, float quality) {
    switch (destination.format) {
    case kit_format::bc1:
    case kit_format::bc2:
    case kit_format::bc3: return encode_colour(rgba8, destination, quality);
    case kit_format::bc4:
    case kit_format::bc5: return encode_channels(rgba8, destination, quality);
    case kit_format::bc7: return encode_bc7(rgba8, destination, quality);
    case kit_format::astc: return encode_astc(rgba8, destination, quality);
    default: return kit_status::unsupported_destination_format;
    }
}

}  // namespace platform::texcomp
