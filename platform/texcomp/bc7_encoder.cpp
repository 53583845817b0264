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

enum class pbit_kind { none, unique, shared };

// One fitted part of a block: the pixels of one subset in some channels.
struct part_fit {
    int code[2][4] = {};
    int pbit[2] = {};
    std::uint8_t index[16] = {};
    double error = std::numeric_limits<double>::max();
};

// What a part is fitted with.
struct part_spec {
    int first_channel = 0;
    int channel_count = 4;
    int bits[4] = {};  // per channel, without the p-bit
    pbit_kind pbits = pbit_kind::none;
    int index_bits = 2;
    int refine_iterations = 1;
};

struct block_state {
    int mode = 6;
    int partition = 0;
    int rotation = 0;
    int index_selection = 0;
    part_fit parts[2];       // subsets, or colour and alpha of modes 4 and 5
    double error = std::numeric_limits<double>::max();
};

using pixels = std::array<std::array<float, 4>, 16>;

int expanded_value(int code, int pbit, int bits, pbit_kind kind) {
    return kind == pbit_kind::none ? bc7_expand(code, bits) : bc7_expand((code << 1) | pbit, bits + 1);
}

// The code whose widened value is nearest to `value`.
int quantize(float value, int bits, int pbit, pbit_kind kind) {
    const int max_code = (1 << bits) - 1;
    const int total_bits = kind == pbit_kind::none ? bits : bits + 1;
    const float full = value / 255.0f * static_cast<float>((1 << total_bits) - 1);
    int guess = kind == pbit_kind::none ? static_cast<int>(std::lround(full))
                                        : static_cast<int>(std::lround((full - static_cast<float>(pbit)) * 0.5f));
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

// Mean and principal axis of the selected pixels over the part's channels.
void principal_axis(const pixels& block, std::uint16_t mask, const part_spec& spec, float mean[4], float axis[4]) {
    int count = 0;
    for (int c = 0; c < 4; ++c) mean[c] = axis[c] = 0.0f;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        ++count;
        for (int c = 0; c < spec.channel_count; ++c) mean[c] += block[p][spec.first_channel + c];
    }
    if (count == 0) return;
    for (int c = 0; c < spec.channel_count; ++c) mean[c] /= static_cast<float>(count);
    float covariance[4][4] = {};
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        float d[4] = {};
        for (int c = 0; c < spec.channel_count; ++c) d[c] = block[p][spec.first_channel + c] - mean[c];
        for (int i = 0; i < spec.channel_count; ++i)
            for (int j = 0; j < spec.channel_count; ++j) covariance[i][j] += d[i] * d[j];
    }
    // Power iteration, started from the covariance column of the channel that
    // varies most (a start along the diagonal would miss axes where channels
    // run against each other).
    int widest = 0;
    for (int c = 1; c < spec.channel_count; ++c) {
        if (covariance[c][c] > covariance[widest][widest]) widest = c;
    }
    for (int c = 0; c < spec.channel_count; ++c) axis[c] = covariance[c][widest];
    for (int iteration = 0; iteration < 8; ++iteration) {
        float next[4] = {};
        for (int i = 0; i < spec.channel_count; ++i)
            for (int j = 0; j < spec.channel_count; ++j) next[i] += covariance[i][j] * axis[j];
        float length = 0.0f;
        for (int c = 0; c < spec.channel_count; ++c) length += next[c] * next[c];
        if (length < 1e-20f) break;
        length = std::sqrt(length);
        for (int c = 0; c < spec.channel_count; ++c) axis[c] = next[c] / length;
    }
    float length = 0.0f;
    for (int c = 0; c < spec.channel_count; ++c) length += axis[c] * axis[c];
    if (length < 1e-20f) {
        // One colour: any axis will do.
        for (int c = 0; c < spec.channel_count; ++c) axis[c] = 1.0f;
        length = static_cast<float>(spec.channel_count);
    }
    length = std::sqrt(length);
    for (int c = 0; c < spec.channel_count; ++c) axis[c] /= length;
}

