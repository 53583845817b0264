// A binding set rewrites its table on every update; with unchanged
// resources the cache should cost little more than the copies it makes. The
// reference copies sixteen already-made descriptors with
// CopyDescriptorsSimple; the cache writes the same sixteen views by
// description, each a lookup that finds the view and one copy.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_heap.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace {

using namespace vq_gfx::dx12;

constexpr std::uint32_t views = 16;

// Sixteen textures, the cache over its CPU heap, and a shader-visible table.
struct bench_setup {
    bench_setup() {
        if (D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.receive())) != S_OK)
            throw std::runtime_error("no device");
        const D3D12_HEAP_PROPERTIES heap{D3D12_HEAP_TYPE_DEFAULT, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                         D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
        const D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, 256, 256, 1, 1,
                                       DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D12_TEXTURE_LAYOUT_UNKNOWN,
                                       D3D12_RESOURCE_FLAG_NONE};
        for (auto& texture : textures)
            if (device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                                nullptr, IID_PPV_ARGS(texture.receive())) != S_OK)
                throw std::runtime_error("no texture");
        cpu_heap = std::make_unique<dx_descriptor_heap>(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1024, 0,
                                                        0, false);
        sampler_heap =
            std::make_unique<dx_descriptor_heap>(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 16, 0, 0, false);
        table = std::make_unique<dx_descriptor_heap>(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, views, 0,
                                                     0, true);
        cache = std::make_unique<dx_descriptor_cache>(device.get(), nullptr, *cpu_heap, *sampler_heap);
        view.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
        view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
        view.Texture2D = {0, 1, 0, 0.0f};
        // Every view is made once before timing: both sides only copy.
        for (std::uint32_t i = 0; i < views; ++i)
            cache->find_or_create_srv(textures[i].get(), view, table->static_cpu_handle(i));
    }

    vq_platform::com_ptr<ID3D12Device> device;
    std::array<vq_platform::com_ptr<ID3D12Resource>, views> textures;
    std::unique_ptr<dx_descriptor_heap> cpu_heap, sampler_heap, table;
    std::unique_ptr<dx_descriptor_cache> cache;
    D3D12_SHADER_RESOURCE_VIEW_DESC view{};
};

void plain_copies(benchmark::State& state) {
    bench_setup s;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < views; ++i)
            s.device->CopyDescriptorsSimple(1, s.table->static_cpu_handle(i), s.cpu_heap->static_cpu_handle(i),
                                            D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    state.SetItemsProcessed(state.iterations() * views);
}

void cached_views(benchmark::State& state) {
    bench_setup s;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < views; ++i)
            s.cache->find_or_create_srv(s.textures[i].get(), s.view, s.table->static_cpu_handle(i));
    if (s.cache->views_created() != views) state.SkipWithError("the cache made views while timed");
    state.SetItemsProcessed(state.iterations() * views);
}

BENCHMARK(plain_copies);
BENCHMARK(cached_views);

}  // namespace

BENCHMARK_MAIN();
