#include "sdk_mesh/vq_gfx_project/vq_gfx/dxc_compiler.hpp"

#include <mutex>
#include <stdexcept>

#include "platform/dxc/dxc.hpp"
#include "platform/win32/win32_library.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/format_message.hpp"
#include "sdk/vq_shared/dxc_text.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/error_report.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/log_callback.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_cache.hpp"

// A failed creation or query: the check report naming the call as the
// library's wrapper writes it.
#define VQ_GFX_DXC_CHECK(call, text)                                                                                  \
    do {                                                                                                              \
        if (FAILED(call))                                                                                             \
            throw std::runtime_error(::vq_gfx::format_error_location(__FILE__, __LINE__, __PRETTY_FUNCTION__, text)); \
    } while (false)

namespace vq_gfx {
inline namespace mesh {

struct dxc_compiler::impl {
    HMODULE module = nullptr;
    DxcCreateInstanceProc create_instance = nullptr;
    vq_platform::com_ptr<IDxcCompiler> compiler;
    vq_platform::com_ptr<IDxcLibrary> library;
    vq_platform::com_ptr<IDxcContainerReflection> container_reflection;
    vq_platform::com_ptr<IDxcVersionInfo> version_info;
    vq_platform::com_ptr<IDxcVersionInfo2> version_info2;
    char* commit_hash = nullptr;
    std::uint32_t version_major = 0;
    std::uint32_t version_minor = 0;
    std::uint32_t version_flags = 0;
    std::mutex log_mutex;

    impl() {
        module = LoadLibraryW(L"dxcompiler.dll");
        if (module != nullptr)
            create_instance = reinterpret_cast<DxcCreateInstanceProc>(GetProcAddress(module, "DxcCreateInstance"));
        if (module == nullptr || create_instance == nullptr) {
            log_callback(vq_std::log_level::warning,
                         "The dxcompiler.dll is missing. Please put it into findable location.");
            release();
            return;
        }
        try {
            VQ_GFX_DXC_CHECK(create_instance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.receive())),
                             "dll_support.CreateInstance(CLSID_DxcCompiler, &compiler)");
            VQ_GFX_DXC_CHECK(create_instance(CLSID_DxcCompiler, IID_PPV_ARGS(version_info.receive())),
                             "dll_support.CreateInstance(CLSID_DxcCompiler, &compiler_version_info)");
            VQ_GFX_DXC_CHECK(create_instance(CLSID_DxcCompiler, IID_PPV_ARGS(version_info2.receive())),
                             "dll_support.CreateInstance(CLSID_DxcCompiler, &compiler_version_info2)");
            VQ_GFX_DXC_CHECK(create_instance(CLSID_DxcLibrary, IID_PPV_ARGS(library.receive())),
                             "dll_support.CreateInstance(CLSID_DxcLibrary, &library)");
            VQ_GFX_DXC_CHECK(
                create_instance(CLSID_DxcContainerReflection, IID_PPV_ARGS(container_reflection.receive())),
                "dll_support.CreateInstance( CLSID_DxcContainerReflection, &container_reflection)");
            VQ_GFX_DXC_CHECK(version_info->GetVersion(&version_major, &version_minor),
                             "compiler_version_info->GetVersion(&version_major, &version_minor)");
            std::uint32_t commit_count = 0;
            VQ_GFX_DXC_CHECK(version_info2->GetCommitInfo(&commit_count, &commit_hash),
                             "compiler_version_info2->GetCommitInfo(&commit_count, &commit_hash)");
            VQ_GFX_DXC_CHECK(version_info->GetFlags(&version_flags), "compiler_version_info->GetFlags(&version_flags)");
        } catch (...) {
            release();
            throw;
        }
    }

    ~impl() { release(); }

    void release() {
        if (commit_hash != nullptr) CoTaskMemFree(commit_hash);
        commit_hash = nullptr;
        version_info2.reset();
        version_info.reset();
        container_reflection.reset();
        library.reset();
        compiler.reset();
        create_instance = nullptr;
        if (module != nullptr) FreeLibrary(module);
        module = nullptr;
    }
};

