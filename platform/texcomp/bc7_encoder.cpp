#include "platform/texcomp/bc7_encoder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/texcomp/bc7_modes.hpp"
#include "platform/texcomp/bptc_bits.hpp"
#include "platform/texcomp/bptc_tables.hpp"

namespace platform::texcomp {
namespace {

// How many partitions of a two-subset mode are fitted in full; the others
// are ranked out by the cheap line-fit estimate.
constexpr int max_partitions_fitted = 4;

// Alpha errors count this many times colour errors in blocks with varying
// alpha: where colour and alpha compete for the same bits, soft edges keep
// their shape.
constexpr float alpha_weight = 4.0f;

// Below this weighted squared error over the block, mode 6 is kept without
// trying the separate-alpha modes (an error of about 1.4 per pixel).
constexpr float good_enough_error = 32.0f;

// Above this error the fast alpha profile also tries mode 7 on the
// partitions that fit best (an error of 4 per pixel), on this many of them.
constexpr float two_subsets_worthwhile_error = 256.0f;
constexpr int quick_partitions_fitted = 2;

enum class pbit_kind { none, unique, shared };

// One fitted part of a block: the pixels of one subset in some channels.
struct part_fit {
    int code[2][4] = {};
    int pbit[2] = {};
    std::uint8_t index[16] = {};
    float error = std::numeric_limits<float>::max();  // with the part's channel weights
};

// What a part is fitted with.
struct part_spec {
    int first_channel = 0;
    int channel_count = 4;
    int bits[4] = {};  // per channel, without the p-bit
    pbit_kind pbits = pbit_kind::none;
    int index_bits = 2;
    int refine_iterations = 1;
    // Every p-bit choice is tried in full; otherwise each endpoint takes the
    // p-bit that quantizes it best.
    bool exhaustive_pbits = false;
    // The part's channel 3 is the alpha of an opaque block: its endpoints
    // must decode to 255 exactly, whatever that costs the colour sharing
    // their p-bits.
    bool opaque_alpha = false;
    // Weights of the part's channels in its error.
    float weight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct block_state {
    int mode = 6;
    int partition = 0;
    int rotation = 0;
    int index_selection = 0;
    part_fit parts[2];       // subsets, or colour and alpha of modes 4 and 5
    float error = std::numeric_limits<float>::max();
};

using pixels = std::array<std::array<float, 4>, 16>;

int expanded_value(int code, int pbit, int bits, pbit_kind kind) {
    return kind == pbit_kind::none ? bc7_expand(code, bits) : bc7_expand((code << 1) | pbit, bits + 1);
}

// The code whose widened value is nearest to `value` (0 to 255).
int quantize(float value, int bits, int pbit, pbit_kind kind) {
    const int max_code = (1 << bits) - 1;
    const int total_bits = kind == pbit_kind::none ? bits : bits + 1;
    const float full = value * (static_cast<float>((1 << total_bits) - 1) / 255.0f);
    const int guess = kind == pbit_kind::none ? static_cast<int>(full + 0.5f)
                                              : static_cast<int>((full - static_cast<float>(pbit)) * 0.5f + 0.5f);
    int best = 0;
    float best_error = std::numeric_limits<float>::max();
    for (int candidate = guess - 1; candidate <= guess + 1; ++candidate) {
        const int code = std::clamp(candidate, 0, max_code);
        const float error = std::fabs(static_cast<float>(expanded_value(code, pbit, bits, kind)) - value);
        if (error < best_error) {
            best_error = error;
            best = code;
        }
    }
    return best;
}

// Mean and principal axis of the selected pixels over the part's channels
// (n of them: the loops are unrolled for each count).
template <int n>
void principal_axis(const pixels& block, std::uint16_t mask, const part_spec& spec, float mean[4], float axis[4]) {
    const int first = spec.first_channel;
    float count = 0.0f;
    for (int c = 0; c < 4; ++c) mean[c] = axis[c] = 0.0f;
    for (int p = 0; p < 16; ++p) {
        const float counted = static_cast<float>((mask >> p) & 1);
        count += counted;
        for (int c = 0; c < n; ++c) mean[c] += block[p][first + c] * counted;
    }
    if (count == 0.0f) return;
    for (int c = 0; c < n; ++c) mean[c] /= count;
    float covariance[4][4] = {};
    for (int p = 0; p < 16; ++p) {
        const float counted = static_cast<float>((mask >> p) & 1);
        float d[4] = {};
        for (int c = 0; c < n; ++c) d[c] = (block[p][first + c] - mean[c]) * counted;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) covariance[i][j] += d[i] * d[j];
    }
    // Power iteration, started from the covariance column of the channel that
    // varies most (a start along the diagonal would miss axes where channels
    // run against each other).
    int widest = 0;
    for (int c = 1; c < n; ++c) {
        if (covariance[c][c] > covariance[widest][widest]) widest = c;
    }
    for (int c = 0; c < n; ++c) axis[c] = covariance[c][widest];
    for (int iteration = 0; iteration < 4; ++iteration) {
        float next[4] = {};
        float largest = 0.0f;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) next[i] += covariance[i][j] * axis[j];
            largest = std::max(largest, std::fabs(next[i]));
        }
        if (largest < 1e-12f) break;
        for (int c = 0; c < n; ++c) axis[c] = next[c] / largest;
    }
    float length = 0.0f;
    for (int c = 0; c < n; ++c) length += axis[c] * axis[c];
    if (length < 1e-20f) {
        // One colour: any axis will do.
        for (int c = 0; c < n; ++c) axis[c] = 1.0f;
        length = static_cast<float>(n);
    }
    const float scale = 1.0f / std::sqrt(length);
    for (int c = 0; c < n; ++c) axis[c] *= scale;
}

