#include "engine/zel/dx/dx_shader_compiler.hpp"

#include <cstdio>

#include <boost/filesystem/path.hpp>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_shader_reflection.hpp"
#include "engine/zel/dx/dxc_compiler.hpp"
#include "engine/zel/dx/embedded_source_guard.hpp"
#include "engine/zel/dx/raytracing_shader_set.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/feature_level.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/native_file_output_stream.hpp"
#include "engine/zel/sha512.hpp"
#include "engine/zel/special_folder.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::dx {

namespace {

// Errors of the compiler name this source and these lines.
constexpr const char* source_path = "engine/zel/dx/dx_shader_compiler";
constexpr int disabled_line = 218;
constexpr int failed_without_messages_line = 284;
constexpr int reflect_disabled_line = 408;
// Temporaries a shader may use before its reflection warns: arrays count
// four registers each.
constexpr std::uint32_t register_usage_warning_limit = 128;

const char* stage_prefix(shader_type type) {
    switch (type) {
        case shader_type::vertex: return "vs";
        case shader_type::hull: return "hs";
        case shader_type::domain: return "ds";
        case shader_type::geometry: return "gs";
        case shader_type::pixel: return "ps";
        case shader_type::compute: return "cs";
        case shader_type::library: return "lib";
    }
    return "";
}

const char* version_suffix(shader_type type, int major, int minor) {
    if (major == 4) {
        switch (minor) {
            case 0: return "_4_0";
            case 1: return "_4_1";
            case -1: return "_4_0_level_9_3";
            case -2:
            case -3: return "_4_0_level_9_1";
            default: return "";
        }
    }
    if (major == 5) {
        switch (minor) {
            case 0: return "_5_0";
            case 1: return "_5_1";
            default: return "";
        }
    }
    // Libraries exist from shader model 6.3 on, whatever the device reports.
    if (type == shader_type::library) return "_6_3";
    switch (minor) {
        case 0: return "_6_0";
        case 1: return "_6_1";
        case 2: return "_6_2";
        case 3: return "_6_3";
        default: return "";
    }
}

// A shader name becomes part of a file name in the cache and dump folders.
// Names come from content (programs, materials), so a separator or a
// drive colon in one must not lead the file out of its folder.
std::string file_name_component(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return out;
}

std::string hex_prefix_of_digest(const std::string& text) {
    const auto digest = zel::detail::sha512(text.data(), text.size());
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
    return hex;
}

// What the cache key digests: the text as compiled (the caller's source
// with the shader-model define) and the compiler switches. Stage profile,
// name and entry point are in the path itself. A key of the caller's
// source alone would serve bytecode compiled for another shader model
// define or with other optimisation or warning switches.
std::string cache_key_text(const std::string& text, compilation_warning_mode warning_mode, bool optimize) {
    std::string key = text;
    key += "\n//";
    for (const wchar_t* argument : make_dxc_arguments(warning_mode, optimize)) key += to_utf8(argument);
    return key;
}

}  // namespace

std::string make_shader_profile(shader_type type, int major, int minor) {
    return std::string(stage_prefix(type)) + version_suffix(type, major, minor);
}

dx_shader_compiler::dx_shader_compiler(globals& globals, const feature_level& level, logging::log_registry* log,
                                       const std::string& dump_sub_folder, const std::string& cache_root, bool optimize)
    : m_symbols(globals.get<symbol_table>()),
      m_shader_model_major(level.shader_model_major()),
      m_shader_model_minor(level.shader_model_minor()),
      m_log(log),
      m_is_enabled(true),
      m_dump_enabled(!dump_sub_folder.empty()),
      m_cache_enabled(!cache_root.empty()),
      m_optimize(optimize),
      m_cache_folder(cache_root + "/compiled_shaders/"),
      m_compile_counter(0),
      m_library_compile_counter(0),
      m_dxc(std::make_unique<dxc_compiler>()) {
    if (m_dump_enabled) m_dump_folder = get_special_folder(CSIDL_PERSONAL, dump_sub_folder);
    // The root keeps its case: this file system tells cases apart, so a
    // lower-cased data folder ("/home/Bob" as "/home/bob") would send the
    // cache elsewhere or nowhere writable and fail every compilation.
}

dx_shader_compiler::~dx_shader_compiler() = default;

