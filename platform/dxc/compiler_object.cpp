#include "platform/dxc/compiler_object.hpp"

#include "platform/dxc/compiler_arguments.hpp"
#include "platform/dxc/dxc_blob.hpp"
#include "platform/dxc/hlsl_compilation.hpp"
#include "platform/dxc/operation_result.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/machine/faults.hpp"

namespace platform::dxc {
namespace {

std::string narrow_or_empty(LPCWSTR text) { return text ? platform::win32::narrow(text) : std::string{}; }

// The source text of a blob: UTF-8 (or unknown) as it is, UTF-16 converted.
std::string source_text(IDxcBlob* source) {
    const auto* bytes = static_cast<const char*>(source->GetBufferPointer());
    const SIZE_T size = source->GetBufferSize();
    IDxcBlobEncoding* encoding = nullptr;
    UINT32 code_page = DXC_CP_UTF8;
    if (SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(&encoding)))) {
        BOOL known = FALSE;
        encoding->GetEncoding(&known, &code_page);
        encoding->Release();
    }
    if (code_page == DXC_CP_UTF16) {
        std::u16string wide(size / 2, u'\0');
        for (std::size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                            (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        std::wstring as_wchar(wide.begin(), wide.end());
        return platform::win32::narrow(as_wchar);
    }
    std::string text(bytes, size);
    // A terminating NUL belongs to the buffer, not to the source.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

}  // namespace

HRESULT compiler_object::QueryInterface(REFIID riid, void** object) {
    return platform::com::query<IDxcCompiler>(this, riid, object);
}

HRESULT compiler_object::Compile(IDxcBlob* source, LPCWSTR source_name, LPCWSTR entry_point, LPCWSTR target_profile,
                                 LPCWSTR* arguments, UINT32 argument_count, const DxcDefine* defines,
                                 UINT32 define_count, IDxcIncludeHandler*, IDxcOperationResult** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!source || (argument_count && !arguments) || (define_count && !defines)) return E_INVALIDARG;
    if (auto fault = platform::take_fault("IDxcCompiler::Compile")) return static_cast<HRESULT>(*fault);

    hlsl_compilation request;
    request.source = source_text(source);
    request.source_name = source_name ? narrow_or_empty(source_name) : "hlsl.hlsl";
    request.entry_point = narrow_or_empty(entry_point);
    request.profile = narrow_or_empty(target_profile);
    for (UINT32 i = 0; i < define_count; ++i)
        request.defines.emplace_back(narrow_or_empty(defines[i].Name), narrow_or_empty(defines[i].Value));
    std::vector<std::string> argument_texts;
    for (UINT32 i = 0; i < argument_count; ++i) argument_texts.push_back(narrow_or_empty(arguments[i]));

    if (const std::string unknown = apply_compiler_arguments(argument_texts, request); !unknown.empty()) {
        *result = new operation_result(E_INVALIDARG, {}, "error: unknown or incomplete argument '" + unknown + "'\n");
        return S_OK;
    }
    if (request.entry_point.empty()) request.entry_point = "main";
    hlsl_compilation_outcome outcome = compile_hlsl(request);
    if (outcome.succeeded && request.spirv) {
        // Vulkan output is the module itself, not a container around it.
        auto parts = read_shader_container(outcome.container.data(), outcome.container.size());
        for (auto& part : parts.value())
            if (part.kind == hlsl::DFCC_DXIL) {
                outcome.container = std::move(part.bytes);
                break;
            }
    }
    *result = new operation_result(outcome.succeeded ? S_OK : E_FAIL, std::move(outcome.container), outcome.messages);
    return S_OK;
}

HRESULT compiler_object::Disassemble(IDxcBlob* source, IDxcBlobEncoding** disassembly) {
    if (!disassembly) return E_POINTER;
    *disassembly = nullptr;
    if (!source) return E_INVALIDARG;
    if (auto fault = platform::take_fault("IDxcCompiler::Disassemble")) return static_cast<HRESULT>(*fault);
    const std::string text = disassemble_container(source->GetBufferPointer(), source->GetBufferSize());
    if (text.empty()) return E_INVALIDARG;
    *disassembly = dxc_blob::owning(std::vector<std::uint8_t>(text.begin(), text.end()), DXC_CP_UTF8);
    return S_OK;
}

}  // namespace platform::dxc
