#include "platform/texcomp/bc6h_codec.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/texcomp/bptc_bits.hpp"
#include "platform/texcomp/bptc_tables.hpp"
#include "platform/texcomp/half_float.hpp"

namespace platform::texcomp {
namespace {

constexpr int endpoint_bits = 10;
constexpr std::uint32_t mode11 = 0x03;  // 5-bit mode field 00011
constexpr int largest_half = 0x7BFF;

// An endpoint widened to the 16-bit interpolation range.
int unquantize(int value, bool is_signed) {
    if (!is_signed) {
        if (value == 0) return 0;
        if (value == (1 << endpoint_bits) - 1) return 0xFFFF;
        return ((value << 16) + 0x8000) >> endpoint_bits;
    }
    const bool negative = value < 0;
    const int magnitude = negative ? -value : value;
    int result;
    if (magnitude == 0)
        result = 0;
    else if (magnitude >= (1 << (endpoint_bits - 1)) - 1)
        result = 0x7FFF;
    else
        result = ((magnitude << 15) + 0x4000) >> (endpoint_bits - 1);
    return negative ? -result : result;
}

// The interpolated value scaled to the half's bit pattern.
std::uint16_t finish(int value, bool is_signed) {
    if (!is_signed) return static_cast<std::uint16_t>((value * 31) >> 6);
    if (value < 0) return static_cast<std::uint16_t>(0x8000 | (((-value) * 31) >> 5));
    return static_cast<std::uint16_t>((value * 31) >> 5);
}

// The half's bit pattern as a signed magnitude in the finished domain.
int finished_value(std::uint16_t half, bool is_signed) {
    const int magnitude = std::min(half & 0x7FFF, largest_half);
    if (!is_signed) return (half & 0x8000) ? 0 : magnitude;
    return (half & 0x8000) ? -magnitude : magnitude;
}

int finished_as_int(std::uint16_t bits, bool is_signed) {
    return is_signed && (bits & 0x8000) ? -(bits & 0x7FFF) : (bits & 0x7FFF);
}

struct endpoint_table {
    std::array<int, 1024> widened{};
    int lowest = 0;
    int highest = 1023;
    explicit endpoint_table(bool is_signed) {
        lowest = is_signed ? -511 : 0;
        highest = is_signed ? 511 : 1023;
        for (int value = lowest; value <= highest; ++value) widened[static_cast<std::size_t>(value - lowest)] = unquantize(value, is_signed);
    }
    // The endpoint whose widened value is nearest to `target`.
    int nearest(double target) const {
        const auto begin = widened.begin();
        const auto end = begin + (highest - lowest + 1);
        auto it = std::lower_bound(begin, end, target, [](int w, double t) { return w < t; });
        if (it == end) return highest;
        if (it != begin && std::fabs(*(it - 1) - target) <= std::fabs(*it - target)) --it;
        return static_cast<int>(it - begin) + lowest;
    }
};

const endpoint_table& table_for(bool is_signed) {
    static const endpoint_table unsigned_table(false);
    static const endpoint_table signed_table(true);
    return is_signed ? signed_table : unsigned_table;
}

struct fit {
    int endpoint[2][3] = {};
    std::uint8_t index[16] = {};
    double error = std::numeric_limits<double>::max();
};

// Indices (nearest of the 16 interpolants, compared as finished values) and
// the error for the fit's endpoints.
void assign(const int target[16][3], bool is_signed, fit& result) {
    int palette[16][3];
    for (int c = 0; c < 3; ++c) {
        const int a = unquantize(result.endpoint[0][c], is_signed);
        const int b = unquantize(result.endpoint[1][c], is_signed);
        for (int i = 0; i < 16; ++i)
            palette[i][c] = finished_as_int(finish(bptc_interpolate(a, b, bptc_weights4[i]), is_signed), is_signed);
    }
    result.error = 0.0;
    for (int p = 0; p < 16; ++p) {
        double best = std::numeric_limits<double>::max();
        for (int i = 0; i < 16; ++i) {
            double error = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double d = target[p][c] - palette[i][c];
                error += d * d;
            }
            if (error < best) {
                best = error;
                result.index[p] = static_cast<std::uint8_t>(i);
            }
        }
        result.error += best;
    }
}

}  // namespace

