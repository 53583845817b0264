#include "engine/zel/dx/dxc_compiler.hpp"

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dxil_reflection.hpp"
#include "engine/zel/special_folder.hpp"

namespace zel::graphics::dx {

namespace {

// Errors of the library's set-up name this source.
constexpr const char* source_path = "engine/zel/dx/dxc_compiler";

constexpr int initialize_line = 74;
constexpr int create_compiler_line = 75;
constexpr int create_library_line = 76;
constexpr int create_container_reflection_line = 77;

void check_creation(HRESULT result, const char* function, int line, const char* call) {
    if (result != S_OK) throw function_error(result, source_path, line, function, call);
}

}  // namespace

dxc_compiler::library_module::~library_module() {
    if (m_module) platform::dxc::free_library(m_module);
}

HRESULT dxc_compiler::library_module::Initialize() {
    m_module = platform::dxc::load_library(std::wstring(L"dxcompiler.dll"));
    if (!m_module) return HRESULT_FROM_WIN32(GetLastError());
    m_create_instance =
        reinterpret_cast<DxcCreateInstanceProc>(platform::dxc::get_proc_address(m_module, "DxcCreateInstance"));
    if (!m_create_instance) {
        const HRESULT result = HRESULT_FROM_WIN32(GetLastError());
        platform::dxc::free_library(m_module);
        m_module = nullptr;
        return result;
    }
    // Looked up for completeness; nothing calls the extended entry point.
    m_create_instance2 = platform::dxc::get_proc_address(m_module, "DxcCreateInstance2");
    return S_OK;
}

HRESULT dxc_compiler::library_module::create_instance(REFCLSID clsid, REFIID riid, void** object) const {
    if (!m_create_instance) return E_FAIL;
    return m_create_instance(clsid, riid, object);
}

dxc_compiler::impl::impl() {
    check_creation(dll_support.Initialize(), __PRETTY_FUNCTION__, initialize_line, "dll_support.Initialize()");
    check_creation(dll_support.CreateInstance(CLSID_DxcCompiler, compiler.receive()), __PRETTY_FUNCTION__,
                   create_compiler_line, "dll_support.CreateInstance(CLSID_DxcCompiler, compiler.receive())");
    check_creation(dll_support.CreateInstance(CLSID_DxcLibrary, library.receive()), __PRETTY_FUNCTION__,
                   create_library_line, "dll_support.CreateInstance(CLSID_DxcLibrary, library.receive())");
    check_creation(dll_support.CreateInstance(CLSID_DxcContainerReflection, container_reflection.receive()),
                   __PRETTY_FUNCTION__, create_container_reflection_line,
                   "dll_support.CreateInstance(CLSID_DxcContainerReflection, container_reflection.receive())");
}

// The objects go before the module that holds their code.
dxc_compiler::impl::~impl() {
    container_reflection.reset();
    library.reset();
    compiler.reset();
}

dxc_compiler::dxc_compiler() : m_impl(std::make_unique<impl>()) {}

dxc_compiler::~dxc_compiler() = default;

HRESULT dxc_compiler::compile(const std::string& text, const std::string& entry_point, const std::string& profile,
                              const std::string& name, compilation_warning_mode warning_mode, bool optimize,
                              com_ptr<IDxcOperationResult>& result) const {
    const std::string final_text = "#define VQ_GFX_HLSL_COMPILER_DXC\n#define VQ_GFX_ENTRY_FUNCTION_" + entry_point +
                                   "\n#define ZEL_PELLOR_BRANCH\n" + text;
    com_ptr<IDxcBlobEncoding> source;
    const HRESULT created = m_impl->library->CreateBlobWithEncodingFromPinned(
        final_text.data(), static_cast<UINT32>(final_text.size()), DXC_CP_UTF8, source.receive());
    if (created != S_OK) return created;

    std::vector<const wchar_t*> arguments = make_dxc_arguments(warning_mode, optimize);
    const std::wstring wide_name = from_utf8(name);
    const std::wstring wide_entry_point = from_utf8(entry_point);
    const std::wstring wide_profile = from_utf8(profile);
    const HRESULT compiled = m_impl->compiler->Compile(
        source.get(), wide_name.c_str(), wide_entry_point.c_str(), wide_profile.c_str(), arguments.data(),
        static_cast<UINT32>(arguments.size()), nullptr, 0, nullptr, result.receive());
    if (FAILED(compiled)) return compiled;
    HRESULT status = E_FAIL;
    if (!result || FAILED(result->GetStatus(&status))) return E_FAIL;
    return status;
}

bool dxc_compiler::is_valid_container(const void* data, std::size_t size) const {
    if (!data || size == 0 || size > 0xFFFFFFFFu) return false;
    com_ptr<IDxcContainerReflection> reader;
    if (m_impl->dll_support.CreateInstance(CLSID_DxcContainerReflection, reader.receive()) != S_OK) return false;
    com_ptr<IDxcBlobEncoding> blob;
    if (m_impl->library->CreateBlobWithEncodingFromPinned(data, static_cast<UINT32>(size), DXC_CP_ACP,
                                                          blob.receive()) != S_OK)
        return false;
    if (reader->Load(blob.get()) != S_OK) return false;
    // Shaders carry a code part, ray-tracing libraries may carry only their
    // exports; a container without any part holds nothing to run.
    UINT32 parts = 0;
    return reader->GetPartCount(&parts) == S_OK && parts > 0;
}

void dxc_compiler::reflect_dxil_bytecode(const unsigned char* data, unsigned int size,
                                         com_ptr<ID3D12ShaderReflection>& result) const {
    dx::reflect_dxil_bytecode(m_impl->library.get(), m_impl->container_reflection.get(), data, size, result);
}

std::string blob_to_string(IDxcBlob* blob) {
    if (!blob) return {};
    UINT32 code_page = DXC_CP_UTF8;
    IDxcBlobEncoding* encoding = nullptr;
    if (SUCCEEDED(blob->QueryInterface(IID_PPV_ARGS(&encoding))) && encoding) {
        BOOL known = FALSE;
        if (FAILED(encoding->GetEncoding(&known, &code_page))) code_page = DXC_CP_UTF8;
        encoding->Release();
    }
    const auto* bytes = static_cast<const std::uint8_t*>(blob->GetBufferPointer());
    const std::size_t size = bytes ? blob->GetBufferSize() : 0;
    if (code_page == DXC_CP_UTF8) return std::string(reinterpret_cast<const char*>(bytes), size);
    if (code_page == DXC_CP_UTF16) {
        // UTF-16 code units, little-endian as the blob stores them, up to the
        // first NUL; converted through the platform's wide text.
        std::u16string units;
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (unit == 0) break;
            units.push_back(unit);
        }
        std::wstring wide;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char16_t unit = units[i];
            if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] < 0xE000) {
                wide.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
                ++i;
            } else {
                wide.push_back(static_cast<wchar_t>(unit));
            }
        }
        return to_utf8(wide);
    }
    return {};
}

std::vector<const wchar_t*> make_dxc_arguments(compilation_warning_mode warning_mode, bool optimize) {
    std::vector<const wchar_t*> arguments{L"-Ges", L"-Zpr"};
    arguments.push_back(optimize ? L" -O3" : L" -O0");
    if (warning_mode == compilation_warning_mode::warnings_are_errors) arguments.push_back(L" -WX");
    arguments.push_back(L" -Zi");
    return arguments;
}

}  // namespace zel::graphics::dx