namespace {

using vq_gfx::detail::dxc_message_text;
using vq_gfx::detail::dxc_wide_text;

}  // namespace

dxc_compiler::dxc_compiler(shader_cache* cache, bool tolerate_failures)
    : cache_(cache), impl_(std::make_unique<impl>()), tolerate_failures_(tolerate_failures) {}

dxc_compiler::~dxc_compiler() = default;

bool dxc_compiler::available() const { return impl_->compiler.get() != nullptr; }

void dxc_compiler::reflect_dxil_bytecode(const unsigned char* bytecode, unsigned int size,
                                         vq_platform::com_ptr<ID3D12ShaderReflection>& result) const {
    // Only a loaded library can read DXIL.
    VQ_GFX_CHECK(impl_->library && impl_->container_reflection);
    vq_platform::com_ptr<IDxcBlobEncoding> blob;
    VQ_GFX_DXC_CHECK(impl_->library->CreateBlobWithEncodingFromPinned(bytecode, size, DXC_CP_UTF8, blob.receive()),
                     "m_impl->library->CreateBlobWithEncodingFromPinned( bytecode, size, CP_UTF8, blob.receive())");
    VQ_GFX_DXC_CHECK(impl_->container_reflection->Load(blob.get()), "m_impl->container_reflection->Load(blob.get())");
    UINT32 shader_idx = 0;
    VQ_GFX_DXC_CHECK(impl_->container_reflection->FindFirstPartKind(hlsl::DFCC_DXIL, &shader_idx),
                     "m_impl->container_reflection->FindFirstPartKind(hlsl::DFCC_DXIL, &shader_idx)");
    VQ_GFX_DXC_CHECK(impl_->container_reflection->GetPartReflection(shader_idx, IID_PPV_ARGS(result.receive())),
                     "m_impl->container_reflection->GetPartReflection( shader_idx, __uuidof(result.get()), "
                     "reinterpret_cast<void**>(result.receive()))");
}

std::string dxc_compiler::full_source(const std::string& source, const std::string& entry,
                                      hlsl_shader_compilation_profile profile, shader_bytecode_type bytecode_type) {
    std::string text = "#define VQ_GFX_HLSL_COMPILER_DXC\n";
    if (bytecode_type == shader_bytecode_type::spirv) text += "#define VQ_GFX_HLSL_SPIRV\n";
    text += "#define VQ_GFX_ENTRY_FUNCTION_" + entry + "\n";
    text += common_prelude();
    text += profile_line(profile);
    text += source;
    return text;
}

std::vector<std::string> dxc_compiler::arguments(shader_type type, shader_bytecode_type bytecode_type,
                                                 compilation_warning_mode warning_mode, bool optimize, bool debug_info,
                                                 const std::string& spirv_target_environment) {
    std::vector<std::string> list = {"-Ges", optimize ? "-O3" : "-Od"};
    if (warning_mode == compilation_warning_mode::as_errors) list.push_back("-WX");
    if (debug_info) list.push_back("-Zi");
    if (bytecode_type == shader_bytecode_type::spirv) {
        list.push_back("-spirv");
        if (type == shader_type::vertex || type == shader_type::domain || type == shader_type::geometry)
            list.push_back("-fvk-invert-y");
        if (!spirv_target_environment.empty()) list.push_back("-fspv-target-env=" + spirv_target_environment);
        list.push_back("-fvk-use-gl-layout");
    }
    return list;
}

std::string dxc_compiler::cache_key(const std::string& target, const std::vector<std::string>& arguments) {
    std::string key = "DXC_" + target + "_";
    for (const auto& argument : arguments) key += argument.substr(1) + "_";
    key.pop_back();
    return key;
}

