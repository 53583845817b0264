#pragma once
// A resource factory over a device of its own on a described machine, its
// compiler writing dumps nowhere and caching nothing.
#include <memory>
#include <optional>

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/resource_factory.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"
#include "engine_d3d11/d3d11/tests/d3d11_test_support.hpp"
#include "engine_d3d11/d3d11/tests/shader_test_support.hpp"

namespace zel::inline d3d11::device_testing {

class factory_fixture : public ::testing::Test {
public:
    void SetUp() override {
        setup.emplace(machine(1, D3D_FEATURE_LEVEL_11_0));
        d = std::make_shared<device>(setup->parameters);
        compiler.emplace(d->level(), nullptr, false, "");
        factory = resource_factory::make(d, *compiler, symbols);
    }
    void TearDown() override {
        factory.reset();
        compiler.reset();
        d.reset();
        setup.reset();
    }
    device_context& immediate() { return *d->immediate_context(); }
    D3D11_TEXTURE2D_DESC target_description() const {
        return {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_UNORDERED_ACCESS, 0, 0};
    }

    shader_testing::scoped_documents documents;
    zel::symbol_table symbols;
    std::optional<device_setup> setup;
    std::shared_ptr<device> d;
    std::optional<shader_compiler> compiler;
    std::shared_ptr<resource_factory> factory;
};

}  // namespace zel::d3d11::device_testing
