#include "sdk/vq_gfx_project/vq_gfx/dxc_compiler.hpp"

#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "platform/dxc/dxc.hpp"
#include "platform/win32/win32_library.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/write_log.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/error_report.hpp"
#include "sdk/vq_shared/dxc_text.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

// A failed call becomes the location report naming the call as written.
#define VQ_GFX_DXC_CHECK(call, text)                                                                             \
    do {                                                                                                         \
        if (FAILED(call))                                                                                        \
            throw std::runtime_error(::vq_gfx::format_error_location(__FILE__, __LINE__, __PRETTY_FUNCTION__, text)); \
    } while (false)

namespace vq_gfx {

struct dxc_compiler::impl {
    HMODULE module = nullptr;
    DxcCreateInstanceProc create_instance = nullptr;
    vq_platform::com_ptr<IDxcCompiler> compiler;
    vq_platform::com_ptr<IDxcLibrary> library;
    vq_platform::com_ptr<IDxcContainerReflection> container_reflection;
    vq_platform::com_ptr<IDxcVersionInfo> compiler_version_info;
    vq_platform::com_ptr<IDxcVersionInfo2> compiler_version_info2;
    char* commit_hash = nullptr;
    std::uint32_t version_major = 0;
    std::uint32_t version_minor = 0;
    std::uint32_t version_flags = 0;
    std::mutex log_mutex;

    impl() {
        module = LoadLibraryW(L"dxcompiler.dll");
        if (module != nullptr) {
            create_instance = reinterpret_cast<DxcCreateInstanceProc>(GetProcAddress(module, "DxcCreateInstance"));
            if (create_instance == nullptr) {
                FreeLibrary(module);
                module = nullptr;
            }
        }
        if (module == nullptr) {
            write_log(0, "The dxcompiler library is missing. Shader compilation from source to bytecode is disabled.");
            return;
        }
        try {
            VQ_GFX_DXC_CHECK(create_instance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.receive())),
                             "dll_support.CreateInstance(CLSID_DxcCompiler, compiler.receive())");
            VQ_GFX_DXC_CHECK(create_instance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler_version_info.receive())),
                             "dll_support.CreateInstance( CLSID_DxcCompiler, compiler_version_info.receive())");
            VQ_GFX_DXC_CHECK(create_instance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler_version_info2.receive())),
                             "dll_support.CreateInstance( CLSID_DxcCompiler, compiler_version_info2.receive())");
            VQ_GFX_DXC_CHECK(create_instance(CLSID_DxcLibrary, IID_PPV_ARGS(library.receive())),
                             "dll_support.CreateInstance(CLSID_DxcLibrary, library.receive())");
            VQ_GFX_DXC_CHECK(
                create_instance(CLSID_DxcContainerReflection, IID_PPV_ARGS(container_reflection.receive())),
                "dll_support.CreateInstance( CLSID_DxcContainerReflection, container_reflection.receive())");
            VQ_GFX_DXC_CHECK(compiler_version_info->GetVersion(&version_major, &version_minor),
                             "compiler_version_info->GetVersion(&version_major, &version_minor)");
            std::uint32_t commit_count = 0;
            VQ_GFX_DXC_CHECK(compiler_version_info2->GetCommitInfo(&commit_count, &commit_hash),
                             "compiler_version_info2->GetCommitInfo(&commit_count, &commit_hash)");
            VQ_GFX_DXC_CHECK(compiler_version_info->GetFlags(&version_flags),
                             "compiler_version_info->GetFlags(&version_flags)");
        } catch (...) {
            release();
            throw;
        }
    }

    ~impl() { release(); }

    void release() {
        if (module != nullptr && commit_hash != nullptr) CoTaskMemFree(commit_hash);
        commit_hash = nullptr;
        compiler_version_info2.reset();
        compiler_version_info.reset();
        container_reflection.reset();
        library.reset();
        compiler.reset();
        if (module != nullptr) FreeLibrary(module);
        module = nullptr;
    }

    bool loaded() const { return module != nullptr; }
};

namespace {

using vq_gfx::detail::dxc_message_text;
using vq_gfx::detail::dxc_wide_text;

}  // namespace