// Indices and error of the part for given endpoint codes.
template <int n>
float assign_indices(const pixels& block, std::uint16_t mask, const part_spec& spec, part_fit& fit) {
    const int levels = 1 << spec.index_bits;
    const std::uint8_t* weights = bptc_weights(spec.index_bits);
    float palette[16][4] = {};
    for (int c = 0; c < n; ++c) {
        const int low = expanded_value(fit.code[0][c], fit.pbit[0], spec.bits[c], spec.pbits);
        const int high = expanded_value(fit.code[1][c], fit.pbit[1], spec.bits[c], spec.pbits);
        for (int i = 0; i < levels; ++i) palette[i][c] = static_cast<float>(bptc_interpolate(low, high, weights[i]));
    }
    float direction[4] = {};
    float length = 0.0f;
    for (int c = 0; c < n; ++c) {
        direction[c] = palette[levels - 1][c] - palette[0][c];
        length += direction[c] * direction[c];
    }
    const float to_level = length > 0.0f ? static_cast<float>(levels - 1) / length : 0.0f;
    float total = 0.0f;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        const float* x = block[p].data() + spec.first_channel;
        // Project onto the endpoint line for a first guess, then check the
        // neighbouring palette entries (the weights are not evenly spaced).
        float t = 0.0f;
        for (int c = 0; c < n; ++c) t += (x[c] - palette[0][c]) * direction[c];
        const int guess = std::clamp(static_cast<int>(t * to_level + 0.5f), 0, levels - 1);
        int best = guess;
        float best_error = std::numeric_limits<float>::max();
        for (int i = std::max(0, guess - 1); i <= std::min(levels - 1, guess + 1); ++i) {
            float error = 0.0f;
            for (int c = 0; c < n; ++c) {
                const float d = x[c] - palette[i][c];
                error += spec.weight[c] * d * d;
            }
            if (error < best_error) {
                best_error = error;
                best = i;
            }
        }
        fit.index[p] = static_cast<std::uint8_t>(best);
        total += best_error;
    }
    fit.error = total;
    return total;
}

