#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "engine_d3d11/d3d11/resource_view_manager.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

// A resource over a native texture, as textures and buffers hand theirs out.
class texture_resource final : public resource {
public:
    texture_resource(device_child_collection& children, zel::com_ptr<ID3D11Texture2D> texture)
        : resource(children), m_texture(std::move(texture)) {}
    std::int32_t dimension() const override { return D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
    resource_view_manager* views() const override { return nullptr; }
    native_handle<ID3D11Resource> native_resource() const override { return {m_texture.get(), {}}; }

private:
    zel::com_ptr<ID3D11Texture2D> m_texture;
};

class D3D11ResourceViewManager : public context_fixture {
public:
    void SetUp() override {
        context_fixture::SetUp();
        colour.emplace(d->children(), texture);
        colour_views.emplace(d->resources(), *colour);
        const D3D11_TEXTURE2D_DESC depth_desc{4, 4, 1, 1, DXGI_FORMAT_D32_FLOAT, {1, 0}, D3D11_USAGE_DEFAULT,
                                              D3D11_BIND_DEPTH_STENCIL, 0, 0};
        depth.emplace(d->children(), d->resources().create_texture_2d(depth_desc, nullptr));
        depth_views.emplace(d->resources(), *depth);
    }
    void TearDown() override {
        depth_views.reset();
        depth.reset();
        colour_views.reset();
        colour.reset();
        context_fixture::TearDown();
    }

    static std::size_t count_of(const std::vector<std::string>& trace, const std::string& call) {
        return static_cast<std::size_t>(std::count_if(trace.begin(), trace.end(), [&](const std::string& line) {
            return line.rfind(call, 0) == 0;
        }));
    }

