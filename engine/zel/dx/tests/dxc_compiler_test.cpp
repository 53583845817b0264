// Loading the compiler library, the engine's defines and switches, and the
// text of compiler message blobs.
#include "engine/zel/dx/dxc_compiler.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "platform/dxc/dxc_blob.hpp"
#include "platform/machine/faults.hpp"

namespace zel::graphics::dx {
namespace {

using testing::make_compiler;

std::string message_of(const std::exception& e) { return e.what(); }

TEST(dxc_compiler, a_missing_library_fails_with_the_loader_error) {
    const testing::missing_library missing;
    try {
        dxc_compiler compiler;
        FAIL() << "the compiler was made without its library";
    } catch (const function_error& e) {
        // The loader's ERROR_MOD_NOT_FOUND as an HRESULT.
        EXPECT_EQ(e.result(), static_cast<HRESULT>(0x8007007E));
        const std::string text = message_of(e);
        EXPECT_NE(text.find("DirectX call failed [-2147024770]."), std::string::npos) << text;
        EXPECT_NE(text.find("File: engine/zel/dx/dxc_compiler\nLine: 74\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Expression: dll_support.Initialize()"), std::string::npos) << text;
    }
    // The shader compiler (and so the device) cannot be made either.
    EXPECT_THROW(make_compiler(), function_error);
}

TEST(dxc_compiler, each_object_creation_failure_names_its_line_and_call) {
    struct case_t {
        int after;
        int line;
        const char* call;
    };
    const case_t cases[] = {
        {0, 75, "dll_support.CreateInstance(CLSID_DxcCompiler, compiler.receive())"},
        {1, 76, "dll_support.CreateInstance(CLSID_DxcLibrary, library.receive())"},
        {2, 77, "dll_support.CreateInstance(CLSID_DxcContainerReflection, container_reflection.receive())"},
    };
    for (const case_t& c : cases) {
        const platform::scoped_faults faults;
        platform::inject_fault("DxcCreateInstance", E_OUTOFMEMORY, 1, c.after);
        try {
            dxc_compiler compiler;
            ADD_FAILURE() << "no failure at line " << c.line;
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), E_OUTOFMEMORY);
            const std::string text = message_of(e);
            EXPECT_NE(text.find("Line: " + std::to_string(c.line) + "\n"), std::string::npos) << text;
            EXPECT_NE(text.find(std::string("Expression: ") + c.call), std::string::npos) << text;
        }
    }
    // Nothing is left behind: the next compiler loads normally.
    EXPECT_NO_THROW(dxc_compiler());
}

TEST(dxc_compiler, arguments_are_the_engine_switches_in_order) {
    auto texts = [](const std::vector<const wchar_t*>& arguments) {
        std::vector<std::wstring> out;
        for (const wchar_t* a : arguments) out.emplace_back(a);
        return out;
    };
    using mode = compilation_warning_mode;
    EXPECT_EQ(texts(make_dxc_arguments(mode::warnings_are_errors, true)),
              (std::vector<std::wstring>{L"-Ges", L"-Zpr", L" -O3", L" -WX", L" -Zi"}));
    EXPECT_EQ(texts(make_dxc_arguments(mode::allow_warnings, false)),
              (std::vector<std::wstring>{L"-Ges", L"-Zpr", L" -O0", L" -Zi"}));
    EXPECT_EQ(texts(make_dxc_arguments(static_cast<mode>(2), false)),
              (std::vector<std::wstring>{L"-Ges", L"-Zpr", L" -O0", L" -Zi"}));
}

