#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/dxc/dxc.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/machine/faults.hpp"

namespace {

template <class T>
struct released {
    T* p = nullptr;
    ~released() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

struct compile_result {
    HRESULT call = E_FAIL;
    HRESULT status = E_FAIL;
    std::string messages;
    std::vector<std::uint8_t> container;
};

compile_result compile(const std::string& source, const std::wstring& entry, const std::wstring& profile,
                       std::vector<std::wstring> arguments = {}, std::vector<DxcDefine> defines = {}) {
    released<IDxcCompiler> compiler;
    released<IDxcLibrary> library;
    EXPECT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.out())), S_OK);
    EXPECT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(library.out())), S_OK);
    released<IDxcBlobEncoding> blob;
    EXPECT_EQ(library->CreateBlobWithEncodingFromPinned(source.data(), static_cast<UINT32>(source.size()),
                                                        DXC_CP_UTF8, blob.out()),
              S_OK);
    std::vector<LPCWSTR> pointers;
    for (const auto& argument : arguments) pointers.push_back(argument.c_str());
    released<IDxcOperationResult> operation;
    compile_result result;
    result.call = compiler->Compile(blob.p, L"test_shader", entry.c_str(), profile.c_str(), pointers.data(),
                                    static_cast<UINT32>(pointers.size()), defines.data(),
                                    static_cast<UINT32>(defines.size()), nullptr, operation.out());
    if (FAILED(result.call)) return result;
    operation->GetStatus(&result.status);
    released<IDxcBlobEncoding> errors;
    operation->GetErrorBuffer(errors.out());
    result.messages.assign(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    released<IDxcBlob> code;
    operation->GetResult(code.out());
    if (code.p) {
        const auto* bytes = static_cast<const std::uint8_t*>(code->GetBufferPointer());
        result.container.assign(bytes, bytes + code->GetBufferSize());
    }
    return result;
}

// The arguments exactly as the engine passes them, leading blanks included.
const std::vector<std::wstring> engine_arguments = {L"-Ges", L"-Zpr", L" -O3", L" -WX", L" -Zi"};

const char* pixel_shader = R"(
cbuffer frame_constants : register(b0) { float4 tint; float scale; };
Texture2D<float4> albedo : register(t0);
SamplerState linear_sampler : register(s0);
RWStructuredBuffer<uint> counters : register(u0);
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    counters[0] = 1;
    return albedo.Sample(linear_sampler, uv) * tint * scale;
}
)";

TEST(dxc_compiler, compiles_real_hlsl_into_a_container_with_a_spirv_code_part) {
    const compile_result result = compile(pixel_shader, L"main", L"ps_6_0", engine_arguments);
    ASSERT_EQ(result.call, S_OK);
    EXPECT_EQ(result.status, S_OK) << result.messages;
    EXPECT_TRUE(result.messages.empty()) << result.messages;
    const auto parts = platform::dxc::read_shader_container(result.container.data(), result.container.size());
    ASSERT_TRUE(parts);
    ASSERT_FALSE(parts->empty());
    EXPECT_EQ(parts->front().kind, hlsl::DFCC_DXIL);
    ASSERT_GE(parts->front().bytes.size(), 4u);
    EXPECT_EQ(parts->front().bytes[0], 0x03);  // the SPIR-V magic number, little-endian
    EXPECT_EQ(parts->front().bytes[3], 0x07);

    // With -spirv the result is the module itself.
    std::vector<std::wstring> vulkan = engine_arguments;
    vulkan.push_back(L"-spirv");
    const compile_result bare = compile(pixel_shader, L"main", L"ps_6_0", vulkan);
    ASSERT_EQ(bare.status, S_OK) << bare.messages;
    EXPECT_EQ(bare.container, parts->front().bytes);
}

TEST(dxc_compiler, reports_errors_as_messages_and_a_failed_status) {
    const compile_result result =
        compile("float4 main() : SV_Target { return undefined_name; }", L"main", L"ps_6_0", engine_arguments);
    ASSERT_EQ(result.call, S_OK);
    EXPECT_TRUE(FAILED(result.status));
    EXPECT_NE(result.messages.find("undefined_name"), std::string::npos) << result.messages;
    EXPECT_TRUE(result.container.empty());
}

// glslang's HLSL front end warns about an unsupported extension directive;
// that is the smallest source that compiles with exactly one warning.
const char* shader_with_warning = "#extension GL_unknown_feature : enable\nfloat4 main() : SV_Target { return 1; }";

TEST(dxc_compiler, warnings_come_back_as_messages_and_fail_only_with_wx) {
    const compile_result lenient = compile(shader_with_warning, L"main", L"ps_6_0", {L"-Ges", L" -O0"});
    EXPECT_EQ(lenient.status, S_OK);
    EXPECT_NE(lenient.messages.find("GL_unknown_feature"), std::string::npos) << lenient.messages;
    EXPECT_FALSE(lenient.container.empty());

    const compile_result strict = compile(shader_with_warning, L"main", L"ps_6_0", engine_arguments);
    EXPECT_TRUE(FAILED(strict.status));
    EXPECT_NE(strict.messages.find("GL_unknown_feature"), std::string::npos) << strict.messages;
    EXPECT_NE(strict.messages.find("-WX"), std::string::npos) << strict.messages;
    EXPECT_TRUE(strict.container.empty());
}

