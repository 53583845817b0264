#include "platform/texcomp/colour_block_encoder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform::texcomp {
namespace {

int expand5(int code) { return (code << 3) | (code >> 2); }
int expand6(int code) { return (code << 2) | (code >> 4); }

// For every 8-bit value, the endpoint codes (a, b) whose entry at one third,
// (2a + b) / 3 as the decoders compute it, comes nearest; a == b when an
// endpoint alone hits the value as well.
struct single_colour_table {
    std::array<std::array<std::uint8_t, 2>, 256> five;
    std::array<std::array<std::uint8_t, 2>, 256> six;
};

template <int Bits>
void fill(std::array<std::array<std::uint8_t, 2>, 256>& table) {
    const int codes = 1 << Bits;
    const auto expand = [](int code) { return Bits == 5 ? expand5(code) : expand6(code); };
    for (int value = 0; value < 256; ++value) {
        int best_error = std::numeric_limits<int>::max();
        for (int a = 0; a < codes; ++a) {
            for (int b = 0; b < codes; ++b) {
                const int entry = (2 * expand(a) + expand(b)) / 3;
                // Ties go to the closer pair, which stays right when the
                // other channels force the pair's order to turn.
                const int error = std::abs(entry - value) * 1024 + std::abs(a - b);
                if (error < best_error) {
                    best_error = error;
                    table[static_cast<std::size_t>(value)] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
                }
            }
        }
    }
}

const single_colour_table& single_colours() {
    static const single_colour_table table = [] {
        single_colour_table result;
        fill<5>(result.five);
        fill<6>(result.six);
        return result;
    }();
    return table;
}

struct colour_fit {
    int code[2] = {};  // 565 endpoint values
    bool three = false;  // the three-colour kind (BC1 only)
    std::uint8_t index[16] = {};
    int error = std::numeric_limits<int>::max();
};

void unpack(int code, int rgb[3]) {
    rgb[0] = expand5((code >> 11) & 31);
    rgb[1] = expand6((code >> 5) & 63);
    rgb[2] = expand5(code & 31);
}

int pack565(const float rgb[3]) {
    const auto q = [](float v, int max) {
        return std::min(static_cast<int>(v * (static_cast<float>(max) / 255.0f) + 0.5f), max);  // v is 0 to 255
    };
    return (q(rgb[0], 31) << 11) | (q(rgb[1], 63) << 5) | q(rgb[2], 31);
}

// Nearest entry of every counted pixel and the summed squared error: four
// colours, or in the three-colour kind the endpoints and their midpoint
// (the fourth entry, black, is left for pixels the block makes
// transparent). Key = error × 4 + entry, so the search is a plain minimum.
int assign(const int pixels[16][3], std::uint16_t mask, colour_fit& fit) {
    const bool three_colours = fit.three;
    int palette[4][3];
    unpack(fit.code[0], palette[0]);
    unpack(fit.code[1], palette[1]);
    for (int c = 0; c < 3; ++c) {
        if (three_colours) {
            palette[2][c] = (palette[0][c] + palette[1][c]) / 2;
        } else {
            palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
            palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
        }
    }
    int key[16];
    for (int p = 0; p < 16; ++p) key[p] = std::numeric_limits<int>::max();
    for (int i = 0; i < (three_colours ? 3 : 4); ++i) {
        for (int p = 0; p < 16; ++p) {
            const int dr = pixels[p][0] - palette[i][0];
            const int dg = pixels[p][1] - palette[i][1];
            const int db = pixels[p][2] - palette[i][2];
            key[p] = std::min(key[p], (dr * dr + dg * dg + db * db) * 4 + i);
        }
    }
    int total = 0;
    for (int p = 0; p < 16; ++p) {
        const bool counted = (mask >> p) & 1;
        fit.index[p] = static_cast<std::uint8_t>(key[p] & 3);
        total += counted ? key[p] >> 2 : 0;
    }
    fit.error = total;
    return total;
}

// Endpoints that fit the current indices best in the least-squares sense.
bool least_squares(const int pixels[16][3], std::uint16_t mask, const colour_fit& fit, float low[3], float high[3]) {
    static constexpr float four[4] = {0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    static constexpr float three[4] = {0.0f, 1.0f, 0.5f, 0.0f};
    const float* weight1 = fit.three ? three : four;
    float aa = 0, ab = 0, bb = 0;
    float ax[3] = {}, bx[3] = {};
    for (int p = 0; p < 16; ++p) {
        const float counted = static_cast<float>((mask >> p) & 1);
        const float b = weight1[fit.index[p]] * counted;
        const float a = counted - b;
        aa += a * a;
        ab += a * b;
        bb += b * b;
        for (int c = 0; c < 3; ++c) {
            ax[c] += a * static_cast<float>(pixels[p][c]);
            bx[c] += b * static_cast<float>(pixels[p][c]);
        }
    }
    const float determinant = aa * bb - ab * ab;
    if (std::fabs(determinant) < 1e-6f) return false;
    const float inverse = 1.0f / determinant;
    for (int c = 0; c < 3; ++c) {
        low[c] = std::clamp((bb * ax[c] - ab * bx[c]) * inverse, 0.0f, 255.0f);
        high[c] = std::clamp((aa * bx[c] - ab * ax[c]) * inverse, 0.0f, 255.0f);
    }
    return true;
}

colour_fit fit_endpoints(const int pixels[16][3], std::uint16_t mask, const float low[3], const float high[3],
                         bool three) {
    colour_fit fit;
    fit.three = three;
    fit.code[0] = pack565(low);
    fit.code[1] = pack565(high);
    assign(pixels, mask, fit);
    return fit;
}

// Orders the endpoints for the block's kind: for four colours endpoint 0
// above endpoint 1, or both equal with every index 0; for three colours
// endpoint 0 not above endpoint 1.
void write_block(colour_fit fit, std::uint8_t block[8]) {
    if (fit.three) {
        if (fit.code[0] > fit.code[1]) {
            std::swap(fit.code[0], fit.code[1]);
            static constexpr std::uint8_t swapped[4] = {1, 0, 2, 3};
            for (std::uint8_t& index : fit.index) index = swapped[index];
        }
    } else if (fit.code[0] < fit.code[1]) {
        std::swap(fit.code[0], fit.code[1]);
        static constexpr std::uint8_t swapped[4] = {1, 0, 3, 2};
        for (std::uint8_t& index : fit.index) index = swapped[index];
    } else if (fit.code[0] == fit.code[1]) {
        for (std::uint8_t& index : fit.index) index = 0;
    }
    block[0] = static_cast<std::uint8_t>(fit.code[0] & 0xFF);
    block[1] = static_cast<std::uint8_t>(fit.code[0] >> 8);
    block[2] = static_cast<std::uint8_t>(fit.code[1] & 0xFF);
    block[3] = static_cast<std::uint8_t>(fit.code[1] >> 8);
    std::uint32_t indices = 0;
    for (int p = 0; p < 16; ++p) indices |= static_cast<std::uint32_t>(fit.index[p]) << (2 * p);
    for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<std::uint8_t>(indices >> (8 * i));
}

}  // namespace

void encode_colour_block(const std::uint8_t rgba[64], std::uint16_t mask, int refinements, bool three_colour_kind,
                         std::uint8_t block[8]) {
    if (mask == 0) mask = 0xFFFF;
    int pixels[16][3];
    int count = 0;
    float mean[3] = {};
    bool one_colour = true;
    int first = -1;
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 3; ++c) pixels[p][c] = rgba[p * 4 + c];
        if (!((mask >> p) & 1)) continue;
        if (first < 0) first = p;
        one_colour = one_colour && pixels[p][0] == pixels[first][0] && pixels[p][1] == pixels[first][1] &&
                     pixels[p][2] == pixels[first][2];
        ++count;
        for (int c = 0; c < 3; ++c) mean[c] += static_cast<float>(pixels[p][c]);
    }
    if (one_colour) {
        const single_colour_table& table = single_colours();
        const auto& r = table.five[static_cast<std::size_t>(pixels[first][0])];
        const auto& g = table.six[static_cast<std::size_t>(pixels[first][1])];
        const auto& b = table.five[static_cast<std::size_t>(pixels[first][2])];
        colour_fit fit;
        fit.code[0] = (r[0] << 11) | (g[0] << 5) | b[0];
        fit.code[1] = (r[1] << 11) | (g[1] << 5) | b[1];
        for (std::uint8_t& index : fit.index) index = 2;
        write_block(fit, block);
        return;
    }
    for (float& m : mean) m /= static_cast<float>(count);

    // Principal axis by power iteration on the covariance, started from the
    // covariance column of the widest channel.
    float cov[3][3] = {};
    for (int p = 0; p < 16; ++p) {
        const float counted = static_cast<float>((mask >> p) & 1);
        const float d[3] = {(pixels[p][0] - mean[0]) * counted, (pixels[p][1] - mean[1]) * counted,
                            (pixels[p][2] - mean[2]) * counted};
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j) cov[i][j] += d[i] * d[j];
    }
    cov[1][0] = cov[0][1];
    cov[2][0] = cov[0][2];
    cov[2][1] = cov[1][2];
    int widest = 0;
    for (int c = 1; c < 3; ++c)
        if (cov[c][c] > cov[widest][widest]) widest = c;
    float axis[3] = {cov[0][widest], cov[1][widest], cov[2][widest]};
    for (int iteration = 0; iteration < 4; ++iteration) {
        float next[3];
        for (int i = 0; i < 3; ++i) next[i] = cov[i][0] * axis[0] + cov[i][1] * axis[1] + cov[i][2] * axis[2];
        const float largest = std::max({std::fabs(next[0]), std::fabs(next[1]), std::fabs(next[2])});
        if (largest <= 0.0f) break;
        for (int i = 0; i < 3; ++i) axis[i] = next[i] / largest;
    }
    float length = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    if (length <= 0.0f) {
        axis[0] = axis[1] = axis[2] = 1.0f;
        length = 3.0f;
    }
    const float scale = 1.0f / std::sqrt(length);
    for (float& a : axis) a *= scale;

    float t_min = std::numeric_limits<float>::max();
    float t_max = std::numeric_limits<float>::lowest();
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        const float t = (pixels[p][0] - mean[0]) * axis[0] + (pixels[p][1] - mean[1]) * axis[1] +
                        (pixels[p][2] - mean[2]) * axis[2];
        t_min = std::min(t_min, t);
        t_max = std::max(t_max, t);
    }
    float low[3];
    float high[3];
    for (int c = 0; c < 3; ++c) {
        low[c] = std::clamp(mean[c] + t_min * axis[c], 0.0f, 255.0f);
        high[c] = std::clamp(mean[c] + t_max * axis[c], 0.0f, 255.0f);
    }
    const auto refine = [&](bool three) {
        float from[3];
        float to[3];
        std::copy_n(low, 3, from);
        std::copy_n(high, 3, to);
        colour_fit best = fit_endpoints(pixels, mask, from, to, three);
        for (int round = 0; round < std::max(1, refinements) && best.error > 0; ++round) {
            if (!least_squares(pixels, mask, best, from, to)) break;
            const colour_fit refined = fit_endpoints(pixels, mask, from, to, three);
            if (refined.error >= best.error) break;
            // The same indices would give the same endpoints again.
            const bool settled = std::equal(refined.index, refined.index + 16, best.index);
            best = refined;
            if (settled) break;
        }
        return best;
    };
    colour_fit best = refine(false);
    if (three_colour_kind && best.error > 0) {
        const colour_fit three = refine(true);
        if (three.error < best.error) best = three;
    }
    write_block(best, block);
}

