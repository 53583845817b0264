// Render passes move their targets between states with batches of texture
// barriers; a batch should cost little more than writing its native records.
// The reference fills 64 transition records in an array on the stack. The
// command buffer translates 64 abstract texture barriers (whole textures)
// into its stack array and records them with one ResourceBarrier call on
// the stand-in list, which keeps them for execution. The list is closed and
// its pool reset every 4096 batches, outside the timing. A second pair
// measures the translation alone against the same loop.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_std/log.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;

constexpr std::size_t barrier_count = 64;
constexpr std::uint64_t batches_between_resets = 4096;

constexpr resource_state sampled = resource_state::pixel_shader | resource_state::shader_read;
constexpr resource_state target = resource_state::color_output | resource_state::write;

struct bench_setup {
    bench_setup() {
        vq_std::set_log_callback([](int, const std::string&) {});
        backend_settings settings;
        settings.shader_cache_enabled = false;
        settings.shader_cache_folder = (std::filesystem::temp_directory_path() / "vq_barrier_bench").string();
        backend = std::make_unique<dx12_backend>(settings, nullptr, hlsl_shader_compilation_profile::sm_6_0);
        pool = backend->work_manager()->create_pool(*backend->universal_queue(), 1, 0, false);
        texture_desc desc(resource_format::r8g8b8a8_unorm, texture_usage::color_target, 4, 4);
        for (std::size_t i = 0; i < barrier_count; ++i) {
            const texture_handle texture = backend->create_texture(resource_memory::device, sampled, desc, nullptr);
            to_target[i].texture = to_sampled[i].texture = texture;
            to_target[i].before = to_sampled[i].after = sampled;
            to_target[i].after = to_sampled[i].before = target;
            to_target[i].total_mips = to_sampled[i].total_mips = 1;
            natives[i] = backend->native(texture);
        }
        buffer = pool->acquire_command_buffer(0);
    }

    void reset() {
        buffer->close();
        pool->reset();
        buffer = pool->acquire_command_buffer(0);
    }

    std::unique_ptr<dx12_backend> backend;
    gpu_work_pool* pool = nullptr;
    command_buffer* buffer = nullptr;
    std::array<texture_barrier, barrier_count> to_target{};
    std::array<texture_barrier, barrier_count> to_sampled{};
    std::array<ID3D12Resource*, barrier_count> natives{};
};

void plain_barrier_array_fill(benchmark::State& state) {
    bench_setup s;
    bool forward = true;
    for (auto _ : state) {
        std::array<D3D12_RESOURCE_BARRIER, barrier_count> barriers;
        const D3D12_RESOURCE_STATES before = forward ? D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE
                                                     : D3D12_RESOURCE_STATE_RENDER_TARGET;
        const D3D12_RESOURCE_STATES after = forward ? D3D12_RESOURCE_STATE_RENDER_TARGET
                                                    : D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
        for (std::size_t i = 0; i < barrier_count; ++i) {
            barriers[i].Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
            barriers[i].Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
            barriers[i].Transition = {s.natives[i], D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, before, after};
        }
        benchmark::DoNotOptimize(barriers.data());
        benchmark::ClobberMemory();
        forward = !forward;
    }
    state.SetItemsProcessed(state.iterations() * barrier_count);
}

void command_buffer_texture_barriers(benchmark::State& state) {
    bench_setup s;
    std::uint64_t batches = 0;
    for (auto _ : state) {
        const auto& barriers = batches % 2 == 0 ? s.to_target : s.to_sampled;
        s.buffer->pipeline_barrier(static_cast<std::uint32_t>(barrier_count), barriers.data(), 0, nullptr);
        if (++batches % batches_between_resets == 0) {
            state.PauseTiming();
            s.reset();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * barrier_count);
}

void barrier_translation(benchmark::State& state) {
    bench_setup s;
    std::uint64_t batches = 0;
    for (auto _ : state) {
        const auto& barriers = batches++ % 2 == 0 ? s.to_target : s.to_sampled;
        std::array<D3D12_RESOURCE_BARRIER, 92> out;
        const std::uint32_t n = native_barriers(s.backend->resources(), barrier_count, barriers.data(), 0, nullptr,
                                                0, nullptr, queue_kind::universal, out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * barrier_count);
}

BENCHMARK(plain_barrier_array_fill);
BENCHMARK(command_buffer_texture_barriers);
BENCHMARK(barrier_translation);

}  // namespace

BENCHMARK_MAIN();
