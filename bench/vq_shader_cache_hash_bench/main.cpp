// A cached run costs one hash of every shader's text; folding "\r\n" while
// hashing must stay close to hashing the bytes as they are. The reference is
// a plain FNV-1 loop over the same 64 KiB.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"
#include "sdk/vq_shared/fnv1_hash.hpp"

namespace {

// 64 KiB of HLSL-like lines with Windows line ends.
const std::string& source() {
    static const std::string text = [] {
        std::string s;
        const std::string line = "    float4 colour = tex.Sample(linear_clamp, uv) * tint;\r\n";
        while (s.size() + line.size() <= 64 * 1024) s += line;
        s.append(64 * 1024 - s.size(), ' ');
        return s;
    }();
    return text;
}

void reference_plain_fnv1(benchmark::State& state) {
    const std::string& text = source();
    for (auto _ : state) {
        std::uint64_t hash = vq_std::fnv1_offset_basis;
        for (const char c : text) {
            hash *= vq_std::fnv1_prime;
            hash ^= static_cast<std::uint8_t>(c);
        }
        benchmark::DoNotOptimize(hash);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void cache_hash_folding_crlf(benchmark::State& state) {
    const std::string& text = source();
    for (auto _ : state) benchmark::DoNotOptimize(vq_gfx::hash_source_text(vq_std::fnv1_offset_basis, text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(reference_plain_fnv1);
BENCHMARK(cache_hash_folding_crlf);

}  // namespace

BENCHMARK_MAIN();