shader_bytecode dx_shader_compiler::compile_shader(const std::string& source, const std::string& entry_point,
                                                   shader_type type, const std::string& name,
                                                   compilation_warning_mode warning_mode,
                                                   compilation_profile_mode profile_mode) const {
    if (!m_is_enabled.load())
        throw dx_error(source_path, disabled_line, __PRETTY_FUNCTION__, "m_is_enabled",
                       "Shader are not allowed to be compiled at this point! ");
    const std::int32_t number = m_compile_counter.fetch_add(1);

    std::string profile = make_shader_profile(type, m_shader_model_major, m_shader_model_minor);
    const std::string entry = type == shader_type::library ? std::string() : entry_point;
    if (profile_mode == compilation_profile_mode::fixed_shader_model_6)
        profile = type == shader_type::library ? std::string("lib_6_3") : std::string(stage_prefix(type)) + "_6_0";

    // The device's shader model, also when the profile is forced to 6.0.
    const std::string text = "#define ZEL_SHADER_PROFILE " +
                             std::to_string(m_shader_model_major * 10 + m_shader_model_minor) + "\n" + source;
    // The key digests the whole text: only worth its cost with the cache on.
    const std::string cache_path =
        m_cache_enabled ? make_cache_path(name, entry, profile, cache_key_text(text, warning_mode, m_optimize))
                        : std::string();
    if (m_cache_enabled) {
        shader_bytecode cached = find_cached(cache_path, name);
        if (!cached.empty()) return cached;
    }

    m_library_compile_counter.fetch_add(1);
    com_ptr<IDxcOperationResult> result;
    const HRESULT code = m_dxc->compile(text, entry, profile, name, warning_mode, m_optimize, result);
    std::string messages;
    if (result) {
        com_ptr<IDxcBlobEncoding> errors;
        if (result->GetErrorBuffer(errors.receive()) == S_OK) messages = blob_to_string(errors.get());
    }

    // Built-in sources leave the program only in their scrambled form.
    const bool withheld = (m_dump_enabled || !messages.empty()) && holds_embedded_shader_source(source);
    const std::string base_name = name + "_" + std::to_string(number);

    if (!messages.empty()) {
        std::lock_guard<std::mutex> lock(m_lock);
        log_text(withheld ? "Source of " + name + " withheld: it holds built-in shader text." : text);
        if (FAILED(code)) {
            if (m_dump_enabled) dump_source(base_name, withheld ? scrambled_text(text) : text, profile);
            log_error(messages);
            log_error("Shader compilation failed with D3DCompile2() " + name);
            throw compilation_error(code, "D3DCompile2() ERROR: " + name, messages);
        }
        log_warning("Shader compilation warnings with D3DCompile2()" + name);
        log_warning(messages);
        throw compilation_error(0, "D3DCompile2() WARNING: " + name, messages);
    }
    if (FAILED(code))
        throw function_error(code, source_path, failed_without_messages_line, __PRETTY_FUNCTION__, "result");

    com_ptr<IDxcBlob> code_blob;
    if (result->GetResult(code_blob.receive()) != S_OK || !code_blob)
        throw function_error(E_FAIL, source_path, failed_without_messages_line, __PRETTY_FUNCTION__, "result");
    shader_bytecode bytecode(code_blob->GetBufferPointer(), code_blob->GetBufferSize(), cache_path);

    if (m_dump_enabled) {
        dump_source(base_name, withheld ? scrambled_text(text) : text, profile);
        com_ptr<IDxcBlobEncoding> disassembly;
        if (m_dxc->objects().compiler->Disassemble(code_blob.get(), disassembly.receive()) != S_OK) {
            log_text("Shader disassamble failed for " + name);
        } else {
            const std::string listing = blob_to_string(disassembly.get());
            std::lock_guard<std::mutex> lock(m_lock);
            dump_text(base_name, withheld ? scrambled_text(listing) : listing, profile, "asm");
        }
    }
    if (m_cache_enabled) bytecode.save();
    return bytecode;
}

