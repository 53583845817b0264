#pragma once
// Shaders compiled for real (DXBC through the legacy compiler, DXIL through
// DXC) and reflected, for the reflection and binding-layout tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/zel/tests/temp_folder.hpp"
#include "platform/machine/faults.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_shader_compiler.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_cache.hpp"

namespace vq_gfx::dx12::testing {

class shader_test : public ::testing::Test {
protected:
    zel::testing::temp_folder temp;
    platform::scoped_faults faults;
    shader_cache cache{false, false, false, temp.path() / "cache"};
    dx_shader_compiler compiler{&cache, hlsl_shader_compilation_profile::sm_5_1, u"", false, true, false};

    shader_bytecode compile(const std::string& source, shader_type type = shader_type::pixel,
                            hlsl_shader_compilation_profile profile = hlsl_shader_compilation_profile::sm_6_0) {
        return compiler.compile_shader(source, "main", type, "test", compilation_warning_mode::allow, profile);
    }
    dx_shader_reflection reflect(const std::string& source, shader_type type = shader_type::pixel,
                                 hlsl_shader_compilation_profile profile = hlsl_shader_compilation_profile::sm_6_0) {
        return reflection::reflect_hlsl_shader(compile(source, type, profile), &compiler.dxc());
    }
};

}  // namespace vq_gfx::dx12::testing
