// Every frame submits its recorded lists in packets; the packet should cost
// little more than the native submission it wraps. The reference hands the
// same eight closed lists to ExecuteCommandLists on the same queue and
// signals a fence after them; the packet adds the same eight command
// buffers, executes them in one call and signals its pool's fence. Both
// sides wait for their fence every 1024 submissions, outside the timing
// (the pool is also reset there and its command buffers taken again).
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence_event.hpp"
#include "sdk/vq_std/log.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;

constexpr std::size_t lists_per_packet = 8;
constexpr std::uint64_t submissions_between_waits = 1024;

struct bench_setup {
    bench_setup() {
        // The backend logs its adapter on every set-up.
        vq_std::set_log_callback([](int, const std::string&) {});
        backend_settings settings;
        settings.shader_cache_enabled = false;
        settings.shader_cache_folder = (std::filesystem::temp_directory_path() / "vq_work_packet_bench").string();
        backend = std::make_unique<dx12_backend>(settings, nullptr, hlsl_shader_compilation_profile::sm_6_0);
        queue = static_cast<dx_command_queue*>(backend->universal_queue());
        pool = static_cast<dx_gpu_work_pool*>(backend->work_manager()->create_pool(*queue, 1, 0, false));
        take_buffers();
    }

    // Eight closed command buffers of the pool, and their native lists.
    void take_buffers() {
        for (std::size_t i = 0; i < lists_per_packet; ++i) {
            buffers[i] = pool->acquire_command_buffer(0);
            buffers[i]->close();
            lists[i] = static_cast<dx_command_buffer*>(buffers[i])->native_list();
        }
    }

    std::unique_ptr<dx12_backend> backend;
    dx_command_queue* queue = nullptr;
    dx_gpu_work_pool* pool = nullptr;
    std::array<command_buffer*, lists_per_packet> buffers{};
    std::array<ID3D12CommandList*, lists_per_packet> lists{};
};

void plain_execute_command_lists(benchmark::State& state) {
    bench_setup s;
    dx_fence fence(s.backend->device().native.get(), 0, 0);
    dx_fence_event event;
    std::uint64_t value = 0;
    for (auto _ : state) {
        s.queue->native()->ExecuteCommandLists(static_cast<UINT>(lists_per_packet), s.lists.data());
        s.queue->native()->Signal(fence.native(), ++value);
        if (value % submissions_between_waits == 0) {
            state.PauseTiming();
            fence.set_event_on_completion(value, event);
            event.wait();
            event.reset();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * lists_per_packet);
}

void work_packets_of_eight(benchmark::State& state) {
    bench_setup s;
    std::uint64_t submitted = 0;
    for (auto _ : state) {
        auto* packet = s.pool->create_packet(false, true);
        for (auto* buffer : s.buffers) packet->add(buffer);
        packet->submit();
        if (++submitted % submissions_between_waits == 0) {
            state.PauseTiming();
            s.pool->wait_and_reset();
            s.take_buffers();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * lists_per_packet);
}

BENCHMARK(plain_execute_command_lists);
BENCHMARK(work_packets_of_eight);

}  // namespace

BENCHMARK_MAIN();
