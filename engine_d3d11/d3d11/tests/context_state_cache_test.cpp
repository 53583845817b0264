#include <gtest/gtest.h>

#include <functional>

#include "engine_d3d11/d3d11/context_state_cache.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;
using zel::d3d11::detail::context_state_cache;
using zel::d3d11::detail::slot_range;

class D3D11ContextStateCache : public context_fixture {
public:
    void SetUp() override {
        context_fixture::SetUp();
        cache.emplace(d->immediate_context()->native());
    }
    void TearDown() override {
        cache.reset();
        context_fixture::TearDown();
    }
    void set_pixel_views(std::initializer_list<ID3D11ShaderResourceView*> v) {
        cache->pixel.shader_resources.set(0, static_cast<std::uint32_t>(v.size()), std::data(v));
    }
    // The native calls of one commit.
    std::vector<std::string> commit() {
        platform::d3d11::scoped_call_trace trace;
        cache->commit();
        return platform::d3d11::call_trace();
    }

    std::optional<context_state_cache> cache;
};

std::string call(const std::string& name, const std::string& arguments) {
    return "ID3D11DeviceContext::" + name + "(" + arguments + ")";
}

TEST_F(D3D11ContextStateCache, CommitSendsOnlyWhatChanged) {
    struct row {
        const char* name;
        std::function<void(D3D11ContextStateCache&)> before;  // committed untraced
        std::function<void(D3D11ContextStateCache&)> act;
        std::function<std::vector<std::string>(D3D11ContextStateCache&)> expected;
    };
    using F = D3D11ContextStateCache;
    const std::vector<row> rows = {
        {"a commit after construction", [](F&) {}, [](F&) {}, [](F&) { return std::vector<std::string>{}; }},
        {"the same pixel views twice", [](F&) {}, [](F& f) { f.set_pixel_views({f.view(0), f.view(1)}); },
         [](F& f) {
             return std::vector<std::string>{
                 call("PSSetShaderResources", "0, 2, " + pointer_list({f.view(0), f.view(1)}))};
         }},
        {"another view in slot 0 resends slots 0-2",
         [](F& f) { f.set_pixel_views({f.view(0), f.view(1), f.view(2)}); },
         [](F& f) { f.set_pixel_views({f.view(3)}); },
         [](F& f) {
             return std::vector<std::string>{
                 call("PSSetShaderResources", "0, 3, " + pointer_list({f.view(3), f.view(1), f.view(2)}))};
         }},
        {"the same view in slot 0 sends nothing", [](F& f) { f.set_pixel_views({f.view(0), f.view(1), f.view(2)}); },
         [](F& f) { f.set_pixel_views({f.view(0)}); }, [](F&) { return std::vector<std::string>{}; }},
        {"a clear of committed views nulls them once",
         [](F& f) { f.set_pixel_views({f.view(0), f.view(1), f.view(2), f.view(3)}); },
         [](F& f) { f.cache->pixel.shader_resources.clear(); },
         [](F&) {
             return std::vector<std::string>{call("PSSetShaderResources", "0, 4, [null, null, null, null]")};
         }},
        {"a clear of uncommitted views sends nothing", [](F&) {},
         [](F& f) {
             f.set_pixel_views({f.view(0), f.view(1)});
             f.cache->pixel.shader_resources.clear();
         },
         [](F&) { return std::vector<std::string>{}; }},
        {"samplers 2-5 with null middle slots", [](F&) {},
         [](F& f) {
             ID3D11SamplerState* const s[] = {f.sampler(0), nullptr, nullptr, f.sampler(1)};
             f.cache->pixel.samplers.set(2, 4, s);
         },
         [](F& f) {
             return std::vector<std::string>{
                 call("PSSetSamplers", "2, 4, " + pointer_list<ID3D11SamplerState>(
                                                      {f.sampler(0), nullptr, nullptr, f.sampler(1)}))};
         }},
        {"default blend values after invalidate",
         [](F& f) { f.cache->blend.pending_factor = {0.5f, 1, 1, 1}; },
         [](F& f) {
             f.cache->blend.pending_factor = {1, 1, 1, 1};
             f.cache->invalidate();
         },
         [](F&) { return std::vector<std::string>{}; }},
        {"a non-default blend factor is resent after invalidate",
         [](F& f) { f.cache->blend.pending_factor = {0.5f, 1, 1, 1}; }, [](F& f) { f.cache->invalidate(); },
         [](F&) {
             return std::vector<std::string>{
                 "ID3D11DeviceContext::OMSetBlendState(null, [0.5, 1, 1, 1], 4294967295)"};
         }},
        {"render targets alone", [](F&) {},
         [](F& f) {
             ID3D11RenderTargetView* const t[] = {f.target.get()};
             f.cache->set_output_merger(1, t, nullptr, 0, 0, nullptr, nullptr);
         },
         [](F& f) {
             return std::vector<std::string>{
                 call("OMSetRenderTargets", "1, " + pointer_list({f.target.get()}) + ", null")};
         }},
        {"one unordered access view switches to the combined call",
         [](F& f) {
             ID3D11RenderTargetView* const t[] = {f.target.get()};
             f.cache->set_output_merger(1, t, nullptr, 0, 0, nullptr, nullptr);
         },
         [](F& f) {
             ID3D11RenderTargetView* const t[] = {f.target.get()};
             ID3D11UnorderedAccessView* const u[] = {f.unordered.get()};
             const UINT counts[] = {7};
             f.cache->set_output_merger(1, t, nullptr, 1, 1, u, counts);
         },
         [](F& f) {
             return std::vector<std::string>{call("OMSetRenderTargetsAndUnorderedAccessViews",
                                                  "1, " + pointer_list({f.target.get()}) + ", null, 1, 1, " +
                                                      pointer_list({f.unordered.get()}) + ", [7]")};
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        cache.emplace(d->immediate_context()->native());
        r.before(*this);
        cache->commit();
        r.act(*this);
        EXPECT_EQ(commit(), r.expected(*this));
        EXPECT_EQ(commit(), std::vector<std::string>{}) << "a second commit sends nothing";
    }
}

TEST_F(D3D11ContextStateCache, SlotRangesWidenAndTrim) {
    ID3D11SamplerState* const spread[] = {sampler(0), nullptr, nullptr, sampler(1)};
    cache->pixel.samplers.set(2, 4, spread);
    cache->commit();
    EXPECT_EQ(cache->pixel.samplers.applied_range(), (slot_range{2, 4}));

    cache.emplace(d->immediate_context()->native());
    ID3D11SamplerState* const last_only[] = {nullptr, nullptr, nullptr, sampler(1)};
    cache->pixel.samplers.set(2, 4, last_only);
    const auto calls = commit();
    EXPECT_EQ(calls, std::vector<std::string>{call(
                         "PSSetSamplers", "2, 4, " + pointer_list<ID3D11SamplerState>(
                                                         {nullptr, nullptr, nullptr, sampler(1)}))});
    EXPECT_EQ(cache->pixel.samplers.applied_range(), (slot_range{5, 1}));

    cache.emplace(d->immediate_context()->native());
    ID3D11SamplerState* const two[] = {sampler(0), sampler(1)};
    cache->pixel.samplers.set(0, 2, two);
    cache->pixel.samplers.set(3, 2, two);
    EXPECT_EQ(cache->pixel.samplers.pending_range(), (slot_range{0, 5}));

    // Slots past the capacity are dropped rather than written out of bounds.
    cache.emplace(d->immediate_context()->native());
    ID3D11SamplerState* const four[] = {sampler(0), sampler(1), sampler(2), sampler(3)};
    cache->pixel.samplers.set(14, 4, four);
    EXPECT_EQ(cache->pixel.samplers.pending_range(), (slot_range{14, 2}));
    cache->pixel.samplers.set(16, 4, four);
    EXPECT_EQ(cache->pixel.samplers.pending_range(), (slot_range{14, 2}));

    // Vertex buffers are written from slot 0; an empty write changes nothing.
    cache->set_vertex_buffers(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(cache->vertex_buffers.pending_range(), (slot_range{}));
}

TEST_F(D3D11ContextStateCache, ImmediateUnbindingNullsTheAppliedRangeAndRebindsLater) {
    auto& context = *d->immediate_context();
    auto& state = context.state();
    ID3D11ShaderResourceView* const v[] = {view(0), view(1)};
    state.pixel.shader_resources.set(0, 2, v);
    state.commit();
    {
        platform::d3d11::scoped_call_trace trace;
        context.unbind_pixel_shader_resources();
        EXPECT_EQ(platform::d3d11::call_trace(),
                  std::vector<std::string>{call("PSSetShaderResources", "0, 2, [null, null]")});
    }
    platform::d3d11::scoped_call_trace trace;
    state.commit();
    EXPECT_EQ(platform::d3d11::call_trace(),
              std::vector<std::string>{call("PSSetShaderResources", "0, 2, " + pointer_list({view(0), view(1)}))});
}

}  // namespace
