#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/tests/d3d11_test_support.hpp"
#include "platform/d3dcompiler/d3dcompiler.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

const std::string removed_line = "Device removed: " + std::to_string(static_cast<std::int32_t>(DXGI_ERROR_DEVICE_REMOVED));

zel::com_ptr<ID3DBlob> compile(const char* source, const char* target) {
    zel::com_ptr<ID3DBlob> code;
    EXPECT_EQ(D3DCompile2(source, std::strlen(source), "no filename", nullptr, nullptr, "main", target, 0x8808, 0, 0,
                          nullptr, 0, code.receive(), nullptr),
              S_OK);
    return code;
}

class D3D11DeviceResources : public ::testing::Test {
protected:
    void make(int runtime_minor) {
        d.reset();
        setup.emplace(machine(runtime_minor, D3D_FEATURE_LEVEL_11_0));
        d.emplace(setup->parameters);
    }
    void SetUp() override { make(1); }
    void TearDown() override { d.reset(); }
    const device_resources& resources() { return d->resources(); }

    // The texts of the function_error `create` throws, and what it logged.
    std::vector<std::string> failure(const std::function<void()>& create, std::vector<std::string>* logged = nullptr) {
        zel::testing::log_capture log;
        try {
            create();
        } catch (const function_error& e) {
            if (logged) *logged = log.messages();
            return context_texts(e);
        }
        ADD_FAILURE() << "no function_error";
        return {};
    }

    std::optional<device_setup> setup;
    std::optional<device> d;
    platform::scoped_faults faults;
};

TEST_F(D3D11DeviceResources, AFailedBufferLogsItsDescription) {
    const D3D11_BUFFER_DESC desc{256, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    const std::vector<std::string> description = {
        "   - ByteWidth = 256",  "   - Usage = 2",     "   - BindFlags = 1",
        "   - CPUAccessFlags = 65536", "   - MiscFlags = 0", "   - StructureByteStride = 0",
    };
    struct row {
        const char* name;
        HRESULT hr;
        bool with_data;
        std::vector<std::string> extra_before, extra_after;
    };
    const row rows[] = {
        {"without data", E_OUTOFMEMORY, false, {}, {}},
        {"with data", E_OUTOFMEMORY, true, {"   - Pitch: 16 SlicePitch: 0 HasData: 1"}, {}},
        {"device removed", DXGI_ERROR_DEVICE_REMOVED, false, {}, {removed_line}},
    };
    const std::uint8_t bytes[256] = {};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        make(1);
        platform::inject_fault("ID3D11Device::CreateBuffer", r.hr);
        const D3D11_SUBRESOURCE_DATA data{bytes, 16, 0};
        std::vector<std::string> logged;
        const auto texts =
            failure([&] { resources().create_buffer(desc, r.with_data ? &data : nullptr); }, &logged);
        std::vector<std::string> expected = {"-> CreateBuffer: HRESULT = " + std::to_string(static_cast<std::int32_t>(r.hr))};
        expected.insert(expected.end(), r.extra_before.begin(), r.extra_before.end());
        expected.insert(expected.end(), description.begin(), description.end());
        expected.insert(expected.end(), r.extra_after.begin(), r.extra_after.end());
        EXPECT_EQ(logged, expected);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], "ID3D11Device::CreateBuffer");
        EXPECT_EQ(texts[2].rfind("File: device_resources\n", 0), 0u);
        EXPECT_NE(texts[2].find("Expression: hr"), std::string::npos);
    }
}

TEST_F(D3D11DeviceResources, AFailedInputLayoutLogsOneLinePerElement) {
    const auto vs = compile(vertex_source, "vs_5_0");
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 2, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0, D3D11_INPUT_PER_INSTANCE_DATA, 1},
    };
    for (HRESULT hr : {E_INVALIDARG, DXGI_ERROR_DEVICE_REMOVED}) {
        make(1);
        platform::inject_fault("ID3D11Device::CreateInputLayout", hr);
        std::vector<std::string> logged;
        const auto texts = failure(
            [&] { resources().create_input_layout(elements, 3, vs->GetBufferPointer(), vs->GetBufferSize()); }, &logged);
        std::vector<std::string> expected = {"-> CreateInputLayout: HRESULT = " +
                                                 std::to_string(static_cast<std::int32_t>(hr)),
                                             "   - POSITION 0 6 0 0 0 0", "   - TEXCOORD 0 16 0 12 0 0",
                                             "   - COLOR 2 28 1 0 1 1"};
        if (hr == DXGI_ERROR_DEVICE_REMOVED) expected.push_back(removed_line);
        EXPECT_EQ(logged, expected);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], "ID3D11Device::CreateInputLayout");
    }
    // The stand-in checks the layout against the shader: a missing semantic fails the same way.
    make(1);
    const auto texts = failure(
        [&] { resources().create_input_layout(elements, 1, vs->GetBufferPointer(), vs->GetBufferSize()); });
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].rfind("DX11 call failed [-2147024809].", 0), 0u);
    EXPECT_TRUE(resources().create_input_layout(elements, 3, vs->GetBufferPointer(), vs->GetBufferSize()));
}