// Squared error of quantizing one endpoint's channels with a p-bit.
float endpoint_error(const part_spec& spec, const float value[4], int pbit) {
    float error = 0.0f;
    for (int c = 0; c < spec.channel_count; ++c) {
        const int code = quantize(value[c], spec.bits[c], pbit, spec.pbits);
        const float d = static_cast<float>(expanded_value(code, pbit, spec.bits[c], spec.pbits)) - value[c];
        error += d * d;
    }
    return error;
}

void quantize_endpoints(const part_spec& spec, const float low[4], const float high[4], part_fit& fit) {
    for (int c = 0; c < spec.channel_count; ++c) {
        if (spec.opaque_alpha && spec.first_channel + c == 3) {
            fit.code[0][c] = fit.code[1][c] = (1 << spec.bits[c]) - 1;
            continue;
        }
        fit.code[0][c] = quantize(low[c], spec.bits[c], fit.pbit[0], spec.pbits);
        fit.code[1][c] = quantize(high[c], spec.bits[c], fit.pbit[1], spec.pbits);
    }
}

// Quantizes float endpoints with the allowed p-bits and keeps the best
// assignment.
template <int n>
part_fit quantize_part(const pixels& block, std::uint16_t mask, const part_spec& spec, const float low[4],
                       const float high[4]) {
    if (spec.pbits == pbit_kind::none) {
        part_fit fit;
        quantize_endpoints(spec, low, high, fit);
        assign_indices<n>(block, mask, spec, fit);
        return fit;
    }
    if (spec.opaque_alpha) {
        // Alpha 255 needs the p-bits set.
        part_fit fit;
        fit.pbit[0] = fit.pbit[1] = 1;
        quantize_endpoints(spec, low, high, fit);
        assign_indices<n>(block, mask, spec, fit);
        return fit;
    }
    if (!spec.exhaustive_pbits) {
        part_fit fit;
        if (spec.pbits == pbit_kind::unique) {
            fit.pbit[0] = endpoint_error(spec, low, 1) < endpoint_error(spec, low, 0) ? 1 : 0;
            fit.pbit[1] = endpoint_error(spec, high, 1) < endpoint_error(spec, high, 0) ? 1 : 0;
        } else {
            const float zero = endpoint_error(spec, low, 0) + endpoint_error(spec, high, 0);
            const float one = endpoint_error(spec, low, 1) + endpoint_error(spec, high, 1);
            fit.pbit[0] = fit.pbit[1] = one < zero ? 1 : 0;
        }
        quantize_endpoints(spec, low, high, fit);
        assign_indices<n>(block, mask, spec, fit);
        return fit;
    }
    part_fit best;
    const int choices = spec.pbits == pbit_kind::unique ? 4 : 2;
    for (int choice = 0; choice < choices; ++choice) {
        part_fit fit;
        fit.pbit[0] = choice & 1;
        fit.pbit[1] = spec.pbits == pbit_kind::unique ? (choice >> 1) & 1 : choice & 1;
        quantize_endpoints(spec, low, high, fit);
        if (assign_indices<n>(block, mask, spec, fit) < best.error) best = fit;
    }
    return best;
}

