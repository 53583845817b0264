// A pass re-applies its whole binding record before every draw; the state
// cache should make that cheaper than sending every setter to the context.
// Lookups of a two-phase cache in steady state take no lock and should
// scale across threads, unlike a map behind one mutex.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <mutex>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/context_state_cache.hpp"
#include "engine_d3d11/d3d11/two_phase_cache.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace {

// A stand-in device with the objects of one pass: one vertex buffer, two
// constant buffers, four views that alternate, two samplers, a target.
struct pass_objects {
    zel::com_ptr<ID3D11Device> device;
    zel::com_ptr<ID3D11DeviceContext> context;
    zel::com_ptr<ID3D11Buffer> vertices, constants[2];
    zel::com_ptr<ID3D11Texture2D> texture;
    std::array<zel::com_ptr<ID3D11ShaderResourceView>, 5> views;
    std::array<zel::com_ptr<ID3D11SamplerState>, 2> samplers;
    zel::com_ptr<ID3D11RenderTargetView> target;
    zel::com_ptr<ID3D11RasterizerState> rasterizer;
    zel::com_ptr<ID3D11BlendState> blend;
    zel::com_ptr<ID3D11DepthStencilState> depth;

    pass_objects() {
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                          device.receive(), nullptr, context.receive());
        const D3D11_BUFFER_DESC vb{4096, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        device->CreateBuffer(&vb, nullptr, vertices.receive());
        const D3D11_BUFFER_DESC cb{256, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        for (auto& c : constants) device->CreateBuffer(&cb, nullptr, c.receive());
        const D3D11_TEXTURE2D_DESC t{4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                     D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0, 0};
        device->CreateTexture2D(&t, nullptr, texture.receive());
        for (auto& v : views) device->CreateShaderResourceView(texture.get(), nullptr, v.receive());
        for (std::size_t i = 0; i < samplers.size(); ++i) {
            D3D11_SAMPLER_DESC s = platform::d3d11::default_sampler();
            s.MaxAnisotropy = static_cast<UINT>(i + 1);
            device->CreateSamplerState(&s, samplers[i].receive());
        }
        device->CreateRenderTargetView(texture.get(), nullptr, target.receive());
        D3D11_RASTERIZER_DESC r{};
        r.FillMode = D3D11_FILL_SOLID;
        r.CullMode = D3D11_CULL_BACK;
        r.DepthClipEnable = TRUE;
        device->CreateRasterizerState(&r, rasterizer.receive());
        D3D11_BLEND_DESC b{};
        b.RenderTarget[0].RenderTargetWriteMask = 0xF;
        b.RenderTarget[0].SrcBlend = b.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
        b.RenderTarget[0].DestBlend = b.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ZERO;
        b.RenderTarget[0].BlendOp = b.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
        device->CreateBlendState(&b, blend.receive());
        D3D11_DEPTH_STENCIL_DESC d{};
        d.DepthEnable = TRUE;
        d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
        d.DepthFunc = D3D11_COMPARISON_LESS;
        device->CreateDepthStencilState(&d, depth.receive());
    }

    // The views of draw n: slot 0 changes from draw to draw.
    std::array<ID3D11ShaderResourceView*, 4> views_of(std::size_t n) {
        return {views[n % 2].get(), views[2].get(), views[3].get(), views[4].get()};
    }
};

constexpr D3D11_VIEWPORT viewport{0, 0, 4, 4, 0, 1};
constexpr UINT stride = 32;
constexpr UINT offset = 0;
constexpr FLOAT blend_factor[4] = {1, 1, 1, 1};

void state_cache_commit(benchmark::State& state) {
    pass_objects p;
    zel::d3d11::detail::context_state_cache cache(p.context.get());
    std::size_t n = 0;
    ID3D11RenderTargetView* const targets[] = {p.target.get()};
    ID3D11SamplerState* const samplers[] = {p.samplers[0].get(), p.samplers[1].get()};
    ID3D11Buffer* const constants[] = {p.constants[0].get(), p.constants[1].get()};
    ID3D11Buffer* const vertices[] = {p.vertices.get()};
    for (auto _ : state) {
        const auto views = p.views_of(n++);
        cache.topology.pending = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
        cache.set_vertex_buffers(1, vertices, &stride, &offset);
        cache.rasterizer.pending = p.rasterizer.get();
        cache.viewports.pending[0] = viewport;
        cache.viewports.pending_count = 1;
        cache.depth_stencil.state.pending = p.depth.get();
        cache.blend.state.pending = p.blend.get();
        cache.set_output_merger(1, targets, nullptr, 0, 0, nullptr, nullptr);
        cache.pixel.shader_resources.set(0, 4, views.data());
        cache.pixel.samplers.set(0, 2, samplers);
        cache.pixel.constant_buffers.set(0, 2, constants);
        cache.vertex.constant_buffers.set(0, 2, constants);
        cache.commit();
    }
}

void unfiltered_setters(benchmark::State& state) {
    pass_objects p;
    ID3D11DeviceContext* c = p.context.get();
    std::size_t n = 0;
    ID3D11RenderTargetView* const targets[] = {p.target.get()};
    ID3D11SamplerState* const samplers[] = {p.samplers[0].get(), p.samplers[1].get()};
    ID3D11Buffer* const constants[] = {p.constants[0].get(), p.constants[1].get()};
    ID3D11Buffer* const vertices[] = {p.vertices.get()};
    for (auto _ : state) {
        const auto views = p.views_of(n++);
        c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c->IASetVertexBuffers(0, 1, vertices, &stride, &offset);
        c->RSSetState(p.rasterizer.get());
        c->RSSetViewports(1, &viewport);
        c->OMSetDepthStencilState(p.depth.get(), 0);
        c->OMSetBlendState(p.blend.get(), blend_factor, 0xFFFFFFFF);
        c->OMSetRenderTargets(1, targets, nullptr);
        c->PSSetShaderResources(0, 4, views.data());
        c->PSSetSamplers(0, 2, samplers);
        c->PSSetConstantBuffers(0, 2, constants);
        c->VSSetConstantBuffers(0, 2, constants);
    }
}

BENCHMARK(state_cache_commit);
BENCHMARK(unfiltered_setters);

// ---- lookups of values made in earlier frames ----------------------------------------------------
constexpr int key_count = 64;

struct value {
    int key;
};

zel::d3d11::detail::two_phase_cache<int, value>& two_phase() {
    static auto* cache = [] {
        auto* c = new zel::d3d11::detail::two_phase_cache<int, value>("bench");
        for (int k = 0; k < key_count; ++k) c->lookup(k, [](int key) { return std::make_shared<value>(value{key}); });
        c->synchronize();
        return c;
    }();
    return *cache;
}

struct locked_map {
    std::mutex mutex;
    std::map<int, std::shared_ptr<value>> values;
};

locked_map& mutex_map() {
    static auto* m = [] {
        auto* l = new locked_map;
        for (int k = 0; k < key_count; ++k) l->values.emplace(k, std::make_shared<value>(value{k}));
        return l;
    }();
    return *m;
}

void two_phase_hits(benchmark::State& state) {
    auto& cache = two_phase();
    int k = static_cast<int>(state.thread_index());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            cache.lookup(k++ % key_count, [](int key) { return std::make_shared<value>(value{key}); }));
    }
}

void mutex_map_hits(benchmark::State& state) {
    auto& m = mutex_map();
    int k = static_cast<int>(state.thread_index());
    for (auto _ : state) {
        std::shared_ptr<value> found;
        {
            std::lock_guard lock(m.mutex);
            found = m.values.find(k++ % key_count)->second;
        }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(two_phase_hits)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(mutex_map_hits)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
