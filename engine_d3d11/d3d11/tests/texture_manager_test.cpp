#include <gtest/gtest.h>

#include <algorithm>

#include "engine_d3d11/d3d11/texture_manager.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

D3D11_TEXTURE2D_DESC target_description(UINT bind = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET) {
    return {8, 8, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, bind, 0, 0};
}

std::size_t count_of(const std::vector<std::string>& trace, const std::string& call) {
    return static_cast<std::size_t>(std::count_if(
        trace.begin(), trace.end(), [&](const std::string& line) { return line.find(call) != std::string::npos; }));
}

class D3D11TextureManager : public context_fixture {};

TEST_F(D3D11TextureManager, ReleasedTexturesComeBackWithoutCreation) {
    texture_manager pool(d->resources());
    const auto description = target_description();
    auto a = pool.acquire(description);
    auto b = pool.acquire(description);
    EXPECT_NE(a->native().get(), b->native().get());
    EXPECT_EQ(a->dimension(), D3D11_RESOURCE_DIMENSION_TEXTURE2D);
    ID3D11Texture2D* const first = a->native().get();
    a.reset();
    b.reset();
    EXPECT_EQ(pool.free_2d(), 2u);

    platform::d3d11::scoped_call_trace trace;
    const auto c = pool.acquire(description);
    const auto e = pool.acquire(description);
    EXPECT_EQ(c->native().get(), first);  // released first, handed out first
    EXPECT_EQ(count_of(platform::d3d11::call_trace(), "CreateTexture2D"), 0u);
    EXPECT_EQ(pool.free_2d(), 0u);

    const D3D11_TEXTURE3D_DESC volume{4, 4, 4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT,
                                      D3D11_BIND_SHADER_RESOURCE, 0, 0};
    auto v = pool.acquire_3d(volume);
    EXPECT_EQ(v->dimension(), D3D11_RESOURCE_DIMENSION_TEXTURE3D);
    v.reset();
    EXPECT_EQ(pool.free_3d(), 1u);
}

TEST_F(D3D11TextureManager, ImmutableTexturesAreDestroyedNotPooled) {
    texture_manager pool(d->resources());
    auto description = target_description(D3D11_BIND_SHADER_RESOURCE);
    description.Usage = D3D11_USAGE_IMMUTABLE;
    std::vector<unsigned char> pixels(8 * 8 * 4, 7);
    const D3D11_SUBRESOURCE_DATA data{pixels.data(), 32, 256};
    const auto before = d->resources().memory_statistics().of(resource_kind_texture_2d).count;
    auto t = pool.acquire_with_data(description, data);
    EXPECT_EQ(d->resources().memory_statistics().of(resource_kind_texture_2d).count, before + 1);
    t.reset();
    EXPECT_EQ(pool.free_2d(), 0u);
    EXPECT_EQ(d->resources().memory_statistics().of(resource_kind_texture_2d).count, before);
}

TEST_F(D3D11TextureManager, DescriptionsDifferingInAnyFieldNeverShare) {
    texture_manager pool(d->resources());
    const auto base = target_description(D3D11_BIND_SHADER_RESOURCE);
    auto misc = base;
    misc.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;
    misc.BindFlags |= D3D11_BIND_RENDER_TARGET;
    auto quality = base;
    quality.SampleDesc.Quality = 1;
    EXPECT_TRUE(texture_description_less{}(base, quality) || texture_description_less{}(quality, base));
    pool.acquire(base).reset();
    auto renders = base;
    renders.BindFlags |= D3D11_BIND_RENDER_TARGET;
    pool.acquire(renders).reset();
    platform::d3d11::scoped_call_trace trace;
    pool.acquire(misc).reset();
    EXPECT_EQ(count_of(platform::d3d11::call_trace(), "CreateTexture2D"), 1u);
    EXPECT_EQ(pool.free_2d(), 3u);
}

// What a pooled render target issues when handed out again, by runtime and
// multi-GPU setting.
TEST_F(D3D11TextureManager, ReusedRenderTargetsDiscardOrClearByDevice) {
    struct case_t {
        int runtime_minor;
        bool multi_gpu;
        std::size_t discards;
        std::size_t clears;
    };
    for (const case_t c : {case_t{0, false, 0, 0}, case_t{1, false, 1, 0}, case_t{0, true, 0, 1}}) {
        make(c.runtime_minor, c.multi_gpu);
        texture_manager pool(d->resources());
        pool.acquire(target_description()).reset();
        platform::d3d11::scoped_call_trace trace;
        const auto again = pool.acquire(target_description());
        const auto calls = platform::d3d11::call_trace();
        EXPECT_EQ(count_of(calls, "DiscardView"), c.discards) << c.runtime_minor << c.multi_gpu;
        EXPECT_EQ(count_of(calls, "ClearRenderTargetView"), c.clears) << c.runtime_minor << c.multi_gpu;
    }
}

TEST_F(D3D11TextureManager, TextureOutlivingItsManagerIsDestroyed) {
    const auto before = d->resources().memory_statistics().of(resource_kind_texture_2d).count;
    std::shared_ptr<texture_2d> survivor;
    {
        texture_manager pool(d->resources());
        survivor = pool.acquire(target_description());
    }
    EXPECT_EQ(d->resources().memory_statistics().of(resource_kind_texture_2d).count, before + 1);
    survivor.reset();  // used to hand itself back to the freed pool
    EXPECT_EQ(d->resources().memory_statistics().of(resource_kind_texture_2d).count, before);
}

}  // namespace