TEST_F(D3D11DeviceResources, TexturesWithoutInitialBytesAreMadeAndFailuresLogTheirDescription) {
    const D3D11_TEXTURE2D_DESC desc{64, 32, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE, 0, 0};
    const D3D11_SUBRESOURCE_DATA empty{nullptr, 256, 0};
    EXPECT_TRUE(resources().create_texture_2d(desc, &empty));
    const D3D11_TEXTURE3D_DESC volume{4, 4, 4, 1, DXGI_FORMAT_R8_UNORM, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE,
                                      0, 0};
    EXPECT_TRUE(resources().create_texture_3d(volume, &empty));

    platform::inject_fault("ID3D11Device::CreateTexture2D", E_OUTOFMEMORY);
    std::vector<std::string> logged;
    failure([&] { resources().create_texture_2d(desc, nullptr); }, &logged);
    EXPECT_EQ(logged, (std::vector<std::string>{"-> CreateTexture2D: HRESULT = -2147024882", "   - Width = 64",
                                                "   - Height = 32", "   - Format = 28", "   - MipLevels = 1",
                                                "   - BindFlags = 8", "   - Usage = 0"}));
}

TEST_F(D3D11DeviceResources, WrappersNameTheirCallAndExpression) {
    const auto vs = compile(vertex_source, "vs_5_0");
    const D3D11_QUERY_DESC query{D3D11_QUERY_EVENT, 0};
    const D3D11_SAMPLER_DESC sampler{D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_WRAP,
                                     D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, 0, 1,
                                     D3D11_COMPARISON_NEVER, {}, 0, 1000};
    const D3D11_TEXTURE3D_DESC volume{4, 4, 4, 1, DXGI_FORMAT_R8_UNORM, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE,
                                      0, 0};
    struct row {
        const char* fault;
        std::function<void()> create;
        const char* message;  // null: none
        const char* expression;
    };
    const row rows[] = {
        {"ID3D11Device::CreateQuery", [&] { resources().create_query(&query); }, "ID3D11Device::CreateQuery",
         "m_device.native()->CreateQuery( query_desc, result.receive())"},
        {"ID3D11Device::CreateSamplerState", [&] { resources().create_sampler_state(sampler); }, nullptr,
         "m_device.native()->CreateSamplerState(&desc, result.receive())"},
        {"ID3D11Device::CreateVertexShader",
         [&] { resources().create_vertex_shader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr); },
         "ID3D11Device::CreateVertexShader",
         "m_device.native()->CreateVertexShader( shader_bytecode, bytes, linkage, result.receive())"},
        {"ID3D11Device::CreateTexture3D", [&] { resources().create_texture_3d(volume, nullptr); }, nullptr,
         "m_device.native()->CreateTexture3D(&desc, safe_data, result.receive())"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.fault);
        platform::inject_fault(r.fault, E_OUTOFMEMORY);
        const auto texts = failure(r.create);
        ASSERT_EQ(texts.size(), r.message ? 3u : 2u);
        if (r.message) {
            EXPECT_EQ(texts[0], r.message);
        }
        EXPECT_EQ(texts[texts.size() - 2].rfind("DX11 call failed [-2147024882].", 0), 0u);
        const std::string& check = texts.back();
        EXPECT_EQ(check.substr(check.find("Expression: ") + 12), r.expression);
    }
    // The stand-in takes shaders only from bytecode of their stage.
    const auto texts = failure([&] { resources().create_pixel_shader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr); });
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "ID3D11Device::CreatePixelShader");
}

TEST_F(D3D11DeviceResources, DeferredContextsUseTheCallOfTheRuntime) {
    struct row {
        int runtime_minor;
        const char* fault;
        const char* message;
        const char* expression;
    };
    const row rows[] = {
        {0, "ID3D11Device::CreateDeferredContext", "ID3D11Device::CreateDeferredContext",
         "m_device.native()->CreateDeferredContext( command_list_flags, native.receive())"},
        {1, "ID3D11Device1::CreateDeferredContext1", "ID3D11Device::CreateDeferredContext1",
         "m_device.native1()->CreateDeferredContext1( command_list_flags, native.receive())"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.runtime_minor);
        make(r.runtime_minor);
        const auto context = resources().create_deferred_context(true);
        ASSERT_TRUE(context);
        EXPECT_FALSE(context->is_immediate());
        EXPECT_TRUE(context->multi_gpu());
        EXPECT_EQ(context->native1() != nullptr, r.runtime_minor == 1);
        EXPECT_EQ(context->native()->GetType(), D3D11_DEVICE_CONTEXT_DEFERRED);

        platform::inject_fault(r.fault, E_OUTOFMEMORY);
        const auto texts = failure([&] { resources().create_deferred_context(false); });
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], r.message);
        EXPECT_EQ(texts[2].substr(texts[2].find("Expression: ") + 12), r.expression);
    }
}

TEST_F(D3D11DeviceResources, MemoryStatisticsKeepPeaksAndReportThemWhenTheDeviceEnds) {
    auto& statistics = resources().memory_statistics();
    statistics.add(resource_kind_texture_2d, 1048576);
    statistics.remove(resource_kind_texture_2d, 1048576);
    const auto texture = statistics.of(resource_kind_texture_2d);
    EXPECT_EQ(texture.bytes, 0u);
    EXPECT_EQ(texture.count, 0u);
    EXPECT_EQ(texture.peak_bytes, 1048576u);
    EXPECT_EQ(texture.peak_count, 1u);
    statistics.add(resource_kind_buffer, 256);
    statistics.add(resource_kind_buffer, 1024);

    zel::testing::log_capture log;
    d.reset();
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"buffer_resource:", "1280 bytes", "texture_2d_resource:",
                                                        "1048576 bytes"}));
    EXPECT_STREQ(resource_memory_statistics::kind_name(9), "unknown_resource");
}

}  // namespace