// Indices and error of the part for given endpoint codes.
double assign_indices(const pixels& block, std::uint16_t mask, const part_spec& spec, part_fit& fit) {
    const int levels = 1 << spec.index_bits;
    const std::uint8_t* weights = bptc_weights(spec.index_bits);
    int palette[16][4];
    for (int c = 0; c < spec.channel_count; ++c) {
        const int low = expanded_value(fit.code[0][c], fit.pbit[0], spec.bits[c], spec.pbits);
        const int high = expanded_value(fit.code[1][c], fit.pbit[1], spec.bits[c], spec.pbits);
        for (int i = 0; i < levels; ++i) palette[i][c] = bptc_interpolate(low, high, weights[i]);
    }
    float direction[4] = {};
    float length = 0.0f;
    for (int c = 0; c < spec.channel_count; ++c) {
        direction[c] = static_cast<float>(palette[levels - 1][c] - palette[0][c]);
        length += direction[c] * direction[c];
    }
    double total = 0.0;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        const float* x = block[p].data() + spec.first_channel;
        // Project onto the endpoint line for a first guess, then check the
        // neighbouring palette entries (the weights are not evenly spaced).
        int guess = 0;
        if (length > 0.0f) {
            float t = 0.0f;
            for (int c = 0; c < spec.channel_count; ++c) t += (x[c] - static_cast<float>(palette[0][c])) * direction[c];
            guess = std::clamp(static_cast<int>(std::lround(t / length * static_cast<float>(levels - 1))), 0, levels - 1);
        }
        int best = guess;
        double best_error = std::numeric_limits<double>::max();
        for (int i = std::max(0, guess - 1); i <= std::min(levels - 1, guess + 1); ++i) {
            double error = 0.0;
            for (int c = 0; c < spec.channel_count; ++c) {
                const double d = x[c] - palette[i][c];
                error += d * d;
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

// Quantizes float endpoints with every allowed p-bit choice and keeps the
// best assignment.
part_fit quantize_part(const pixels& block, std::uint16_t mask, const part_spec& spec, const float low[4],
                       const float high[4]) {
    part_fit best;
    const int choices = spec.pbits == pbit_kind::unique ? 4 : spec.pbits == pbit_kind::shared ? 2 : 1;
    for (int choice = 0; choice < choices; ++choice) {
        part_fit fit;
        fit.pbit[0] = choice & 1;
        fit.pbit[1] = spec.pbits == pbit_kind::unique ? (choice >> 1) & 1 : choice & 1;
        for (int c = 0; c < spec.channel_count; ++c) {
            fit.code[0][c] = quantize(low[c], spec.bits[c], fit.pbit[0], spec.pbits);
            fit.code[1][c] = quantize(high[c], spec.bits[c], fit.pbit[1], spec.pbits);
        }
        if (assign_indices(block, mask, spec, fit) < best.error) best = fit;
    }
    return best;
}

part_fit fit_part(const pixels& block, std::uint16_t mask, const part_spec& spec) {
    float mean[4];
    float axis[4];
    principal_axis(block, mask, spec, mean, axis);
    float t_min = std::numeric_limits<float>::max();
    float t_max = std::numeric_limits<float>::lowest();
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        float t = 0.0f;
        for (int c = 0; c < spec.channel_count; ++c) t += (block[p][spec.first_channel + c] - mean[c]) * axis[c];
        t_min = std::min(t_min, t);
        t_max = std::max(t_max, t);
    }
    float low[4];
    float high[4];
    for (int c = 0; c < spec.channel_count; ++c) {
        low[c] = std::clamp(mean[c] + t_min * axis[c], 0.0f, 255.0f);
        high[c] = std::clamp(mean[c] + t_max * axis[c], 0.0f, 255.0f);
    }
    part_fit best = quantize_part(block, mask, spec, low, high);

    // Least-squares endpoints for the chosen indices, re-quantized.
    const std::uint8_t* weights = bptc_weights(spec.index_bits);
    for (int iteration = 0; iteration < spec.refine_iterations; ++iteration) {
        double a = 0, b = 0, cc = 0;
        double x[4] = {}, y[4] = {};
        for (int p = 0; p < 16; ++p) {
            if (!((mask >> p) & 1)) continue;
            const double w = weights[best.index[p]] / 64.0;
            a += (1 - w) * (1 - w);
            b += (1 - w) * w;
            cc += w * w;
            for (int c = 0; c < spec.channel_count; ++c) {
                x[c] += (1 - w) * block[p][spec.first_channel + c];
                y[c] += w * block[p][spec.first_channel + c];
            }
        }
        const double determinant = a * cc - b * b;
        if (std::fabs(determinant) < 1e-9) break;
        for (int c = 0; c < spec.channel_count; ++c) {
            low[c] = static_cast<float>(std::clamp((cc * x[c] - b * y[c]) / determinant, 0.0, 255.0));
            high[c] = static_cast<float>(std::clamp((a * y[c] - b * x[c]) / determinant, 0.0, 255.0));
        }
        const part_fit refined = quantize_part(block, mask, spec, low, high);
        if (refined.error >= best.error) break;
        best = refined;
    }
    return best;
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
double opaque_error(const pixels& block) {
    double error = 0.0;
    for (const auto& pixel : block) error += (255.0 - pixel[3]) * (255.0 - pixel[3]);
    return error;
}

part_spec spec_for(int mode, int refine) {
    const bc7_mode_info& info = bc7_modes[mode];
    part_spec spec;
    spec.channel_count = info.alpha_bits ? 4 : 3;
    for (int c = 0; c < 4; ++c) spec.bits[c] = c < 3 ? info.color_bits : info.alpha_bits;
    spec.pbits = info.unique_pbits ? pbit_kind::unique : info.shared_pbits ? pbit_kind::shared : pbit_kind::none;
    spec.index_bits = info.index_bits;
    spec.refine_iterations = refine;
    return spec;
}

block_state try_single_subset(const pixels& block, int mode, int refine) {
    block_state state;
    state.mode = mode;
    const part_spec spec = spec_for(mode, refine);
    state.parts[0] = fit_part(block, 0xFFFF, spec);
    fix_anchor(state.parts[0], 0xFFFF, 0, spec.index_bits, spec.channel_count);
    state.error = state.parts[0].error + (spec.channel_count == 3 ? opaque_error(block) : 0.0);
    return state;
}

// Modes 4 and 5: colour and alpha fitted apart, alpha exchanged with one
// colour channel by the rotation.
block_state try_separate_alpha(const pixels& block, int mode, int rotation, int index_selection, int refine) {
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
    state.parts[0] = fit_part(rotated, 0xFFFF, color);
    state.parts[1] = fit_part(rotated, 0xFFFF, alpha);
    fix_anchor(state.parts[0], 0xFFFF, 0, color.index_bits, 3);
    fix_anchor(state.parts[1], 0xFFFF, 0, alpha.index_bits, 1);
    state.error = state.parts[0].error + state.parts[1].error;
    return state;
}

// Residual of the best line through the selected pixels: an estimate of how
// well one subset of that partition can be fitted.
double line_error(const pixels& block, std::uint16_t mask, int channel_count) {
    part_spec spec;
    spec.channel_count = channel_count;
    float mean[4];
    float axis[4];
    principal_axis(block, mask, spec, mean, axis);
    double error = 0.0;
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

block_state try_two_subsets(const pixels& block, int mode, int partition, int refine) {
    block_state state;
    state.mode = mode;
    state.partition = partition;
    const part_spec spec = spec_for(mode, refine);
    const std::uint16_t mask1 = bptc_partitions2[partition];
    const std::uint16_t mask0 = static_cast<std::uint16_t>(~mask1);
    state.parts[0] = fit_part(block, mask0, spec);
    state.parts[1] = fit_part(block, mask1, spec);
    fix_anchor(state.parts[0], mask0, 0, spec.index_bits, spec.channel_count);
    fix_anchor(state.parts[1], mask1, bptc_anchors2[partition], spec.index_bits, spec.channel_count);
    state.error = state.parts[0].error + state.parts[1].error + (spec.channel_count == 3 ? opaque_error(block) : 0.0);
    return state;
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
    bool opaque = true;
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 4; ++c) input[p][c] = rgba[p * 4 + c];
        if (settings.channels == 3) input[p][3] = 255.0f;
        opaque = opaque && input[p][3] == 255.0f;
    }
    const auto refine = [&](int mode) { return std::max(1, settings.refine_iterations[mode]); };

    block_state best = try_single_subset(input, 6, refine(6));
    if (settings.mode_selection[2]) {
        const int first_rotation = std::clamp(settings.mode45_channel0, 0, 3);
        for (int rotation = first_rotation; rotation < 4; ++rotation) {
            keep_better(best, try_separate_alpha(input, 5, rotation, 0, refine(5)));
            keep_better(best, try_separate_alpha(input, 4, rotation, 0, refine(4)));
            keep_better(best, try_separate_alpha(input, 4, rotation, 1, refine(4)));
        }
    }
    if (settings.mode_selection[1]) {
        // Rank the partitions by how well two lines fit them, then fit the
        // best few in full.
        const int channels = opaque ? 3 : 4;
        std::array<std::pair<double, int>, 64> ranked;
        for (int partition = 0; partition < 64; ++partition) {
            const std::uint16_t mask1 = bptc_partitions2[partition];
            ranked[static_cast<std::size_t>(partition)] = {
                line_error(input, static_cast<std::uint16_t>(~mask1), channels) + line_error(input, mask1, channels),
                partition};
        }
        std::partial_sort(ranked.begin(), ranked.begin() + max_partitions_fitted, ranked.end());
        for (int i = 0; i < max_partitions_fitted; ++i) {
            const int partition = ranked[static_cast<std::size_t>(i)].second;
            if (opaque) {
                if (settings.fast_skip_threshold_mode1 > i) keep_better(best, try_two_subsets(input, 1, partition, refine(1)));
                if (settings.fast_skip_threshold_mode3 > i) keep_better(best, try_two_subsets(input, 3, partition, refine(3)));
            } else if (settings.fast_skip_threshold_mode7 > i) {
                keep_better(best, try_two_subsets(input, 7, partition, refine(7)));
            }
        }
    }
    pack(best, block);
}

}  // namespace platform::texcomp
