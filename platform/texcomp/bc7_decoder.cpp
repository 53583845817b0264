#include "platform/texcomp/bc7_decoder.hpp"

#include <algorithm>
#include <utility>

#include "platform/texcomp/bc7_modes.hpp"
#include "platform/texcomp/bptc_bits.hpp"
#include "platform/texcomp/bptc_tables.hpp"

namespace platform::texcomp {

bool decode_bc7_block(const std::uint8_t* block, std::uint8_t* rgba) {
    std::fill(rgba, rgba + 64, std::uint8_t{0});
    bptc_bit_reader bits(block);
    int mode = 0;
    while (mode < 8 && bits.read(1) == 0) ++mode;
    if (mode == 8 || bc7_modes[mode].subsets == 3) return false;
    const bc7_mode_info& info = bc7_modes[mode];

    const int partition = static_cast<int>(bits.read(info.partition_bits));
    const int rotation = static_cast<int>(bits.read(info.rotation_bits));
    const int index_selection = static_cast<int>(bits.read(info.index_selection_bits));
    const int endpoints = info.subsets * 2;
    int value[4][4] = {};  // [endpoint][channel]
    for (int channel = 0; channel < 3; ++channel) {
        for (int e = 0; e < endpoints; ++e) value[e][channel] = static_cast<int>(bits.read(info.color_bits));
    }
    for (int e = 0; e < endpoints; ++e) value[e][3] = info.alpha_bits ? static_cast<int>(bits.read(info.alpha_bits)) : 255;
    int pbit[4] = {};
    if (info.unique_pbits) {
        for (int e = 0; e < endpoints; ++e) pbit[e] = static_cast<int>(bits.read(1));
    } else if (info.shared_pbits) {
        for (int s = 0; s < info.subsets; ++s) pbit[2 * s] = pbit[2 * s + 1] = static_cast<int>(bits.read(1));
    }
    const bool with_pbits = info.unique_pbits || info.shared_pbits;
    for (int e = 0; e < endpoints; ++e) {
        for (int channel = 0; channel < 4; ++channel) {
            const int channel_bits = channel < 3 ? info.color_bits : info.alpha_bits;
            if (channel_bits == 0) continue;
            if (with_pbits)
                value[e][channel] = bc7_expand((value[e][channel] << 1) | pbit[e], channel_bits + 1);
            else
                value[e][channel] = bc7_expand(value[e][channel], channel_bits);
        }
    }

    const auto subset_of = [&](int pixel) { return info.subsets == 2 ? bptc_subset_of(partition, pixel) : 0; };
    const auto is_anchor = [&](int pixel) {
        return pixel == 0 || (info.subsets == 2 && pixel == bptc_anchors2[partition]);
    };
    int index[16] = {};
    int index2[16] = {};
    for (int pixel = 0; pixel < 16; ++pixel)
        index[pixel] = static_cast<int>(bits.read(info.index_bits - (is_anchor(pixel) ? 1 : 0)));
    if (info.index2_bits) {
        for (int pixel = 0; pixel < 16; ++pixel)
            index2[pixel] = static_cast<int>(bits.read(info.index2_bits - (pixel == 0 ? 1 : 0)));
    }

    for (int pixel = 0; pixel < 16; ++pixel) {
        const int subset = subset_of(pixel);
        int color_weight = bptc_weights(info.index_bits)[index[pixel]];
        int alpha_weight = color_weight;
        if (info.index2_bits) {
            alpha_weight = bptc_weights(info.index2_bits)[index2[pixel]];
            if (index_selection) std::swap(color_weight, alpha_weight);
        }
        std::uint8_t* out = rgba + pixel * 4;
        for (int channel = 0; channel < 4; ++channel) {
            const int weight = channel < 3 ? color_weight : alpha_weight;
            out[channel] = static_cast<std::uint8_t>(
                bptc_interpolate(value[2 * subset][channel], value[2 * subset + 1][channel], weight));
        }
        if (rotation) std::swap(out[rotation - 1], out[3]);
    }
    return true;
}

}  // namespace platform::texcomp
