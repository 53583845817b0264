#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_compiler.hpp"

#include <fstream>
#include <stdexcept>

#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/write_log.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_platform/local_folders.hpp"
#include "sdk/vq_shared/error_report.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"
#include "sdk/vq_std/file_input_stream.hpp"
#include "sdk/vq_std/file_system.hpp"
#include "sdk/vq_std/output_stream.hpp"
#include "sdk/vq_std/windows_path.hpp"

namespace vq_gfx::dx12 {

namespace {

constexpr std::uint32_t optimisation_level3 = 0x8000;
constexpr std::uint32_t optimisation_level0 = 0x4000;
constexpr std::uint32_t debug_flag = 0x1;
// Unbounded descriptor tables, strictness, column-major matrices.
constexpr std::uint32_t always_flags = 0x100810;
constexpr std::uint32_t disassemble_instruction_numbering = 4;

std::string blob_text(ID3DBlob* blob) {
    if (blob == nullptr) return {};
    const auto* bytes = static_cast<const char*>(blob->GetBufferPointer());
    std::string text(bytes, blob->GetBufferSize());
    if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

// A `.reflection` file in memory until it is complete.
struct buffer_output : vq_std::output_stream {
    std::string bytes;
    void write(const void* data, std::uint64_t size) override {
        bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    void flush() override {}
};

}  // namespace

dx_shader_compiler::dx_shader_compiler(shader_cache* cache, hlsl_shader_compilation_profile default_profile,
                                       const std::wstring& dump_folder, bool optimise, bool debug_info,
                                       bool continue_after_failure, bool compilation_disabled)
    : cache_(cache),
      default_profile_(default_profile),
      dump_enabled_(!dump_folder.empty()),
      optimise_(optimise),
      debug_info_(debug_info),
      dxc_(std::make_unique<dxc_compiler>(cache, continue_after_failure, compilation_disabled)),
      continue_after_failure_(continue_after_failure) {
    if (dump_enabled_) dump_folder_ = vq_platform::local_documents_path(vq_std::to_utf8(dump_folder.c_str()));
}

dx_shader_compiler::~dx_shader_compiler() = default;

std::string dx_shader_compiler::dxbc_key(const std::string& target) const {
    std::string key = target + "_" + (optimise_ ? "O3_" : "O0_") + (debug_info_ ? "debug_" : "") + "strict_cm_udt_";
    key.pop_back();
    return key;
}

std::uint32_t dx_shader_compiler::dxbc_flags() const {
    return (optimise_ ? optimisation_level3 : optimisation_level0) | (debug_info_ ? debug_flag : 0u) | always_flags;
}

void dx_shader_compiler::dump(const std::string& file_name, const std::string& text) const {
    std::ofstream file(vq_std::native_path(dump_folder_ + "\\" + file_name), std::ios::binary | std::ios::trunc);
    file << text;
}

shader_bytecode dx_shader_compiler::compile_shader(const std::string& source, const std::string& entry,
                                                   const std::vector<std::string>& exports, shader_type type,
                                                   const std::string& name, compilation_warning_mode warning_mode,
                                                   hlsl_shader_compilation_profile profile) const {
    if (!m_is_enabled) VQ_GFX_THROW_ERROR("m_is_enabled", "Shader are not allowed to be compiled at this point!");
    const std::int32_t index = dump_index_.fetch_add(1);
    if (profile == hlsl_shader_compilation_profile::none) profile = default_profile_;
    const std::string target = shader_target_name(type, profile);

    if (profile >= hlsl_shader_compilation_profile::sm_6_0)
        return dxc_->get_bytecode(source, entry, exports, type, profile, shader_bytecode_type::dxil, name,
                                  warning_mode, optimise_, debug_info_, false, false, "");

    const std::string text = shader_profile_define(profile) + source;
    const std::string key = dxbc_key(target);
    shader_bytecode cached = cache_->load(shader_bytecode_type::dxbc, name, entry, key, text);
    if (cached.size() != 0) return cached;

    shader_bytecode bytecode = compile_dxbc(warning_mode, dxbc_flags(), 0, text, entry, name, target, index);
    cache_->store(bytecode, name, entry, key, text);

    if (dump_enabled_) {
        const std::lock_guard lock(mutex_);
        vq_platform::com_ptr<ID3DBlob> disassembly;
        const HRESULT result = D3DDisassemble(bytecode.pointer(), bytecode.size(), disassemble_instruction_numbering,
                                              nullptr, disassembly.receive());
        if (FAILED(result))
            throw std::runtime_error(format_hresult_error_report(__FILE__, __LINE__, __PRETTY_FUNCTION__,
                                                                 "D3DDisassemble", result));
        const std::string base = name + "_" + std::to_string(index) + "_" + target;
        dump(base + ".hlsl", text);
        dump(base + ".asm", blob_text(disassembly.get()));
    }
    return bytecode;
}

shader_bytecode dx_shader_compiler::compile_dxbc(compilation_warning_mode, std::uint32_t flags1, std::uint32_t flags2,
                                                 const std::string& text, const std::string& entry,
                                                 const std::string& name, const std::string& target,
                                                 std::int32_t dump_index) const {
    const std::string compiled = hlsl_preamble() + "#define VQ_GFX_ENTRY_FUNCTION_" + entry + "\n" + text;
    vq_platform::com_ptr<ID3DBlob> code;
    vq_platform::com_ptr<ID3DBlob> errors;
    const HRESULT result = D3DCompile2(compiled.data(), compiled.size(), "no filename", nullptr, nullptr,
                                       entry.c_str(), target.c_str(), flags1, flags2, 0, nullptr, 0, code.receive(),
                                       errors.receive());
    if (errors) {
        const std::string messages = blob_text(errors.get());
        const std::lock_guard lock(mutex_);
        write_log(0, compiled);
        if (FAILED(result)) {
            if (dump_enabled_) dump(name + "_" + std::to_string(dump_index) + "_" + target + ".hlsl", compiled);
            write_log(3, messages);
            write_log(3, "Shader compilation failed " + name);
            if (continue_after_failure_) return shader_bytecode(shader_bytecode_type::dxbc);
            throw std::runtime_error("HLSL shader compilation failed for " + name + ": " + messages +
                                     " (HRESULT: " + std::to_string(static_cast<std::int32_t>(result)) + ")");
        }
        write_log(0, "Shader compilation warnings " + name);
        write_log(0, messages);
    }
    if (FAILED(result))
        throw std::runtime_error(
            format_hresult_error_report(__FILE__, __LINE__, __PRETTY_FUNCTION__, "result", result));
    return shader_bytecode(shader_bytecode_type::dxbc, code->GetBufferPointer(),
                           static_cast<std::uint32_t>(code->GetBufferSize()));
}

dx_shader_reflection dx_shader_compiler::reflect_shader(const shader_bytecode& bytecode, const std::string&,
                                                        const std::string&) const {
    return cached_reflection(bytecode, &reflection::reflect_hlsl_shader);
}

dx_shader_reflection dx_shader_compiler::reflect_library(const shader_bytecode& bytecode, const std::string&,
                                                         const std::string&) const {
    return cached_reflection(bytecode, &reflection::reflect_hlsl_library);
}

dx_shader_reflection dx_shader_compiler::cached_reflection(
    const shader_bytecode& bytecode,
    dx_shader_reflection (*reflect)(const shader_bytecode&, const dxc_compiler*)) const {
    if (!m_is_enabled)
        throw std::runtime_error(format_error_location(__FILE__, __LINE__, __PRETTY_FUNCTION__, "m_is_enabled"));
    const std::string file = bytecode.path.empty() ? std::string() : bytecode.path + ".reflection";
    if (!file.empty()) {
        const auto lock = cache_->shared_lock();
        if (vq_std::file_exists(file)) {
            vq_std::file_input_stream in(file);
            return read_reflection(in);
        }
    }
    dx_shader_reflection reflection = reflect(bytecode, dxc_.get());
    if (!file.empty()) {
        buffer_output out;
        write_reflection(out, reflection);
        const auto lock = cache_->exclusive_lock();
        write_file_replacing(file, out.bytes.data(), out.bytes.size());
    }
    return reflection;
}

}  // namespace vq_gfx::dx12
