#pragma once
// A Direct3D 12 backend on the stand-in machine, with its shader cache in a
// temporary folder; faults, the debug layer and delayed execution are put
// back when the test ends.
#include <gtest/gtest.h>

#include <memory>

#include "engine/zel/tests/temp_folder.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"

namespace vq_gfx::dx12::testing {

class backend_test : public ::testing::Test {
protected:
    ~backend_test() override {
        backend.reset();
        platform::d3d12::reset_debug_layer();
    }

    backend_settings settings() const {
        backend_settings s;
        s.shader_cache_folder = (temp.path() / "cache").string();
        s.shader_cache_enabled = false;
        return s;
    }

    dx12_backend& make_backend() { return make_backend(settings()); }
    dx12_backend& make_backend(const backend_settings& s) {
        backend.reset();
        backend = std::make_unique<dx12_backend>(s, nullptr, hlsl_shader_compilation_profile::sm_6_0);
        return *backend;
    }

    zel::testing::temp_folder temp;
    platform::scoped_faults faults;
    std::unique_ptr<dx12_backend> backend;
};

}  // namespace vq_gfx::dx12::testing