void polish_colour_block(const std::uint8_t rgba[64], std::uint16_t mask, int passes, std::uint8_t block[8]) {
    if (mask == 0) mask = 0xFFFF;
    colour_fit best;
    best.code[0] = block[0] | (block[1] << 8);
    best.code[1] = block[2] | (block[3] << 8);
    // Endpoint order chooses the kind; equal endpoints leave nothing to move.
    if (best.code[0] == best.code[1]) return;
    const bool three_colours = best.code[0] < best.code[1];
    best.three = three_colours;
    int pixels[16][3];
    for (int p = 0; p < 16; ++p)
        for (int c = 0; c < 3; ++c) pixels[p][c] = rgba[p * 4 + c];
    if (three_colours) {
        // Pixels that the block makes transparent keep their entry.
        for (int p = 0; p < 16; ++p) {
            const int index = (block[4 + p / 4] >> (2 * (p % 4))) & 3;
            if (index == 3 && ((mask >> p) & 1)) return;
        }
    }
    assign(pixels, mask, best);
    // The channels' places in a 565 code: shift and largest value.
    static constexpr int shifts[3] = {11, 5, 0};
    static constexpr int limits[3] = {31, 63, 31};
    for (int pass = 0; pass < passes && best.error > 0; ++pass) {
        bool improved = false;
        for (int endpoint = 0; endpoint < 2; ++endpoint) {
            for (int channel = 0; channel < 3; ++channel) {
                for (const int step : {-1, 1}) {
                    const int value = ((best.code[endpoint] >> shifts[channel]) & limits[channel]) + step;
                    if (value < 0 || value > limits[channel]) continue;
                    colour_fit trial;
                    trial.three = three_colours;
                    trial.code[0] = best.code[0];
                    trial.code[1] = best.code[1];
                    trial.code[endpoint] =
                        (best.code[endpoint] & ~(limits[channel] << shifts[channel])) | (value << shifts[channel]);
                    // The step must not change the kind.
                    if (three_colours ? trial.code[0] >= trial.code[1] : trial.code[0] <= trial.code[1]) continue;
                    if (assign(pixels, mask, trial) < best.error) {
                        best = trial;
                        improved = true;
                    }
                }
            }
        }
        if (!improved) break;
    }
    write_block(best, block);
}

int colour_block_error(const std::uint8_t rgba[64], std::uint16_t mask, const std::uint8_t block[8]) {
    if (mask == 0) mask = 0xFFFF;
    const int code0 = block[0] | (block[1] << 8);
    const int code1 = block[2] | (block[3] << 8);
    int palette[4][3];
    unpack(code0, palette[0]);
    unpack(code1, palette[1]);
    for (int c = 0; c < 3; ++c) {
        if (code0 > code1) {
            palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
            palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
        } else {
            palette[2][c] = (palette[0][c] + palette[1][c]) / 2;
            palette[3][c] = 0;
        }
    }
    int error = 0;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        const int index = (block[4 + p / 4] >> (2 * (p % 4))) & 3;
        for (int c = 0; c < 3; ++c) {
            const int d = rgba[p * 4 + c] - palette[index][c];
            error += d * d;
        }
    }
    return error;
}

}  // namespace platform::texcomp