TEST(dxc_compiler, compile_puts_the_engine_defines_before_the_text) {
    const dxc_compiler compiler;
    const std::string text =
        "#if !defined(VQ_GFX_HLSL_COMPILER_DXC) || !defined(VQ_GFX_ENTRY_FUNCTION_PSMain) || "
        "!defined(ZEL_PELLOR_BRANCH)\n#error engine defines missing\n#endif\n"
        "float4 PSMain() : SV_Target { return 1; }\n";
    com_ptr<IDxcOperationResult> result;
    EXPECT_EQ(compiler.compile(text, "PSMain", "ps_6_0", "defines", compilation_warning_mode::warnings_are_errors, true,
                               result),
              S_OK);
    ASSERT_TRUE(result);
    com_ptr<IDxcBlob> code;
    ASSERT_EQ(result->GetResult(code.receive()), S_OK);
    EXPECT_TRUE(compiler.is_valid_container(code->GetBufferPointer(), code->GetBufferSize()));

    // An entry point the text lacks: the status is the failure, with the
    // operation result and its messages.
    EXPECT_TRUE(FAILED(
        compiler.compile(text, "Other", "ps_6_0", "defines", compilation_warning_mode::allow_warnings, false, result)));
    ASSERT_TRUE(result);
    com_ptr<IDxcBlobEncoding> errors;
    ASSERT_EQ(result->GetErrorBuffer(errors.receive()), S_OK);
    EXPECT_FALSE(blob_to_string(errors.get()).empty());
}

TEST(dxc_compiler, a_failing_compile_call_returns_its_own_result) {
    const dxc_compiler compiler;
    const platform::scoped_faults faults;
    platform::inject_fault("IDxcCompiler::Compile", E_OUTOFMEMORY);
    com_ptr<IDxcOperationResult> result;
    EXPECT_EQ(compiler.compile(testing::plain_pixel_shader, "main", "ps_6_0", "x",
                               compilation_warning_mode::allow_warnings, false, result),
              E_OUTOFMEMORY);
    EXPECT_FALSE(result);
}

TEST(dxc_compiler, blob_text_by_code_page) {
    auto utf16 = [](std::u16string text) {
        std::vector<std::uint8_t> bytes;
        for (char16_t unit : text) {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        return bytes;
    };
    struct case_t {
        const char* what;
        std::vector<std::uint8_t> bytes;
        UINT32 code_page;
        std::string expected;
    };
    const std::string utf8 = "error: \xc3\xa4 at line 1\n";
    const case_t cases[] = {
        {"UTF-8, every byte", std::vector<std::uint8_t>(utf8.begin(), utf8.end()), DXC_CP_UTF8, utf8},
        {"UTF-8 with a NUL inside", {'a', 0, 'b'}, DXC_CP_UTF8, std::string("a\0b", 3)},
        {"UTF-16 up to the first NUL", utf16(u"warn \u00e4\U0001F600\0tail"), DXC_CP_UTF16,
         "warn \xc3\xa4\xf0\x9f\x98\x80"},
        {"another code page", {'a', 'b'}, 1252, ""},
        {"empty", {}, DXC_CP_UTF8, ""},
    };
    for (const case_t& c : cases) {
        com_ptr<IDxcBlobEncoding> blob(platform::dxc::dxc_blob::owning(c.bytes, c.code_page));
        EXPECT_EQ(blob_to_string(blob.get()), c.expected) << c.what;
    }
    EXPECT_EQ(blob_to_string(nullptr), "");
}

TEST(dxc_compiler, only_complete_containers_with_a_code_part_are_valid) {
    const dxc_compiler compiler;
    com_ptr<IDxcOperationResult> result;
    ASSERT_EQ(compiler.compile(testing::plain_pixel_shader, "main", "ps_6_0", "x",
                               compilation_warning_mode::allow_warnings, false, result),
              S_OK);
    com_ptr<IDxcBlob> code;
    ASSERT_EQ(result->GetResult(code.receive()), S_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(code->GetBufferPointer());
    const std::vector<std::uint8_t> good(bytes, bytes + code->GetBufferSize());
    EXPECT_TRUE(compiler.is_valid_container(good.data(), good.size()));

    std::vector<std::uint8_t> flipped_magic = good;
    flipped_magic[0] ^= 0xFF;
    EXPECT_FALSE(compiler.is_valid_container(good.data(), good.size() - 1));
    EXPECT_FALSE(compiler.is_valid_container(good.data(), 12));
    EXPECT_FALSE(compiler.is_valid_container(flipped_magic.data(), flipped_magic.size()));
    EXPECT_FALSE(compiler.is_valid_container(good.data(), 0));
    EXPECT_FALSE(compiler.is_valid_container(nullptr, 100));
}

}  // namespace
}  // namespace zel::graphics::dx