dxc_compiler::dxc_compiler(shader_cache* cache, bool continue_after_failure, bool compilation_disabled)
    : cache_(cache), continue_after_failure_(continue_after_failure), compilation_disabled_(compilation_disabled) {
    if (!compilation_disabled_) impl_ = std::make_unique<impl>();
}

dxc_compiler::~dxc_compiler() = default;

bool dxc_compiler::can_compile() const { return !compilation_disabled_ && impl_ && impl_->loaded(); }

std::string dxc_compiler::compiled_text(const std::string& source, const std::string& entry,
                                        hlsl_shader_compilation_profile profile, shader_bytecode_type bytecode_type,
                                        bool metal_variant, bool disable_subpasses) {
    std::string text = "#define VQ_GFX_HLSL_COMPILER_DXC\n";
    if (bytecode_type == shader_bytecode_type::spirv) text += "#define VQ_GFX_HLSL_SPIRV\n";
    if (metal_variant) text += "#define VQ_GFX_SPIRV_MSL\n";
    if (disable_subpasses) text += "#define VQ_GFX_DISABLE_SUBPASSES\n";
    text += "#define VQ_GFX_ENTRY_FUNCTION_" + entry + "\n";
    text += hlsl_preamble();
    text += shader_profile_define(profile);
    text += source;
    return text;
}

std::vector<std::string> dxc_compiler::arguments(const std::vector<std::string>& exports, shader_type type,
                                                 shader_bytecode_type bytecode_type,
                                                 compilation_warning_mode warning_mode, bool optimise,
                                                 bool debug_info, bool metal_variant,
                                                 const std::string& spirv_target_environment) {
    std::vector<std::string> list = {"-Ges", "-enable-templates", optimise ? "-O3" : "-Od"};
    if (warning_mode == compilation_warning_mode::as_errors) list.push_back("-WX");
    if (debug_info) {
        list.push_back("-Zi");
        list.push_back("-Qembed_debug");
    }
    if (metal_variant) list.push_back("-enable-16bit-types");
    if (bytecode_type == shader_bytecode_type::spirv) {
        list.push_back("-spirv");
        if (!metal_variant &&
            (type == shader_type::vertex || type == shader_type::domain || type == shader_type::geometry))
            list.push_back("-fvk-invert-y");
        if (!spirv_target_environment.empty()) list.push_back("-fspv-target-env=" + spirv_target_environment);
        list.push_back("-fvk-use-gl-layout");
    }
    if (!exports.empty()) {
        std::string joined = "-exports ";
        for (std::size_t i = 0; i < exports.size(); ++i) joined += (i ? ";" : "") + exports[i];
        list.push_back(joined);
    }
    return list;
}

std::string dxc_compiler::cache_key(const std::string& target, const std::vector<std::string>& arguments) {
    std::string key = "DXC_" + target + "_";
    for (const auto& argument : arguments) key += argument + "_";
    key.pop_back();
    return key;
}

