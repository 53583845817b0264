#pragma once
// A device on a described machine, and compiled shaders, for the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/d3d11/d3d11.hpp"
#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace d3d11_testing {

// An owning pointer for the tests.
template <class T>
struct ref {
    T* p = nullptr;
    ref() = default;
    ref(const ref&) = delete;
    ref& operator=(const ref&) = delete;
    ~ref() { reset(); }
    void reset() {
        if (p) p->Release();
        p = nullptr;
    }
    T** out() {
        reset();
        return &p;
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
};

inline platform::machine_description machine_with(int runtime_minor, std::int32_t max_level = 0xc100) {
    platform::machine_description m;
    m.adapters[0].features.max_feature_level = max_level;
    m.adapters[0].features.d3d11.runtime_minor = runtime_minor;
    return m;
}

inline ref<ID3DBlob>* compile(ref<ID3DBlob>& out, const char* source, const char* target) {
    ID3DBlob* errors = nullptr;
    const HRESULT hr = D3DCompile2(source, std::strlen(source), "no filename", nullptr, nullptr, "main", target, 0x8808,
                                   0, 0, nullptr, 0, out.out(), &errors);
    std::string messages = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    if (errors) errors->Release();
    EXPECT_EQ(hr, S_OK) << messages;
    return &out;
}

inline const char* const vertex_source = R"(
struct input { float3 position : Position; float2 uv : TexCoord; };
float4 main(input i) : SV_Position { return float4(i.position + float3(i.uv, 0), 1); })";

inline const char* const pixel_source = R"(float4 main() : SV_Target { return float4(1, 0, 0, 1); })";

inline const char* const compute_source = R"(
RWByteAddressBuffer output : register(u0);
[numthreads(8, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { output.Store(id.x * 4, id.x); })";

// A hardware device of the first adapter at the first of `levels` it takes.
class device_test : public ::testing::Test {
protected:
    void create(int runtime_minor = 1, D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0) {
        machine_.emplace(machine_with(runtime_minor));
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                    device.out(), nullptr, context.out()),
                  S_OK);
    }
    void SetUp() override { create(); }

    std::optional<platform::scoped_machine> machine_;
    platform::scoped_faults faults_;
    ref<ID3D11Device> device;
    ref<ID3D11DeviceContext> context;
};

}  // namespace d3d11_testing
