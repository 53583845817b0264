// Cost of one frame of the headless clear program at 1920x1080 RGBA8: the
// render-target clear, its submission and the present, through the same
// device, swap chain and presenter the program uses. The reference is memset
// of the same bytes: frame after frame into one of two frame-sized buffers
// in turn, as the clears go to the swap chain's two back buffers (16 MiB
// that no longer stay in the cache together, which costs memset as much as
// the clear). memset into a single buffer is shown beside it. The capturing
// case adds the copy of the presented image a program pays for on the
// frames whose image it keeps.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "apps/d3d12_clear/clear_run.hpp"

namespace {

constexpr std::uint32_t width = 1920;
constexpr std::uint32_t height = 1080;
constexpr std::size_t frame_bytes = std::size_t{width} * height * 4;

void clear_and_present(benchmark::State& state, bool capture) {
    d3d12_clear::clear_options options;
    options.width = width;
    options.height = height;
    d3d12_clear::clear_session session(options);
    session.frame(capture);  // the first frame touches the buffers' memory
    for (auto _ : state) session.frame(capture);
    const auto result = session.finish();
    if (result.presented != static_cast<std::uint64_t>(state.iterations()) + 1) state.SkipWithError("a frame was skipped");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}

void BM_clear_present(benchmark::State& state) { clear_and_present(state, false); }
void BM_clear_present_capture(benchmark::State& state) { clear_and_present(state, true); }

void memset_frames(benchmark::State& state, int buffer_count) {
    std::unique_ptr<std::uint8_t[]> buffers[2];
    for (int i = 0; i < buffer_count; ++i) {
        buffers[i].reset(new std::uint8_t[frame_bytes]);
        std::memset(buffers[i].get(), 0, frame_bytes);
    }
    std::uint8_t value = 0;
    int next = 0;
    for (auto _ : state) {
        std::memset(buffers[next].get(), ++value, frame_bytes);
        benchmark::DoNotOptimize(buffers[next].get());
        benchmark::ClobberMemory();
        next = (next + 1) % buffer_count;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}

void BM_memset_reference(benchmark::State& state) { memset_frames(state, 2); }
void BM_memset_one_buffer(benchmark::State& state) { memset_frames(state, 1); }

}  // namespace

BENCHMARK(BM_memset_reference)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_memset_one_buffer)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_clear_present)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_clear_present_capture)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