template <int n>
part_fit fit_channels(const pixels& block, std::uint16_t mask, const part_spec& spec) {
    float mean[4];
    float axis[4];
    principal_axis<n>(block, mask, spec, mean, axis);
    float t_min = std::numeric_limits<float>::max();
    float t_max = std::numeric_limits<float>::lowest();
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        float t = 0.0f;
        for (int c = 0; c < n; ++c) t += (block[p][spec.first_channel + c] - mean[c]) * axis[c];
        t_min = std::min(t_min, t);
        t_max = std::max(t_max, t);
    }
    float low[4] = {};
    float high[4] = {};
    for (int c = 0; c < n; ++c) {
        low[c] = std::clamp(mean[c] + t_min * axis[c], 0.0f, 255.0f);
        high[c] = std::clamp(mean[c] + t_max * axis[c], 0.0f, 255.0f);
    }
    part_fit best = quantize_part<n>(block, mask, spec, low, high);

    // Least-squares endpoints for the chosen indices, re-quantized.
    const std::uint8_t* weights = bptc_weights(spec.index_bits);
    for (int iteration = 0; iteration < spec.refine_iterations && best.error > 0.0f; ++iteration) {
        float a = 0, b = 0, cc = 0;
        float x[4] = {}, y[4] = {};
        for (int p = 0; p < 16; ++p) {
            const float counted = static_cast<float>((mask >> p) & 1);
            const float w = static_cast<float>(weights[best.index[p]]) * (1.0f / 64.0f) * counted;
            const float v = counted - w;
            a += v * v;
            b += v * w;
            cc += w * w;
            for (int c = 0; c < n; ++c) {
                x[c] += v * block[p][spec.first_channel + c];
                y[c] += w * block[p][spec.first_channel + c];
            }
        }
        const float determinant = a * cc - b * b;
        if (std::fabs(determinant) < 1e-6f) break;
        const float inverse = 1.0f / determinant;
        for (int c = 0; c < n; ++c) {
            low[c] = std::clamp((cc * x[c] - b * y[c]) * inverse, 0.0f, 255.0f);
            high[c] = std::clamp((a * y[c] - b * x[c]) * inverse, 0.0f, 255.0f);
        }
        const part_fit refined = quantize_part<n>(block, mask, spec, low, high);
        if (refined.error >= best.error) break;
        best = refined;
    }
    return best;
}

part_fit fit_part(const pixels& block, std::uint16_t mask, const part_spec& spec) {
    switch (spec.channel_count) {
    case 1: return fit_channels<1>(block, mask, spec);
    case 3: return fit_channels<3>(block, mask, spec);
    default: return fit_channels<4>(block, mask, spec);
    }
}

// The anchor index drops its top bit, so the endpoints are swapped where the
// anchor's index needs it.
void fix_anchor(part_fit& fit, std::uint16_t mask, int anchor, int index_bits, int channel_count) {
    const int levels = 1 << index_bits;
    if (fit.index[anchor] < levels / 2) return;
    for (int c = 0; c < channel_count; ++c) std::swap(fit.code[0][c], fit.code[1][c]);
    std::swap(fit.pbit[0], fit.pbit[1]);
    for (int p = 0; p < 16; ++p) {
        if ((mask >> p) & 1) fit.index[p] = static_cast<std::uint8_t>(levels - 1 - fit.index[p]);
    }
}

// Squared error of alpha against 255 for modes without alpha.
float opaque_error(const pixels& block) {
    float error = 0.0f;
    for (const auto& pixel : block) error += (255.0f - pixel[3]) * (255.0f - pixel[3]);
    return error;
}

// How a block is searched, beyond what the settings say per mode.
struct search {
    bool opaque = false;            // every alpha is 255
    bool exhaustive_pbits = false;  // the slow profiles try every p-bit choice
    float alpha_weight = 1.0f;      // of alpha errors against colour errors
};

part_spec spec_for(int mode, int refine, const search& how) {
    const bc7_mode_info& info = bc7_modes[mode];
    part_spec spec;
    spec.channel_count = info.alpha_bits ? 4 : 3;
    for (int c = 0; c < 4; ++c) spec.bits[c] = c < 3 ? info.color_bits : info.alpha_bits;
    spec.pbits = info.unique_pbits ? pbit_kind::unique : info.shared_pbits ? pbit_kind::shared : pbit_kind::none;
    spec.index_bits = info.index_bits;
    spec.refine_iterations = refine;
    // Mode 7's five-bit endpoints depend on their p-bits too much to guess.
    spec.exhaustive_pbits = how.exhaustive_pbits || mode == 7;
    spec.opaque_alpha = how.opaque && spec.channel_count == 4;
    spec.weight[3] = how.alpha_weight;
    return spec;
}

