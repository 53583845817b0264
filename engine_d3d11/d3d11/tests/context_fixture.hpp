#pragma once
// A device on a described machine, with a few real views and states to
// bind, and the native calls traced while a test acts.
#include <optional>
#include <string>
#include <vector>

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/tests/d3d11_test_support.hpp"

namespace zel::inline d3d11::device_testing {

class context_fixture : public ::testing::Test {
public:
    void make(int runtime_minor, bool multi_gpu = false) {
        release();
        setup.emplace(machine(runtime_minor, D3D_FEATURE_LEVEL_11_0));
        setup->parameters.multi_gpu = multi_gpu;
        d.emplace(setup->parameters);
        const D3D11_TEXTURE2D_DESC desc{4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                        D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET |
                                            D3D11_BIND_UNORDERED_ACCESS,
                                        0, 0};
        texture = d->resources().create_texture_2d(desc, nullptr);
        for (auto& v : views) v = d->resources().create_shader_resource_view(texture.get(), nullptr);
        for (std::size_t i = 0; i < samplers.size(); ++i) {
            D3D11_SAMPLER_DESC s{D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP,
                                 D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP, 0.0f,
                                 static_cast<UINT>(i + 1), D3D11_COMPARISON_NEVER, {1, 1, 1, 1}, 0.0f, 1.0f};
            samplers[i] = d->resources().create_sampler_state(s);
        }
        target = d->resources().create_render_target_view(texture.get(), nullptr);
        unordered = d->resources().create_unordered_access_view(texture.get(), nullptr);
    }
    void SetUp() override { make(1); }
    void TearDown() override { release(); }
    void release() {
        target.reset();
        unordered.reset();
        for (auto& v : views) v.reset();
        for (auto& s : samplers) s.reset();
        texture.reset();
        d.reset();
        setup.reset();
    }

    ID3D11ShaderResourceView* view(std::size_t i) { return views[i].get(); }
    ID3D11SamplerState* sampler(std::size_t i) { return samplers[i].get(); }

    std::optional<device_setup> setup;
    std::optional<device> d;
    zel::com_ptr<ID3D11Texture2D> texture;
    std::array<zel::com_ptr<ID3D11ShaderResourceView>, 4> views;
    std::array<zel::com_ptr<ID3D11SamplerState>, 4> samplers;
    zel::com_ptr<ID3D11RenderTargetView> target;
    zel::com_ptr<ID3D11UnorderedAccessView> unordered;
};

// "[p, q]" as the trace shows a list of pointers.
template <class T>
std::string pointer_list(std::initializer_list<T*> items) {
    std::string text = "[";
    bool first = true;
    for (T* p : items) {
        text += (first ? "" : ", ") + platform::d3d11::pointer_text(p);
        first = false;
    }
    return text + "]";
}

}  // namespace zel::d3d11::device_testing
