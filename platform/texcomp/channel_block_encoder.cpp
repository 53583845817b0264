#include "platform/texcomp/channel_block_encoder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::texcomp {
namespace {

struct channel_fit {
    int endpoint[2] = {};
    std::uint8_t index[16] = {};
    int error = std::numeric_limits<int>::max();
};

// Share of endpoint 0 in palette entry i, out of `steps` (entries 6 and 7 of
// the six-value kind are the constants 0 and 255 and have none).
int weight0(int i, int steps) { return i == 0 ? steps : i == 1 ? 0 : steps + 1 - i; }

bool is_constant_entry(int i, bool eight_values) { return !eight_values && i >= 6; }

// Nearest palette entry of every counted pixel; returns the summed squared
// error. Each pixel's squared error and entry are packed into one key
// (error × 8 + entry) so the search is a plain minimum the compiler can run
// on all pixels at once.
int assign(const std::uint8_t values[16], std::uint16_t mask, channel_fit& fit) {
    int palette[8];
    channel_block_palette(fit.endpoint[0], fit.endpoint[1], palette);
    int key[16];
    for (int p = 0; p < 16; ++p) {
        const int d = values[p] - palette[0];
        key[p] = d * d * 8;
    }
    for (int i = 1; i < 8; ++i) {
        for (int p = 0; p < 16; ++p) {
            const int d = values[p] - palette[i];
            key[p] = std::min(key[p], d * d * 8 + i);
        }
    }
    int total = 0;
    for (int p = 0; p < 16; ++p) {
        const bool counted = (mask >> p) & 1;
        fit.index[p] = static_cast<std::uint8_t>(counted ? key[p] & 7 : 0);
        total += counted ? key[p] >> 3 : 0;
    }
    fit.error = total;
    return total;
}

// Endpoints that fit the interpolated entries best in the least-squares
// sense for the current indices, rounded and put back in the order that
// selects the block kind.
bool least_squares(const std::uint8_t values[16], std::uint16_t mask, bool eight_values, const channel_fit& fit,
                   int endpoint[2]) {
    const int steps = eight_values ? 7 : 5;
    double aa = 0, ab = 0, bb = 0, av = 0, bv = 0;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1) || is_constant_entry(fit.index[p], eight_values)) continue;
        const double a = weight0(fit.index[p], steps) / static_cast<double>(steps);
        const double b = 1.0 - a;
        aa += a * a;
        ab += a * b;
        bb += b * b;
        av += a * values[p];
        bv += b * values[p];
    }
    const double determinant = aa * bb - ab * ab;
    if (std::fabs(determinant) < 1e-9) return false;
    int e0 = static_cast<int>(std::lround(std::clamp((bb * av - ab * bv) / determinant, 0.0, 255.0)));
    int e1 = static_cast<int>(std::lround(std::clamp((aa * bv - ab * av) / determinant, 0.0, 255.0)));
    if (eight_values) {
        if (e0 < e1) std::swap(e0, e1);
        if (e0 == e1) {
            if (e0 < 255) ++e0;
            else --e1;
        }
    } else if (e0 > e1) {
        std::swap(e0, e1);
    }
    endpoint[0] = e0;
    endpoint[1] = e1;
    return true;
}

// Starts from `low` and `high` and alternates index assignment with
// least-squares endpoints while the error falls.
channel_fit refine(const std::uint8_t values[16], std::uint16_t mask, bool eight_values, int low, int high) {
    channel_fit best;
    if (eight_values) {
        best.endpoint[0] = high;
        best.endpoint[1] = low;
    } else {
        best.endpoint[0] = low;
        best.endpoint[1] = high;
    }
    assign(values, mask, best);
    for (int iteration = 0; iteration < 3 && best.error > 0; ++iteration) {
        channel_fit next;
        if (!least_squares(values, mask, eight_values, best, next.endpoint)) break;
        if (next.endpoint[0] == best.endpoint[0] && next.endpoint[1] == best.endpoint[1]) break;
        if (assign(values, mask, next) >= best.error) break;
        best = next;
    }
    return best;
}

// Tries moving either endpoint one step either way, keeping the block kind:
// rounding the least-squares endpoints is not always the best choice.
void search_neighbours(const std::uint8_t values[16], std::uint16_t mask, channel_fit& best) {
    const bool eight_values = best.endpoint[0] > best.endpoint[1];
    const channel_fit start = best;
    constexpr int moves[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& move : moves) {
        channel_fit candidate;
        candidate.endpoint[0] = start.endpoint[0] + move[0];
        candidate.endpoint[1] = start.endpoint[1] + move[1];
        if (candidate.endpoint[0] < 0 || candidate.endpoint[0] > 255 || candidate.endpoint[1] < 0 ||
            candidate.endpoint[1] > 255)
            continue;
        if ((candidate.endpoint[0] > candidate.endpoint[1]) != eight_values) continue;
        if (assign(values, mask, candidate) < best.error) best = candidate;
    }
}

void pack(const channel_fit& fit, std::uint8_t block[8]) {
    block[0] = static_cast<std::uint8_t>(fit.endpoint[0]);
    block[1] = static_cast<std::uint8_t>(fit.endpoint[1]);
    std::uint64_t bits = 0;
    for (int p = 0; p < 16; ++p) bits |= static_cast<std::uint64_t>(fit.index[p]) << (3 * p);
    for (int k = 0; k < 6; ++k) block[2 + k] = static_cast<std::uint8_t>(bits >> (8 * k));
}

}  // namespace

void channel_block_palette(int endpoint0, int endpoint1, int palette[8]) {
    palette[0] = endpoint0;
    palette[1] = endpoint1;
    if (endpoint0 > endpoint1) {
        for (int i = 2; i < 8; ++i) palette[i] = ((8 - i) * endpoint0 + (i - 1) * endpoint1) / 7;
    } else {
        for (int i = 2; i < 6; ++i) palette[i] = ((6 - i) * endpoint0 + (i - 1) * endpoint1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

void encode_channel_block(const std::uint8_t values[16], std::uint16_t mask, bool thorough, std::uint8_t block[8]) {
    if (mask == 0) mask = 0xFFFF;
    int low = 255;
    int high = 0;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        low = std::min<int>(low, values[p]);
        high = std::max<int>(high, values[p]);
    }
    channel_fit best;
    if (low == high) {
        // One value: the six-value kind holds it exactly as its first entry.
        best.endpoint[0] = best.endpoint[1] = low;
        assign(values, mask, best);
        pack(best, block);
        return;
    }
    best = refine(values, mask, true, low, high);
    // The six-value kind pays only when its constant 0 or 255 is nearer to
    // some value than an eight-value step. Its endpoints are fitted from the
    // full range and from the range without the values at 0 and 255.
    const int step = (high - low) / 7;
    if (best.error > 0 && (low <= step || high >= 255 - step)) {
        int inner_low = 255;
        int inner_high = 0;
        for (int p = 0; p < 16; ++p) {
            if (!((mask >> p) & 1) || values[p] == 0 || values[p] == 255) continue;
            inner_low = std::min<int>(inner_low, values[p]);
            inner_high = std::max<int>(inner_high, values[p]);
        }
        const channel_fit six = refine(values, mask, false, low, high);
        if (six.error < best.error) best = six;
        if (inner_low <= inner_high && (inner_low != low || inner_high != high)) {
            const channel_fit inner = refine(values, mask, false, inner_low, inner_high);
            if (inner.error < best.error) best = inner;
        }
    }
    if (thorough && best.error > 0) search_neighbours(values, mask, best);
    pack(best, block);
}

}  // namespace platform::texcomp