block_state try_single_subset(const pixels& block, int mode, int refine, const search& how) {
    block_state state;
    state.mode = mode;
    const part_spec spec = spec_for(mode, refine, how);
    state.parts[0] = fit_part(block, 0xFFFF, spec);
    fix_anchor(state.parts[0], 0xFFFF, 0, spec.index_bits, spec.channel_count);
    state.error = state.parts[0].error + (spec.channel_count == 3 ? opaque_error(block) : 0.0f);
    return state;
}

// Modes 4 and 5: colour and alpha fitted apart, alpha exchanged with one
// colour channel by the rotation.
block_state try_separate_alpha(const pixels& block, int mode, int rotation, int index_selection, int refine,
                               const search& how) {
    const bc7_mode_info& info = bc7_modes[mode];
    pixels rotated = block;
    if (rotation) {
        for (auto& pixel : rotated) std::swap(pixel[rotation - 1], pixel[3]);
    }
    block_state state;
    state.mode = mode;
    state.rotation = rotation;
    state.index_selection = index_selection;
    part_spec color;
    color.channel_count = 3;
    color.bits[0] = color.bits[1] = color.bits[2] = info.color_bits;
    color.index_bits = index_selection ? info.index2_bits : info.index_bits;
    color.refine_iterations = refine;
    part_spec alpha;
    alpha.first_channel = 3;
    alpha.channel_count = 1;
    alpha.bits[0] = info.alpha_bits;
    alpha.index_bits = index_selection ? info.index_bits : info.index2_bits;
    alpha.refine_iterations = refine;
    // After a rotation alpha sits in the colour part.
    if (rotation) color.weight[rotation - 1] = how.alpha_weight;
    else alpha.weight[0] = how.alpha_weight;
    state.parts[0] = fit_part(rotated, 0xFFFF, color);
    state.parts[1] = fit_part(rotated, 0xFFFF, alpha);
    fix_anchor(state.parts[0], 0xFFFF, 0, color.index_bits, 3);
    fix_anchor(state.parts[1], 0xFFFF, 0, alpha.index_bits, 1);
    state.error = state.parts[0].error + state.parts[1].error;
    return state;
}

// Residual of the best line through the selected pixels: an estimate of how
// well one subset of that partition can be fitted.
float line_error(const pixels& block, std::uint16_t mask, int channel_count) {
    part_spec spec;
    spec.channel_count = channel_count;
    float mean[4];
    float axis[4];
    if (channel_count == 3) principal_axis<3>(block, mask, spec, mean, axis);
    else principal_axis<4>(block, mask, spec, mean, axis);
    float error = 0.0f;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        float d[4] = {};
        float t = 0.0f;
        for (int c = 0; c < channel_count; ++c) {
            d[c] = block[p][c] - mean[c];
            t += d[c] * axis[c];
        }
        for (int c = 0; c < channel_count; ++c) {
            const float r = d[c] - t * axis[c];
            error += r * r;
        }
    }
    return error;
}

block_state try_two_subsets(const pixels& block, int mode, int partition, int refine, const search& how) {
    block_state state;
    state.mode = mode;
    state.partition = partition;
    const part_spec spec = spec_for(mode, refine, how);
    const std::uint16_t mask1 = bptc_partitions2[partition];
    const std::uint16_t mask0 = static_cast<std::uint16_t>(~mask1);
    state.parts[0] = fit_part(block, mask0, spec);
    state.parts[1] = fit_part(block, mask1, spec);
    fix_anchor(state.parts[0], mask0, 0, spec.index_bits, spec.channel_count);
    fix_anchor(state.parts[1], mask1, bptc_anchors2[partition], spec.index_bits, spec.channel_count);
    state.error = state.parts[0].error + state.parts[1].error + (spec.channel_count == 3 ? opaque_error(block) : 0.0f);
    return state;
}

