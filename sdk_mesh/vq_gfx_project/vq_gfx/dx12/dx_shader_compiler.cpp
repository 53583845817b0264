#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_shader_compiler.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "platform/win32/win32.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"
#include "sdk/vq_std/special_folder.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/error_report.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/log_callback.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_cache.hpp"

namespace vq_gfx::dx12 {
inline namespace mesh {

namespace {

std::string blob_text(ID3DBlob* blob) {
    if (blob == nullptr) return {};
    std::string text(static_cast<const char*>(blob->GetBufferPointer()), blob->GetBufferSize());
    if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

// The folder's name as the wide text of the shell call: this build's dump
// folder names are plain text of the basic plane, one unit per character.
std::u16string documents_sub_folder(const std::u16string& name) {
    const std::wstring folder = vq_std::get_special_folder(CSIDL_PERSONAL, std::wstring(name.begin(), name.end()));
    return vq_std::to_wide(vq_std::to_utf8(folder.c_str()).c_str());
}

}  // namespace

dx_shader_compiler::dx_shader_compiler(shader_cache* cache, hlsl_shader_compilation_profile default_profile,
                                       const std::u16string& dump_folder, bool, bool optimize, bool debug_info)
    : cache_(cache),
      default_profile_(default_profile),
      dump_enabled_(!dump_folder.empty()),
      optimize_(optimize),
      debug_info_(debug_info),
      dxc_(std::make_unique<dxc_compiler>(cache, false)) {
    if (dump_enabled_) dump_folder_ = documents_sub_folder(dump_folder);
}

dx_shader_compiler::~dx_shader_compiler() = default;

std::uint32_t dx_shader_compiler::dxbc_flags() const {
    return (optimize_ ? D3DCOMPILE_OPTIMIZATION_LEVEL3 : D3DCOMPILE_OPTIMIZATION_LEVEL0) |
           (debug_info_ ? D3DCOMPILE_DEBUG : 0u) | D3DCOMPILE_ENABLE_STRICTNESS | D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR |
           D3DCOMPILE_ENABLE_UNBOUNDED_DESCRIPTOR_TABLES | D3DCOMPILE_WARNINGS_ARE_ERRORS;
}

std::string dx_shader_compiler::dxbc_key(const std::string& target) const {
    std::string key = target + "_" + (optimize_ ? "O3_" : "O0_") + (debug_info_ ? "debug_" : "") + "strict_cm_udt_";
    key.pop_back();
    return key;
}

void dx_shader_compiler::dump(const std::string& file_name, const std::string& text) const {
    const std::filesystem::path folder(vq_std::to_utf8(dump_folder_.c_str()));
    std::ofstream file(folder / file_name, std::ios::binary | std::ios::trunc);
    file << text;
}

shader_bytecode dx_shader_compiler::compile_shader(const std::string& source, const std::string& entry,
                                                   shader_type type, const std::string& name, compilation_warning_mode,
                                                   hlsl_shader_compilation_profile profile) const {
    VQ_GFX_CHECK_MESSAGE(m_is_enabled, "Shader are not allowed to be compiled at this point!");
    const std::int32_t counter = counter_.fetch_add(1);
    if (profile == hlsl_shader_compilation_profile::none) profile = default_profile_;
    const std::string target = target_text(type, profile);

    if (profile >= hlsl_shader_compilation_profile::sm_6_0)
        return dxc_->get_bytecode(source, entry, type, profile, shader_bytecode_type::dxil, name,
                                  compilation_warning_mode::as_errors, optimize_, debug_info_, "");

    const std::string full = common_prelude() + profile_line(profile) + source;
    const std::string key = dxbc_key(target);
    shader_bytecode cached = cache_->load(shader_bytecode_type::dxbc, name, entry, key, full);
    if (!cached.empty()) return cached;

    shader_bytecode bytecode =
        compile_dxbc(compilation_warning_mode::as_errors, dxbc_flags(), 0, full, entry, name, target, counter);
    if (cache_->enabled()) cache_->store(bytecode, name, entry, key, full);

    if (dump_enabled_) {
        const std::lock_guard lock(mutex_);
        vq_platform::com_ptr<ID3DBlob> disassembly;
        const UINT disassembly_flags = D3D_DISASSEMBLE_ENABLE_INSTRUCTION_NUMBERING;
        const LPCSTR comments = nullptr;
        VQ_GFX_CHECK_NATIVE(
            D3DDisassemble(bytecode.pointer(), bytecode.size(), disassembly_flags, comments, disassembly.receive()));
        const std::string base = name + "_" + std::to_string(counter) + "_" + target;
        dump(base + ".hlsl", full);
        dump(base + ".asm", blob_text(disassembly.get()));
    }
    return bytecode;
}

shader_bytecode dx_shader_compiler::compile_dxbc(compilation_warning_mode, std::uint32_t flags1, std::uint32_t flags2,
                                                 const std::string& source, const std::string& entry,
                                                 const std::string& name, const std::string& target,
                                                 std::int32_t counter) const {
    const std::string text = "#define VQ_GFX_ENTRY_FUNCTION_" + entry + "\n" + source;
    vq_platform::com_ptr<ID3DBlob> code;
    vq_platform::com_ptr<ID3DBlob> errors;
    const HRESULT result = D3DCompile2(text.data(), text.size(), "no filename", nullptr, nullptr, entry.c_str(),
                                       target.c_str(), flags1, flags2, 0, nullptr, 0, code.receive(), errors.receive());
    if (errors) {
        const std::string messages = blob_text(errors.get());
        const std::lock_guard lock(mutex_);
        log_callback(vq_std::log_level::debug, text);
        if (FAILED(result)) {
            if (dump_enabled_) dump(name + "_" + std::to_string(counter) + "_" + target + ".hlsl", text);
            log_callback(vq_std::log_level::error, messages);
            log_callback(vq_std::log_level::error, "Shader compilation failed " + name);
            if (tolerate_failures_) return shader_bytecode(shader_bytecode_type::dxbc);
            throw std::runtime_error("HLSL shader compilation failed for " + name + ": " + messages +
                                     " (HRESULT: " + std::to_string(static_cast<std::int32_t>(result)) + ")");
        }
        log_callback(vq_std::log_level::debug, "Shader compilation warnings " + name);
        log_callback(vq_std::log_level::debug, messages);
    }
    if (FAILED(result))
        throw std::runtime_error(
            format_hresult_error_report(__FILE__, __LINE__, __PRETTY_FUNCTION__, "result", result));
    VQ_GFX_CHECK_MESSAGE(code, "D3DCompile2 gave no bytecode");
    return shader_bytecode(shader_bytecode_type::dxbc, code->GetBufferPointer(), code->GetBufferSize());
}

}  // namespace mesh
}  // namespace vq_gfx::dx12
