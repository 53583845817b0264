#include "platform/texcomp/block_decoding.hpp"

#include <algorithm>
#include <memory>

#include <astcenc.h>
#include <squish.h>

#include "platform/texcomp/bc6h_codec.hpp"
#include "platform/texcomp/bc7_decoder.hpp"
#include "platform/texcomp/block_encoding.hpp"
#include "platform/texcomp/half_float.hpp"

namespace platform::texcomp {
namespace {

// Writes a decoded block of 4 × 4 float pixels into the image, cropped.
void place(const float* block, std::uint32_t bx, std::uint32_t by, const kit_texture& texture, std::vector<float>& rgba) {
    for (std::uint32_t row = 0; row < 4 && by * 4 + row < texture.height; ++row) {
        for (std::uint32_t column = 0; column < 4 && bx * 4 + column < texture.width; ++column) {
            std::copy_n(block + (row * 4 + column) * 4, 4,
                        rgba.data() + ((by * 4 + row) * static_cast<std::size_t>(texture.width) + bx * 4 + column) * 4);
        }
    }
}

bool decode_astc(const kit_texture& texture, std::vector<float>& rgba) {
    astcenc_config config{};
    if (astcenc_config_init(ASTCENC_PRF_LDR, texture.block_width, texture.block_height, 1, 0.0f,
                            ASTCENC_FLG_DECOMPRESS_ONLY, &config) != ASTCENC_SUCCESS)
        return false;
    astcenc_context* raw_context = nullptr;
    if (astcenc_context_alloc(&config, 1, &raw_context) != ASTCENC_SUCCESS) return false;
    const std::unique_ptr<astcenc_context, void (*)(astcenc_context*)> context(raw_context, astcenc_context_free);
    void* slices[1] = {rgba.data()};
    astcenc_image image{texture.width, texture.height, 1, ASTCENC_TYPE_F32, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    return astcenc_decompress_image(context.get(), texture.data, texture.data_size, &image, &swizzle, 0) ==
           ASTCENC_SUCCESS;
}

}  // namespace

bool decode_blocks(const kit_texture& texture, std::vector<float>& rgba) {
    rgba.assign(static_cast<std::size_t>(texture.width) * texture.height * 4, 0.0f);
    if (texture.format == kit_format::astc) return decode_astc(texture, rgba);
    const std::uint32_t bytes = block_size(texture.format);
    if (bytes == 0) return false;
    const std::uint32_t across = (texture.width + 3) / 4;
    const std::uint32_t down = (texture.height + 3) / 4;
    float block[64];
    std::uint8_t pixels[64];
    std::uint16_t halves[48];
    for (std::uint32_t by = 0; by < down; ++by) {
        for (std::uint32_t bx = 0; bx < across; ++bx) {
            const std::uint8_t* data = texture.data + (by * across + bx) * bytes;
            switch (texture.format) {
            case kit_format::bc1:
            case kit_format::bc2:
            case kit_format::bc3: {
                const int flags = texture.format == kit_format::bc1   ? squish::kDxt1
                                  : texture.format == kit_format::bc2 ? squish::kDxt3
                                                                      : squish::kDxt5;
                squish::Decompress(pixels, data, flags);
                for (int i = 0; i < 64; ++i) block[i] = static_cast<float>(pixels[i]) / 255.0f;
                break;
            }
            case kit_format::bc4:
            case kit_format::bc5: {
                // Each 8-byte half is a BC3 alpha block.
                std::fill(block, block + 64, 0.0f);
                const int channels = texture.format == kit_format::bc4 ? 1 : 2;
                for (int channel = 0; channel < channels; ++channel) {
                    std::uint8_t bc3_block[16] = {};
                    std::copy_n(data + channel * 8, 8, bc3_block);
                    squish::Decompress(pixels, bc3_block, squish::kDxt5);
                    for (int p = 0; p < 16; ++p) block[p * 4 + channel] = static_cast<float>(pixels[p * 4 + 3]) / 255.0f;
                }
                for (int p = 0; p < 16; ++p) block[p * 4 + 3] = 1.0f;
                break;
            }
            case kit_format::bc6h:
            case kit_format::bc6h_sf:
                if (!decode_bc6h_block(data, texture.format == kit_format::bc6h_sf, halves)) return false;
                for (int p = 0; p < 16; ++p) {
                    for (int c = 0; c < 3; ++c) block[p * 4 + c] = half_to_float(halves[p * 3 + c]);
                    block[p * 4 + 3] = 1.0f;
                }
                break;
            case kit_format::bc7:
                if (!decode_bc7_block(data, pixels)) return false;
                for (int i = 0; i < 64; ++i) block[i] = static_cast<float>(pixels[i]) / 255.0f;
                break;
            default: return false;
            }
            place(block, bx, by, texture, rgba);
        }
    }
    return true;
}

}  // namespace platform::texcomp