shader_bytecode dxc_compiler::get_bytecode(const std::string& source, const std::string& entry, shader_type type,
                                           hlsl_shader_compilation_profile profile, shader_bytecode_type bytecode_type,
                                           const std::string& name, compilation_warning_mode warning_mode,
                                           bool optimize, bool debug_info,
                                           const std::string& spirv_target_environment) const {
    const std::string target = target_text(type, profile);
    const std::string text = full_source(source, entry, profile, bytecode_type);
    const auto argument_list =
        arguments(type, bytecode_type, warning_mode, optimize, debug_info, spirv_target_environment);
    const std::string key = cache_key(target, argument_list);

    shader_bytecode cached = cache_->load(bytecode_type, name, entry, key, text);
    if (!cached.empty()) return cached;

    if (!available())
        throw std::runtime_error(vq_std::format_message(
            "DXC support is not enabled, but bytecode for shader (name: %s, entry: %s) was not found from the shader "
            "cache",
            name.c_str(), entry.c_str()));

    vq_platform::com_ptr<IDxcBlobEncoding> source_blob;
    VQ_GFX_CHECK_NATIVE(impl_->library->CreateBlobWithEncodingFromPinned(text.data(), static_cast<UINT32>(text.size()),
                                                                         DXC_CP_UTF8, source_blob.receive()));
    std::vector<std::wstring> wide_arguments;
    for (const auto& argument : argument_list) wide_arguments.push_back(dxc_wide_text(argument));
    std::vector<LPCWSTR> pointers;
    for (const auto& argument : wide_arguments) pointers.push_back(argument.c_str());
    const std::wstring wide_entry = dxc_wide_text(entry);
    const std::wstring wide_target = dxc_wide_text(target);

    // The call may fail without an operation result, or (a broken library)
    // succeed without one; neither may reach the result's methods.
    vq_platform::com_ptr<IDxcOperationResult> result;
    VQ_GFX_CHECK_NATIVE(impl_->compiler->Compile(
        source_blob.get(), L"no filename", wide_entry.c_str(), wide_target.c_str(), pointers.data(),
        static_cast<UINT32>(pointers.size()), nullptr, 0, nullptr, result.receive()));
    VQ_GFX_CHECK_MESSAGE(result, "IDxcCompiler::Compile gave no operation result");

    HRESULT status = E_FAIL;
    VQ_GFX_CHECK_NATIVE(result->GetStatus(&status));
    vq_platform::com_ptr<IDxcBlobEncoding> errors;
    VQ_GFX_CHECK_NATIVE(result->GetErrorBuffer(errors.receive()));
    const std::string messages = dxc_message_text(errors.get());

    if (!messages.empty()) {
        const std::lock_guard lock(impl_->log_mutex);
        log_callback(vq_std::log_level::debug, text);
        if (FAILED(status)) {
            log_callback(vq_std::log_level::error, messages);
            log_callback(vq_std::log_level::error, "Shader compilation failed " + name);
            if (tolerate_failures_) {
                shader_bytecode empty(bytecode_type);
                if (cache_->enabled()) cache_->store(empty, name, entry, key, text);
                return empty;
            }
            throw std::runtime_error("HLSL shader compilation failed for " + name + ": " + messages +
                                     " (HRESULT: " + std::to_string(static_cast<std::int32_t>(status)) + ")");
        }
        log_callback(vq_std::log_level::debug, "Shader compilation warnings " + name);
        log_callback(vq_std::log_level::debug, messages);
    }
    if (FAILED(status))
        throw std::runtime_error(format_error_location(__FILE__, __LINE__, __PRETTY_FUNCTION__, "result"));

    vq_platform::com_ptr<IDxcBlob> code;
    VQ_GFX_CHECK_NATIVE(result->GetResult(code.receive()));
    VQ_GFX_CHECK_MESSAGE(code, "IDxcOperationResult::GetResult gave no bytecode");
    shader_bytecode bytecode(bytecode_type, code->GetBufferPointer(), code->GetBufferSize());
    if (cache_->enabled()) cache_->store(bytecode, name, entry, key, text);
    return bytecode;
}

}  // namespace mesh
}  // namespace vq_gfx