    std::optional<texture_resource> colour;
    std::optional<resource_view_manager> colour_views;
    std::optional<texture_resource> depth;
    std::optional<resource_view_manager> depth_views;
};

TEST_F(D3D11ResourceViewManager, WholeResourceViewIsMadeOnceAndSurvivesSynchronize) {
    platform::d3d11::scoped_call_trace trace;
    const auto first = colour_views->get_shader_resource_view(nullptr);
    EXPECT_EQ(colour_views->get_shader_resource_view(nullptr), first);
    colour_views->synchronize();
    EXPECT_EQ(colour_views->get_shader_resource_view(nullptr), first);
    EXPECT_EQ(count_of(platform::d3d11::call_trace(), "ID3D11Device::CreateShaderResourceView"), 1u);
    const auto handle = first->native();
    EXPECT_NE(handle.borrowed, nullptr);
    EXPECT_EQ(handle.owned.get(), nullptr);
    EXPECT_EQ(&first->resource(), &*colour);

    const auto uav = colour_views->get_unordered_access_view(nullptr);
    EXPECT_NE(uav->native(), nullptr);
    EXPECT_EQ(colour_views->get_unordered_access_view(nullptr), uav);
}

TEST_F(D3D11ResourceViewManager, RenderTargetKeysIgnoreMembersTheDimensionDoesNotUse) {
    D3D11_RENDER_TARGET_VIEW_DESC a{};
    a.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    a.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    a.Texture2D.MipSlice = 0;
    D3D11_RENDER_TARGET_VIEW_DESC b = a;
    b.Texture2DArray.FirstArraySlice = 7;  // not used by a 2D view
    b.Texture2DArray.ArraySize = 9;
    platform::d3d11::scoped_call_trace trace;
    const auto view = colour_views->get_render_target_view(&a);
    EXPECT_EQ(colour_views->get_render_target_view(&b), view);
    EXPECT_EQ(count_of(platform::d3d11::call_trace(), "ID3D11Device::CreateRenderTargetView"), 1u);
    ASSERT_NE(view->description(), nullptr);
    EXPECT_EQ(view->description()->ViewDimension, D3D11_RTV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(colour_views->get_render_target_view(nullptr)->description(), nullptr);

    // After the merge the read-only phase serves the same view.
    colour_views->synchronize();
    EXPECT_EQ(colour_views->get_render_target_view(&b), view);
}

TEST_F(D3D11ResourceViewManager, UndefinedDimensionsThrowAndCacheNothing) {
    struct case_t {
        std::function<void()> request;
        const char* message;
    };
    D3D11_SHADER_RESOURCE_VIEW_DESC srv{};
    D3D11_UNORDERED_ACCESS_VIEW_DESC uav{};
    D3D11_RENDER_TARGET_VIEW_DESC rtv{};
    D3D11_DEPTH_STENCIL_VIEW_DESC dsv{};
    const std::vector<case_t> cases{
        {[&] { srv.ViewDimension = static_cast<D3D11_SRV_DIMENSION>(0); colour_views->get_shader_resource_view(&srv); },
         "Unknown shader resource view dimension"},
        {[&] { srv.ViewDimension = static_cast<D3D11_SRV_DIMENSION>(12); colour_views->get_shader_resource_view(&srv); },
         "Unknown shader resource view dimension"},
        {[&] { uav.ViewDimension = static_cast<D3D11_UAV_DIMENSION>(6); colour_views->get_unordered_access_view(&uav); },
         "Unknown unordered access view dimension"},
        {[&] { rtv.ViewDimension = static_cast<D3D11_RTV_DIMENSION>(9); colour_views->get_render_target_view(&rtv); },
         "Unknown render target view dimension"},
        {[&] { dsv.ViewDimension = static_cast<D3D11_DSV_DIMENSION>(0); depth_views->get_depth_stencil_view(&dsv); },
         "Unknown depth stencil view dimension"},
    };
    for (const auto& c : cases) {
        // The first request of a kind finds an empty map; ask a second time
        // so the comparison against a stored key is reached too.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                c.request();
                ADD_FAILURE() << c.message;
            } catch (const d3d11_error& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
}

TEST_F(D3D11ResourceViewManager, ReadOnlyDepthViewDiffersFromWritableOne) {
    D3D11_DEPTH_STENCIL_VIEW_DESC writable{};
    writable.Format = DXGI_FORMAT_D32_FLOAT;
    writable.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    D3D11_DEPTH_STENCIL_VIEW_DESC read_only = writable;
    read_only.Flags = D3D11_DSV_READ_ONLY_DEPTH;
    const auto a = depth_views->get_depth_stencil_view(&writable);
    const auto b = depth_views->get_depth_stencil_view(&read_only);
    EXPECT_NE(a, b);
    EXPECT_NE(a->native(), b->native());
    EXPECT_EQ(depth_views->get_depth_stencil_view(&read_only), b);
}

TEST_F(D3D11ResourceViewManager, DeviceFailurePassesThroughAndCachesNothing) {
    platform::scoped_faults faults;
    platform::inject_fault("ID3D11Device::CreateShaderResourceView", E_OUTOFMEMORY);
    EXPECT_THROW(colour_views->get_shader_resource_view(nullptr), function_error);
    EXPECT_NE(colour_views->get_shader_resource_view(nullptr), nullptr);
}

TEST_F(D3D11ResourceViewManager, ConcurrentRequestsForOneNewViewShareOneObject) {
    D3D11_UNORDERED_ACCESS_VIEW_DESC desc{};
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
    platform::d3d11::scoped_call_trace trace;
    std::vector<std::shared_ptr<unordered_access_view>> got(4);
    std::vector<std::shared_ptr<shader_resource_view>> whole(4);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < 4) std::this_thread::yield();
            got[i] = colour_views->get_unordered_access_view(&desc);
            whole[i] = colour_views->get_shader_resource_view(nullptr);
        });
    for (auto& t : threads) t.join();
    for (std::size_t i = 1; i < got.size(); ++i) {
        EXPECT_EQ(got[i], got[0]);
        EXPECT_EQ(whole[i], whole[0]);
    }
    const auto calls = platform::d3d11::call_trace();
    EXPECT_EQ(count_of(calls, "ID3D11Device::CreateUnorderedAccessView"), 1u);
    EXPECT_EQ(count_of(calls, "ID3D11Device::CreateShaderResourceView"), 1u);
}

TEST_F(D3D11ResourceViewManager, DirectShaderResourceViewIsMadeAtOnce) {
    D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.ViewDimension = D3D_SRV_DIMENSION_TEXTURE2D;
    desc.Texture2D.MipLevels = 1;
    const basic_shader_resource_view view(d->resources(), *colour, &desc);
    EXPECT_TRUE(view.has_description());
    EXPECT_NE(view.native().get(), nullptr);
}

}  // namespace