void encode_bc6h_block(const float* rgba, bool is_signed, int refine_iterations, std::uint8_t* block) {
    // Work in the widened domain, where interpolation is linear.
    const double to_widened = is_signed ? 32.0 / 31.0 : 64.0 / 31.0;
    int target[16][3];
    double widened[16][3];
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 3; ++c) {
            target[p][c] = finished_value(float_to_half(rgba[p * 4 + c]), is_signed);
            widened[p][c] = target[p][c] * to_widened;
        }
    }
    double mean[3] = {};
    for (const auto& pixel : widened)
        for (int c = 0; c < 3; ++c) mean[c] += pixel[c] / 16.0;
    double covariance[3][3] = {};
    for (const auto& pixel : widened)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) covariance[i][j] += (pixel[i] - mean[i]) * (pixel[j] - mean[j]);
    int widest = 0;
    for (int c = 1; c < 3; ++c) {
        if (covariance[c][c] > covariance[widest][widest]) widest = c;
    }
    double axis[3] = {covariance[0][widest], covariance[1][widest], covariance[2][widest]};
    for (int iteration = 0; iteration < 8; ++iteration) {
        double next[3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) next[i] += covariance[i][j] * axis[j];
        const double length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        if (length < 1e-12) break;
        for (int c = 0; c < 3; ++c) axis[c] = next[c] / length;
    }
    double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (length < 1e-12) {
        axis[0] = axis[1] = axis[2] = 1.0;
        length = std::sqrt(3.0);
    }
    for (double& a : axis) a /= length;
    double t_min = std::numeric_limits<double>::max();
    double t_max = std::numeric_limits<double>::lowest();
    for (const auto& pixel : widened) {
        const double t = (pixel[0] - mean[0]) * axis[0] + (pixel[1] - mean[1]) * axis[1] + (pixel[2] - mean[2]) * axis[2];
        t_min = std::min(t_min, t);
        t_max = std::max(t_max, t);
    }
    const endpoint_table& table = table_for(is_signed);
    fit best;
    for (int c = 0; c < 3; ++c) {
        best.endpoint[0][c] = table.nearest(mean[c] + t_min * axis[c]);
        best.endpoint[1][c] = table.nearest(mean[c] + t_max * axis[c]);
    }
    assign(target, is_signed, best);

    for (int iteration = 0; iteration < refine_iterations; ++iteration) {
        double a = 0, b = 0, cc = 0, x[3] = {}, y[3] = {};
        for (int p = 0; p < 16; ++p) {
            const double w = bptc_weights4[best.index[p]] / 64.0;
            a += (1 - w) * (1 - w);
            b += (1 - w) * w;
            cc += w * w;
            for (int c = 0; c < 3; ++c) {
                x[c] += (1 - w) * widened[p][c];
                y[c] += w * widened[p][c];
            }
        }
        const double determinant = a * cc - b * b;
        if (std::fabs(determinant) < 1e-9) break;
        fit refined;
        for (int c = 0; c < 3; ++c) {
            refined.endpoint[0][c] = table.nearest((cc * x[c] - b * y[c]) / determinant);
            refined.endpoint[1][c] = table.nearest((a * y[c] - b * x[c]) / determinant);
        }
        assign(target, is_signed, refined);
        if (refined.error >= best.error) break;
        best = refined;
    }

    // Pixel 0's index drops its top bit.
    if (best.index[0] >= 8) {
        for (int c = 0; c < 3; ++c) std::swap(best.endpoint[0][c], best.endpoint[1][c]);
        for (auto& index : best.index) index = static_cast<std::uint8_t>(15 - index);
    }
    bptc_bit_writer bits(block);
    bits.write(mode11, 5);
    for (int e = 0; e < 2; ++e)
        for (int c = 0; c < 3; ++c) bits.write(static_cast<std::uint32_t>(best.endpoint[e][c]) & 0x3FFu, endpoint_bits);
    for (int p = 0; p < 16; ++p) bits.write(best.index[p], p == 0 ? 3 : 4);
}

bool decode_bc6h_block(const std::uint8_t* block, bool is_signed, std::uint16_t* rgb_halves) {
    std::fill(rgb_halves, rgb_halves + 48, std::uint16_t{0});
    bptc_bit_reader bits(block);
    if (bits.read(5) != mode11) return false;
    int endpoint[2][3];
    for (int e = 0; e < 2; ++e) {
        for (int c = 0; c < 3; ++c) {
            int value = static_cast<int>(bits.read(endpoint_bits));
            if (is_signed && (value & 0x200)) value -= 0x400;  // sign extension
            endpoint[e][c] = unquantize(value, is_signed);
        }
    }
    for (int p = 0; p < 16; ++p) {
        const int index = static_cast<int>(bits.read(p == 0 ? 3 : 4));
        for (int c = 0; c < 3; ++c)
            rgb_halves[p * 3 + c] = finish(bptc_interpolate(endpoint[0][c], endpoint[1][c], bptc_weights4[index]), is_signed);
    }
    return true;
}

}  // namespace platform::texcomp