// The two-subset partitions ordered by how little their subsets spread
// (summed variance over the channels), for the quick searches: cheaper than
// fitting a line to each subset.
std::array<int, 64> partitions_by_spread(const pixels& block, int channel_count) {
    float total_sum[4] = {};
    float total_square = 0.0f;
    for (const auto& pixel : block) {
        for (int c = 0; c < channel_count; ++c) {
            total_sum[c] += pixel[c];
            total_square += pixel[c] * pixel[c];
        }
    }
    std::array<std::pair<float, int>, 64> ranked;
    for (int partition = 0; partition < 64; ++partition) {
        const std::uint16_t mask1 = bptc_partitions2[partition];
        float sum[4] = {};
        for (int p = 0; p < 16; ++p) {
            if (!((mask1 >> p) & 1)) continue;
            for (int c = 0; c < channel_count; ++c) sum[c] += block[p][c];
        }
        const auto count1 = static_cast<float>(__builtin_popcount(mask1));
        const float count0 = 16.0f - count1;
        float spread = total_square;
        for (int c = 0; c < channel_count; ++c) {
            const float rest = total_sum[c] - sum[c];
            spread -= sum[c] * sum[c] / count1 + rest * rest / count0;
        }
        ranked[static_cast<std::size_t>(partition)] = {spread, partition};
    }
    std::sort(ranked.begin(), ranked.end());
    std::array<int, 64> order;
    for (std::size_t i = 0; i < 64; ++i) order[i] = ranked[i].second;
    return order;
}

void pack(const block_state& state, std::uint8_t* out) {
    const bc7_mode_info& info = bc7_modes[state.mode];
    bptc_bit_writer bits(out);
    bits.write(1u << state.mode, state.mode + 1);
    bits.write(static_cast<std::uint32_t>(state.partition), info.partition_bits);
    bits.write(static_cast<std::uint32_t>(state.rotation), info.rotation_bits);
    bits.write(static_cast<std::uint32_t>(state.index_selection), info.index_selection_bits);
    const bool separate_alpha = info.index2_bits != 0;
    const int subsets = info.subsets;
    for (int c = 0; c < 3; ++c) {
        for (int s = 0; s < subsets; ++s)
            for (int e = 0; e < 2; ++e) bits.write(static_cast<std::uint32_t>(state.parts[s].code[e][c]), info.color_bits);
    }
    if (info.alpha_bits) {
        for (int s = 0; s < subsets; ++s) {
            for (int e = 0; e < 2; ++e) {
                const int code = separate_alpha ? state.parts[1].code[e][0] : state.parts[s].code[e][3];
                bits.write(static_cast<std::uint32_t>(code), info.alpha_bits);
            }
        }
    }
    if (info.unique_pbits) {
        for (int s = 0; s < subsets; ++s)
            for (int e = 0; e < 2; ++e) bits.write(static_cast<std::uint32_t>(state.parts[s].pbit[e]), 1);
    } else if (info.shared_pbits) {
        for (int s = 0; s < subsets; ++s) bits.write(static_cast<std::uint32_t>(state.parts[s].pbit[0]), 1);
    }
    const auto subset_of = [&](int pixel) { return subsets == 2 ? bptc_subset_of(state.partition, pixel) : 0; };
    const auto is_anchor = [&](int pixel) {
        return pixel == 0 || (subsets == 2 && pixel == bptc_anchors2[state.partition]);
    };
    if (separate_alpha) {
        // The first index set is the 2-bit one: colour unless the index
        // selection bit hands it to alpha.
        const part_fit& first = state.index_selection ? state.parts[1] : state.parts[0];
        const part_fit& second = state.index_selection ? state.parts[0] : state.parts[1];
        for (int p = 0; p < 16; ++p) bits.write(first.index[p], info.index_bits - (p == 0 ? 1 : 0));
        for (int p = 0; p < 16; ++p) bits.write(second.index[p], info.index2_bits - (p == 0 ? 1 : 0));
    } else {
        for (int p = 0; p < 16; ++p)
            bits.write(state.parts[subset_of(p)].index[p], info.index_bits - (is_anchor(p) ? 1 : 0));
    }
}

void keep_better(block_state& best, const block_state& candidate) {
    if (candidate.error < best.error) best = candidate;
}

}  // namespace