std::unique_ptr<shader_reflection> dx_shader_compiler::reflect_shader(const shader_bytecode& bytecode,
                                                                      const std::string& name,
                                                                      const std::string& entry_point) const {
    if (!m_is_enabled.load()) throw dx_error(source_path, reflect_disabled_line, __PRETTY_FUNCTION__, "m_is_enabled");
    ZEL_DX_CHECK(m_symbols != nullptr);
    com_ptr<ID3D12ShaderReflection> native;
    m_dxc->reflect_dxil_bytecode(bytecode.data(), static_cast<unsigned int>(bytecode.size()), native);
    std::unique_ptr<shader_reflection> reflection = build_shader_reflection(*m_symbols, native.get());
    if (reflection->temp_register_count + 4 * reflection->temp_array_count > register_usage_warning_limit)
        log_text("WARNING: High shader register usage (" + std::to_string(reflection->temp_register_count) + " + " +
                 std::to_string(reflection->temp_array_count) + " indexables) in reflected shader: \"" + name + "\" (" +
                 entry_point + ")");
    return reflection;
}

raytracing_shader_set dx_shader_compiler::compile_ray_tracing_shaders(const ray_tracing_shader_source& ray_generation,
                                                                      const ray_tracing_shader_source* closest_hit,
                                                                      const ray_tracing_shader_source* miss,
                                                                      const std::string& name_prefix) const {
    auto compile_library = [&](const ray_tracing_shader_source& library, const char* suffix) {
        auto bytecode = std::make_shared<const shader_bytecode>(compile_shader(
            library.source, std::string(), shader_type::library, name_prefix + suffix,
            compilation_warning_mode::warnings_are_errors, compilation_profile_mode::device_shader_model));
        return raytracing_library(std::move(bytecode), library.exports);
    };
    // A pass may leave out a stage or give one without exports; nothing
    // could use such a library.
    auto wanted = [](const ray_tracing_shader_source* library) {
        return library && !library->source.empty() && !library->exports.empty();
    };
    raytracing_shader_set set(compile_library(ray_generation, "_ray_generation_shader"));
    if (wanted(closest_hit)) set.closest_hit = compile_library(*closest_hit, "_closest_hit_shader");
    if (wanted(miss)) set.miss = compile_library(*miss, "_miss_shader");
    return set;
}

shader_bytecode dx_shader_compiler::find_cached(const std::string& cache_path, const std::string& name) const {
    shader_bytecode cached = shader_bytecode::load(cache_path);
    if (cached.empty()) return {};
    // The cache folder is outside the program's control: a truncated write,
    // a damaged disk or a foreign file must not become a pipeline's code.
    if (m_dxc->is_valid_container(cached.data(), cached.size())) return cached;
    log_warning("Compiled shader " + cache_path + ".blob is damaged; compiling " + name + " again.");
    return {};
}

std::string dx_shader_compiler::make_cache_path(const std::string& name, const std::string& entry_point,
                                                const std::string& profile, const std::string& source) const {
    return m_cache_folder + profile + "/" + file_name_component(name) + "_" + file_name_component(entry_point) + "_" +
           hex_prefix_of_digest(source);
}

void dx_shader_compiler::dump_source(const std::string& base_name, const std::string& text,
                                     const std::string& profile) const {
    dump_text(base_name, text, profile, "hlsl");
}

void dx_shader_compiler::dump_text(const std::string& base_name, const std::string& text, const std::string& profile,
                                   const std::string& extension) const {
    write_dump(base_name + "_" + profile + "." + extension, text);
}

void dx_shader_compiler::write_dump(const std::string& file_name, const std::string& text) const {
    const boost::filesystem::path file =
        boost::filesystem::path(m_dump_folder) / boost::filesystem::path(file_name_component(file_name));
    native_file_output_stream out(file, true);
    if (!text.empty()) out.write(text.data(), text.size());
    out.close();
}

void dx_shader_compiler::log_text(const std::string& text) const {
    logging::log_registry& log = m_log ? *m_log : logging::log_registry::instance();
    log.log_string(text);
}

void dx_shader_compiler::log_error(const std::string& text) const {
    logging::log_registry& log = m_log ? *m_log : logging::log_registry::instance();
    log.log_string_at(&logging::error, text);
}

void dx_shader_compiler::log_warning(const std::string& text) const {
    logging::log_registry& log = m_log ? *m_log : logging::log_registry::instance();
    log.log_string_at(&logging::warning, text);
}

}  // namespace zel::graphics::dx