shader_bytecode dxc_compiler::get_bytecode(const std::string& source, const std::string& entry,
                                           const std::vector<std::string>& exports, shader_type type,
                                           hlsl_shader_compilation_profile profile,
                                           shader_bytecode_type bytecode_type, const std::string& name,
                                           compilation_warning_mode warning_mode, bool optimise, bool debug_info,
                                           bool metal_variant, bool disable_subpasses,
                                           const std::string& spirv_target_environment) const {
    const std::string target = shader_target_name(type, profile);
    const std::string text = compiled_text(source, entry, profile, bytecode_type, metal_variant, disable_subpasses);
    const auto argument_list = arguments(exports, type, bytecode_type, warning_mode, optimise, debug_info,
                                         metal_variant, spirv_target_environment);
    const std::string key = cache_key(target, argument_list);

    shader_bytecode cached = cache_->load(bytecode_type, name, entry, key, text);
    if (cached.size() != 0) return cached;

    if (!can_compile()) {
        char message[1024];
        std::snprintf(message, sizeof message,
                      "DXC support is not enabled, but bytecode for shader (name: %s, entry: %s) was not found from "
                      "the shader cache",
                      name.c_str(), entry.c_str());
        throw std::runtime_error(message);
    }

    vq_platform::com_ptr<IDxcBlobEncoding> source_blob;
    VQ_GFX_DXC_CHECK(impl_->library->CreateBlobWithEncodingFromPinned(text.data(), static_cast<UINT32>(text.size()),
                                                                      DXC_CP_UTF8, source_blob.receive()),
                     "m_impl->library->CreateBlobWithEncodingFromPinned(text.c_str(), (UINT32)text.size(), CP_UTF8, "
                     "source_blob.receive())");
    std::vector<std::wstring> wide_arguments;
    for (const auto& argument : argument_list) wide_arguments.push_back(dxc_wide_text(argument));
    std::vector<LPCWSTR> pointers;
    for (const auto& argument : wide_arguments) pointers.push_back(argument.c_str());
    const std::wstring wide_entry = dxc_wide_text(entry);
    const std::wstring wide_target = dxc_wide_text(target);
    vq_platform::com_ptr<IDxcOperationResult> result;
    VQ_GFX_DXC_CHECK(impl_->compiler->Compile(source_blob.get(), L"no filename", wide_entry.c_str(),
                                              wide_target.c_str(), pointers.data(),
                                              static_cast<UINT32>(pointers.size()), nullptr, 0, nullptr,
                                              result.receive()),
                     "m_impl->compiler->Compile(...)");

    HRESULT status = E_FAIL;
    VQ_GFX_DXC_CHECK(result->GetStatus(&status), "result->GetStatus(&status)");
    vq_platform::com_ptr<IDxcBlobEncoding> errors;
    VQ_GFX_DXC_CHECK(result->GetErrorBuffer(errors.receive()), "result->GetErrorBuffer(errors.receive())");
    const std::string messages = dxc_message_text(errors.get());

    if (!messages.empty()) {
        const std::lock_guard lock(impl_->log_mutex);
        write_log(0, text);
        if (FAILED(status)) {
            write_log(3, messages);
            write_log(3, "Shader compilation failed " + name);
            if (continue_after_failure_) {
                shader_bytecode empty(bytecode_type);
                cache_->store(empty, name, entry, key, text);
                return empty;
            }
            throw std::runtime_error("HLSL shader compilation failed for " + name + ": " + messages +
                                     " (HRESULT: " + std::to_string(static_cast<std::int32_t>(status)) + ")");
        }
        write_log(0, "Shader compilation warnings " + name);
        write_log(0, messages);
    }
    if (FAILED(status))
        throw std::runtime_error(format_error_location(__FILE__, __LINE__, __PRETTY_FUNCTION__, "result"));

    vq_platform::com_ptr<IDxcBlob> code;
    VQ_GFX_DXC_CHECK(result->GetResult(code.receive()), "result->GetResult(code.receive())");
    shader_bytecode bytecode(bytecode_type, code->GetBufferPointer(), static_cast<std::uint32_t>(code->GetBufferSize()));
    cache_->store(bytecode, name, entry, key, text);
    return bytecode;
}

void dxc_compiler::reflect_dxil_bytecode(const unsigned char* bytecode, std::uint32_t bytecode_size, REFIID result_iid,
                                         void** result) const {
    if (!impl_ || !impl_->loaded()) return;
    vq_platform::com_ptr<IDxcBlobEncoding> blob_encoding;
    VQ_GFX_DXC_CHECK(impl_->library->CreateBlobWithEncodingFromPinned(bytecode, bytecode_size, DXC_CP_UTF8,
                                                                      blob_encoding.receive()),
                     "m_impl->library->CreateBlobWithEncodingFromPinned( (LPBYTE)bytecode, (UINT32)bytecode_size, "
                     "CP_UTF8, blob_encoding.receive())");
    VQ_GFX_DXC_CHECK(impl_->container_reflection->Load(blob_encoding.get()),
                     "m_impl->container_reflection->Load(blob_encoding.get())");
    UINT32 shader_idx = 0;
    VQ_GFX_DXC_CHECK(impl_->container_reflection->FindFirstPartKind(hlsl::DFCC_DXIL, &shader_idx),
                     "m_impl->container_reflection->FindFirstPartKind(hlsl::DFCC_DXIL, &shader_idx)");
    VQ_GFX_DXC_CHECK(impl_->container_reflection->GetPartReflection(shader_idx, result_iid, result),
                     "m_impl->container_reflection->GetPartReflection(shader_idx, result_iid, result)");
}

}  // namespace vq_gfx