TEST(dxc_compiler, defines_reach_the_source_from_either_form) {
    const char* source = "#ifndef ENABLED\n#error ENABLED missing\n#endif\n"
                         "float4 main() : SV_Target { return ENABLED; }";
    const DxcDefine define{L"ENABLED", L"2"};
    struct case_ {
        const char* label;
        std::vector<std::wstring> arguments;
        std::vector<DxcDefine> defines;
        bool compiles;
    };
    const case_ cases[] = {
        {"none", {}, {}, false},
        {"define list", {}, {define}, true},
        {"-D with separate value", {L"-D", L"ENABLED=1"}, {}, true},
        {"-D joined", {L" -DENABLED"}, {}, true},
    };
    for (const case_& c : cases) {
        const compile_result result = compile(source, L"main", L"ps_6_0", c.arguments, c.defines);
        EXPECT_EQ(SUCCEEDED(result.status), c.compiles) << c.label << ": " << result.messages;
        if (!c.compiles) {
            EXPECT_NE(result.messages.find("ENABLED missing"), std::string::npos) << result.messages;
        }
    }
}

TEST(dxc_compiler, registers_of_different_classes_get_separate_bindings) {
    const compile_result result = compile(pixel_shader, L"main", L"ps_6_0", engine_arguments);
    ASSERT_EQ(result.status, S_OK) << result.messages;
    released<IDxcCompiler> compiler;
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.out())), S_OK);
    released<IDxcLibrary> library;
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(library.out())), S_OK);
    released<IDxcBlobEncoding> blob;
    ASSERT_EQ(library->CreateBlobWithEncodingFromPinned(result.container.data(),
                                                        static_cast<UINT32>(result.container.size()), DXC_CP_UTF8,
                                                        blob.out()),
              S_OK);
    released<IDxcBlobEncoding> text_blob;
    ASSERT_EQ(compiler->Disassemble(blob.p, text_blob.out()), S_OK);
    const std::string text(static_cast<const char*>(text_blob->GetBufferPointer()), text_blob->GetBufferSize());
    EXPECT_NE(text.find("OpEntryPoint Fragment"), std::string::npos);
    for (const char* binding : {"Binding 0\n", "Binding 1000\n", "Binding 2000\n", "Binding 3000\n"})
        EXPECT_NE(text.find(binding), std::string::npos) << binding;

    const std::string not_a_container = "not a container";
    released<IDxcBlobEncoding> bad;
    library->CreateBlobWithEncodingFromPinned(not_a_container.data(), static_cast<UINT32>(not_a_container.size()),
                                              DXC_CP_UTF8, bad.out());
    released<IDxcBlobEncoding> none;
    EXPECT_EQ(compiler->Disassemble(bad.p, none.out()), E_INVALIDARG);
    EXPECT_EQ(none.p, nullptr);
}

TEST(dxc_compiler, refuses_unknown_arguments_and_profiles_with_a_message) {
    struct case_ {
        std::wstring profile;
        std::vector<std::wstring> arguments;
        const char* message;
    };
    const case_ cases[] = {
        {L"ps_6_0", {L"-Fo", L"out.bin"}, "-Fo"},
        {L"ps_6_0", {L"-E"}, "-E"},
        {L"xs_6_0", {}, "xs_6_0"},
        {L"lib_6_3", {}, "lib_6_3"},
    };
    for (const case_& c : cases) {
        const compile_result result = compile("float4 main() : SV_Target { return 1; }", L"main", c.profile, c.arguments);
        ASSERT_EQ(result.call, S_OK);
        EXPECT_TRUE(FAILED(result.status)) << c.message;
        EXPECT_NE(result.messages.find(c.message), std::string::npos) << result.messages;
        EXPECT_TRUE(result.container.empty());
    }
}

TEST(dxc_compiler, one_compiler_serves_several_threads_at_once) {
    released<IDxcCompiler> compiler;
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.out())), S_OK);
    std::vector<std::thread> threads;
    std::vector<HRESULT> statuses(4, E_FAIL);
    for (std::size_t t = 0; t < statuses.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                const compile_result result = compile(pixel_shader, L"main", L"ps_6_0", engine_arguments);
                statuses[t] = result.status;
                if (FAILED(result.status)) return;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (HRESULT status : statuses) EXPECT_EQ(status, S_OK);
}

TEST(dxc_compiler, compile_faults_and_bad_parameters_come_back_from_the_call) {
    platform::scoped_faults faults;
    released<IDxcCompiler> compiler;
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.out())), S_OK);
    released<IDxcOperationResult> operation;
    EXPECT_EQ(compiler->Compile(nullptr, L"x", L"main", L"ps_6_0", nullptr, 0, nullptr, 0, nullptr, operation.out()),
              E_INVALIDARG);
    platform::inject_fault("IDxcCompiler::Compile", E_OUTOFMEMORY);
    const compile_result result = compile(pixel_shader, L"main", L"ps_6_0");
    EXPECT_EQ(result.call, E_OUTOFMEMORY);
}

}  // namespace
