#include "engine_d3d11/d3d11/shader_compiler.hpp"

#include <cstdio>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/native_file_output_stream.hpp"
#include "engine/zel/progress_report.hpp"
#include "engine/zel/sha512.hpp"
#include "engine/zel/special_folder.hpp"
#include "engine/zel/stream_contents.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/shader_profile.hpp"
#include "platform/d3dcompiler/d3dcompiler.hpp"

namespace zel::inline d3d11 {
namespace {

// Pack matrices row-major, enable strictness, optimisation level 3.
constexpr UINT compile_flags = D3DCOMPILE_PACK_MATRIX_ROW_MAJOR | D3DCOMPILE_ENABLE_STRICTNESS |
                               D3DCOMPILE_OPTIMIZATION_LEVEL3;

std::string hex_text(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

std::string blob_text(ID3DBlob* blob) {
    if (!blob || blob->GetBufferSize() == 0) return {};
    const char* text = static_cast<const char*>(blob->GetBufferPointer());
    std::size_t size = blob->GetBufferSize();
    while (size > 0 && text[size - 1] == '\0') --size;
    return std::string(text, size);
}

std::vector<std::uint8_t> read_whole_file(const std::string& path) {
    zel::file_input_stream stream(path);
    const zel::stream_contents contents = zel::read_stream_contents(stream);
    return std::vector<std::uint8_t>(contents.data.get(), contents.data.get() + contents.size);
}

// The program type the reflection reports for a stage.
UINT version_type(shader_type stage) {
    switch (stage) {
        case shader_type::vertex: return D3D12_SHVER_VERTEX_SHADER;
        case shader_type::hull: return D3D12_SHVER_HULL_SHADER;
        case shader_type::domain: return D3D12_SHVER_DOMAIN_SHADER;
        case shader_type::geometry: return D3D12_SHVER_GEOMETRY_SHADER;
        case shader_type::pixel: return D3D12_SHVER_PIXEL_SHADER;
        case shader_type::compute: return D3D12_SHVER_COMPUTE_SHADER;
    }
    return 0xFFFF;
}

bool is_bytecode_of_stage(const std::vector<std::uint8_t>& bytes, shader_type stage) {
    zel::com_ptr<ID3D11ShaderReflection> reflection;
    if (D3DReflect(bytes.data(), bytes.size(), IID_ID3D11ShaderReflection,
                   reinterpret_cast<void**>(reflection.receive())) != S_OK)
        return false;
    D3D11_SHADER_DESC desc{};
    return reflection->GetDesc(&desc) == S_OK && D3D12_SHVER_GET_TYPE(desc.Version) == version_type(stage);
}

}  // namespace

std::string shader_file_name_component(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return out;
}

shader_compiler::shader_compiler(const d3d11::feature_level& level, zel::logging::log_registry* log,
                                 bool dump_shaders, const std::string& cache_root)
    : m_feature_level(level), m_log(log), m_dump_shaders(dump_shaders) {
    m_dump_folder = zel::get_special_folder(CSIDL_PERSONAL, "Orbelk\\Shaders\\");
    if (!cache_root.empty()) {
        m_cache_enabled = true;
        // The root keeps its case: this file system tells cases apart, so a
        // lower-cased "/home/Bob/cache" would be another folder, or none.
        m_cache_folder = cache_root + "/compiled_shaders/";
    }
}

blob shader_compiler::compile_shader(const std::string& source, const std::string& entry_point, shader_type stage,
                                     const std::string& name) {
    const shader_profile profile = shader_profile::of(stage, m_feature_level);
    const std::string target = profile.string();
    const std::string full_source = profile.macro() + source;
    const std::string file_name = shader_file_name_component(name);

    // The path carries four bytes of the source's digest; the whole digest
    // is kept beside the blob, so that two sources that share those four
    // bytes never share bytecode.
    std::string base_path;
    std::string digest;
    std::vector<std::uint8_t> cached;
    bool hit = false;
    if (m_cache_enabled) {
        const auto sha = zel::detail::sha512(source.data(), source.size());
        digest = hex_text(sha.data(), sha.size());
        base_path = m_cache_folder + target + "/" + file_name + "_" + shader_file_name_component(entry_point) + "_" +
                    digest.substr(0, 8);
        hit = read_cached(base_path, digest, stage, cached);
    }

    if (m_progress) m_progress->advance(100);
    if (hit) return blob(cached.data(), cached.size(), base_path);

    const std::string dump_name = file_name + "_" + std::to_string(m_dump_counter) + "_" + target;
    if (m_dump_shaders) write_dump(dump_name + ".hlsl", full_source);

    zel::com_ptr<ID3DBlob> code;
    zel::com_ptr<ID3DBlob> errors;
    const HRESULT result =
        D3DCompile2(full_source.data(), full_source.size(), "no filename", nullptr, nullptr, entry_point.c_str(),
                    target.c_str(), compile_flags, 0, 0, nullptr, 0, code.receive(), errors.receive());
    const std::string messages = blob_text(errors.get());
    if (!messages.empty()) {
        log(full_source);
        if (FAILED(result)) {
            log(messages);
            log("Shader compilation failed with D3DX11CompileFromMemory() " + name);
            throw compilation_error(result, ("D3DX11CompileFromMemory() " + name).c_str(), messages.c_str());
        }
        log("Shader compilation warnings with D3DX11CompileFromMemory()" + name);
        log(messages);
    }
    if (FAILED(result) || !code)
        throw_function_error(nullptr, FAILED(result) ? result : E_FAIL, "shader_compiler", __LINE__,
                             __PRETTY_FUNCTION__, "result");

    const void* pointer = code->GetBufferPointer();
    const std::size_t size = code->GetBufferSize();
    if (m_dump_shaders) {
        const UINT disassembly_flags = D3D_DISASSEMBLE_ENABLE_INSTRUCTION_NUMBERING;
        const char* comments = nullptr;
        zel::com_ptr<ID3DBlob> disassembly;
        const HRESULT disassembled = D3DDisassemble(pointer, size, disassembly_flags, comments, disassembly.receive());
        if (disassembled != S_OK)
            throw_function_error(nullptr, disassembled, "shader_compiler", __LINE__, __PRETTY_FUNCTION__,
                                 "D3DDisassemble(ptr, size, disassembly_flags, comments, disassembly.receive())");
        write_dump(dump_name + ".asm", blob_text(disassembly.get()));
        ++m_dump_counter;
    }
    if (m_cache_enabled) write_cached(base_path, digest, pointer, size);
    return blob(pointer, size, m_cache_enabled ? base_path : std::string());
}

bool shader_compiler::read_cached(const std::string& base_path, const std::string& digest, shader_type stage,
                                  std::vector<std::uint8_t>& bytes) const {
    if (!zel::file_exists(base_path + ".blob")) return false;
    bool valid = zel::file_exists(base_path + ".sha512");
    if (valid) {
        const auto recorded = read_whole_file(base_path + ".sha512");
        valid = std::string(recorded.begin(), recorded.end()) == digest;
    }
    if (valid) {
        bytes = read_whole_file(base_path + ".blob");
        valid = is_bytecode_of_stage(bytes, stage);
    }
    if (!valid && m_log)
        m_log->log_string_at(&zel::logging::warning,
                             "Compiled shader " + base_path + ".blob is stale or damaged; compiling it again.");
    return valid;
}

void shader_compiler::write_cached(const std::string& base_path, const std::string& digest, const void* bytes,
                                   std::size_t count) const {
    const boost::filesystem::path blob_path(base_path + ".blob");
    boost::filesystem::create_directories(blob_path.parent_path());
    // The digest goes last: until it is written the blob is no hit, so a
    // write that stops half-way is compiled again. A reflection of the
    // previous bytecode no longer describes this one.
    boost::filesystem::remove(base_path + ".sha512");
    boost::filesystem::remove(base_path + ".reflection");
    {
        zel::native_file_output_stream out(blob_path, false);
        out.write(bytes, count);
        out.close();
    }
    zel::native_file_output_stream out(base_path + ".sha512", false);
    out.write(digest.data(), digest.size());
    out.close();
}

void shader_compiler::write_dump(const std::string& file_name, const std::string& text) const {
    zel::native_file_output_stream out(boost::filesystem::path(m_dump_folder) / file_name, true);
    out.write(text.data(), text.size());
    out.close();
}

void shader_compiler::log(const std::string& text) const {
    if (m_log) m_log->log_string(text);
}

}  // namespace zel::d3d11