void encode_bc7_block(const std::uint8_t* rgba, std::uint8_t* block, const bc7_enc_settings& settings) {
    pixels input;
    search how;
    how.opaque = true;
    how.exhaustive_pbits = settings.mode_selection[0];
    bool uniform = true;
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 4; ++c) input[p][c] = rgba[p * 4 + c];
        if (settings.channels == 3) input[p][3] = 255.0f;
        how.opaque = how.opaque && input[p][3] == 255.0f;
        uniform = uniform && input[p] == input[0];
    }
    // The fast profiles leave out the two-subset search.
    const bool fast_profile = !settings.mode_selection[1];
    if (!how.opaque && fast_profile) how.alpha_weight = alpha_weight;
    const auto refine = [&](int mode) { return std::max(1, settings.refine_iterations[mode]); };

    block_state best = try_single_subset(input, 6, refine(6), how);
    // Opaque blocks and blocks of one colour gain nothing from a separate
    // alpha: mode 6 has the colour precision of mode 5 and more indices. The
    // fast profiles also keep mode 6 where it is good enough.
    if (settings.mode_selection[2] && !how.opaque && !uniform &&
        (!fast_profile || best.error > good_enough_error)) {
        // The setting names the first channel that trades places with alpha;
        // channel 3 is alpha itself (no rotation), channel k < 3 is
        // rotation k + 1. Channels from the setting's to 3 are tried.
        const int first_channel = std::clamp(settings.mode45_channel0, 0, 3);
        for (int channel = first_channel; channel < 4; ++channel) {
            const int rotation = channel == 3 ? 0 : channel + 1;
            keep_better(best, try_separate_alpha(input, 5, rotation, 0, refine(5), how));
            keep_better(best, try_separate_alpha(input, 4, rotation, 0, refine(4), how));
            keep_better(best, try_separate_alpha(input, 4, rotation, 1, refine(4), how));
        }
    }
    if (fast_profile && settings.fast_skip_threshold_mode7 > 0 && !how.opaque && !uniform &&
        best.error > two_subsets_worthwhile_error) {
        // Where colour and alpha change apart, as on soft edges over a
        // gradient, no single line fits the block: the fast alpha profile
        // then tries mode 7 on the partitions whose subsets spread least.
        const std::array<int, 64> order = partitions_by_spread(input, 4);
        for (int i = 0; i < std::min(quick_partitions_fitted, settings.fast_skip_threshold_mode7); ++i)
            keep_better(best, try_two_subsets(input, 7, order[static_cast<std::size_t>(i)], refine(7), how));
    }
    if (settings.mode_selection[1]) {
        // Rank the partitions by how well two lines fit them, then fit the
        // best few in full.
        const int channels = how.opaque ? 3 : 4;
        std::array<std::pair<float, int>, 64> ranked;
        for (int partition = 0; partition < 64; ++partition) {
            const std::uint16_t mask1 = bptc_partitions2[partition];
            ranked[static_cast<std::size_t>(partition)] = {
                line_error(input, static_cast<std::uint16_t>(~mask1), channels) + line_error(input, mask1, channels),
                partition};
        }
        std::partial_sort(ranked.begin(), ranked.begin() + max_partitions_fitted, ranked.end());
        for (int i = 0; i < max_partitions_fitted; ++i) {
            const int partition = ranked[static_cast<std::size_t>(i)].second;
            if (how.opaque) {
                if (settings.fast_skip_threshold_mode1 > i)
                    keep_better(best, try_two_subsets(input, 1, partition, refine(1), how));
                if (settings.fast_skip_threshold_mode3 > i)
                    keep_better(best, try_two_subsets(input, 3, partition, refine(3), how));
            } else if (settings.fast_skip_threshold_mode7 > i) {
                keep_better(best, try_two_subsets(input, 7, partition, refine(7), how));
            }
        }
    }
    pack(best, block);
}

}  // namespace platform::texcomp
