// Float-to-half speed over 1,048,576 floats spread over every range the
// conversion treats apart (normal halves, half denormals, flushed zeros,
// overflow to infinity, both signs).
//   table_conversion:  the rendering tools' two table lookups, shift and add.
//   bit_conversion:    the same truncating conversion written with branches
//                      on the exponent: the reference.
// Both give the same bits for every input; the program checks that first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/zel/graphics/rendering/rendering_tools/half_float_tables.hpp"

namespace {

constexpr std::size_t value_count = 1u << 20;

std::uint16_t bit_manipulated_half(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const std::int32_t exponent = static_cast<std::int32_t>((bits >> 23) & 0xFFu) - 127;
    const std::uint32_t mantissa = bits & 0x007FFFFFu;
    if (exponent > 15) return static_cast<std::uint16_t>(sign | 0x7C00u);
    if (exponent >= -14) return static_cast<std::uint16_t>(sign | std::uint32_t(exponent + 15) << 10 | mantissa >> 13);
    if (exponent >= -24) return static_cast<std::uint16_t>(sign | (0x00800000u | mantissa) >> (-exponent - 1));
    return static_cast<std::uint16_t>(sign);
}

struct inputs {
    std::vector<float> values;
    std::uint16_t base[zel::graphics::rendering::half_table_size];
    std::uint8_t shift[zel::graphics::rendering::half_table_size];

    inputs() {
        zel::graphics::rendering::fill_half_tables(base, shift);
        std::mt19937 random(47);
        std::uniform_int_distribution<std::uint32_t> exponent(127 - 30, 127 + 20);
        std::uniform_int_distribution<std::uint32_t> rest(0, 0x807FFFFFu);
        values.reserve(value_count);
        for (std::size_t i = 0; i < value_count; ++i) {
            const std::uint32_t bits = (rest(random) & 0x807FFFFFu) | exponent(random) << 23;
            float f;
            std::memcpy(&f, &bits, sizeof f);
            values.push_back(f);
        }
        for (const float f : values)
            if (zel::graphics::rendering::float_to_half(f, base, shift) != bit_manipulated_half(f)) {
                std::fprintf(stderr, "the two conversions differ for %g\n", static_cast<double>(f));
                std::abort();
            }
    }
};

const inputs& data() {
    static const inputs made;
    return made;
}

void table_conversion(benchmark::State& state) {
    const inputs& in = data();
    std::vector<std::uint16_t> out(value_count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < value_count; ++i)
            out[i] = zel::graphics::rendering::float_to_half(in.values[i], in.base, in.shift);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * value_count));
}

void bit_conversion(benchmark::State& state) {
    const inputs& in = data();
    std::vector<std::uint16_t> out(value_count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < value_count; ++i) out[i] = bit_manipulated_half(in.values[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * value_count));
}

BENCHMARK(table_conversion)->Unit(benchmark::kMicrosecond);
BENCHMARK(bit_conversion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
