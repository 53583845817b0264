// Cost of packing a scene's geometry: 256 contexts of one layout, 256 KiB
// of vertices and 12 KiB of indices each (64 MiB in all), packed into shared
// buffers by the deferred vertex buffer builder on the stand-in device.
// The builder gathers each range's bytes and the device copies them into
// the buffers, so the reference is memcpy of the same bytes into one
// destination, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/assets/deferred_vertex_buffer_builder.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/rendering/ia_bindings_generator.hpp"

namespace {

using namespace zel::graphics;

constexpr std::size_t context_count = 256;
constexpr std::int32_t vertices_per_context = 8192;  // 32 bytes each: 256 KiB
constexpr std::size_t indices_per_context = 6144;   // 12 KiB
constexpr std::size_t vertex_bytes = std::size_t{vertices_per_context} * 32;
constexpr std::size_t total_bytes = context_count * (vertex_bytes + indices_per_context * 2);

input_layout_desc packed_layout(zel::symbol_table& symbols) {
    input_layout_desc layout;
    input_layout_builder builder(symbols, 3);
    builder.add_element("SV_Position", 0, 6, 0, false, 0);
    builder.add_element("NORMAL", 0, 6, 0, false, 0);
    builder.add_element("TEXCOORD", 0, 16, 0, false, 0);
    builder.build(layout);
    return layout;
}

void BM_pack_contexts(benchmark::State& state) {
    dx::testing::device_fixture fixture(1);
    zel::symbol_table symbols;
    const input_layout_desc layout = packed_layout(symbols);
    std::vector<std::uint16_t> indices(indices_per_context);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint16_t>(i % vertices_per_context);

    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<rendering::ia_bindings_generator>> targets;
        assets::deferred_vertex_buffer_builder builder(*fixture.device, nullptr, nullptr);
        for (std::size_t c = 0; c < context_count; ++c) {
            assets::vertex_buffer_builder_context context;
            context.stream_data.emplace_back(vertex_bytes, static_cast<std::uint8_t>(c));
            context.layout = layout;
            context.vertex_count = vertices_per_context;
            context.indices = indices;
            context.index_ranges = {0, static_cast<std::uint32_t>(indices.size())};
            targets.push_back(std::make_unique<rendering::ia_bindings_generator>(*fixture.device, symbols, 4));
            context.targets.push_back(targets.back().get());
            context.target_topologies.push_back(4);
            builder.contexts.push_back(std::move(context));
        }
        state.ResumeTiming();
        builder.build();
        benchmark::DoNotOptimize(targets.front()->vertex_buffers().data());
        state.PauseTiming();
        targets.clear();
        builder.contexts.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes));
}

void BM_memcpy_reference(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> sources(context_count);
    for (std::size_t c = 0; c < context_count; ++c)
        sources[c].assign(vertex_bytes + indices_per_context * 2, static_cast<std::uint8_t>(c));
    std::vector<std::uint8_t> destination(total_bytes, 0);
    for (auto _ : state) {
        std::size_t at = 0;
        for (const auto& s : sources) {
            std::memcpy(destination.data() + at, s.data(), s.size());
            at += s.size();
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes));
}

}  // namespace

BENCHMARK(BM_memcpy_reference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_pack_contexts)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
