#include "platform/dxc/library_fallback.hpp"

#include <algorithm>

#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include "platform/dxc/dxc.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/dxc/shader_declarations.hpp"

namespace platform::dxc {
namespace {

const std::set<std::string>& entry_kinds() {
    static const std::set<std::string> kinds{"raygeneration", "intersection", "anyhit",
                                             "closesthit",    "miss",         "callable"};
    return kinds;
}

struct token {
    enum kind_type { identifier, string_literal, punctuation, other };
    kind_type kind = other;
    std::string text;
    int line = 1;
    // Open braces around the token.
    int brace_depth = 0;
};

// What went wrong, as "<line>: <reason>"; empty when the text is plausible.
struct scan_result {
    std::vector<token> tokens;
    std::string error;
    int error_line = 0;
};

bool is_identifier_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits preprocessed text into tokens and checks that (), [] and {} pair up.
scan_result scan(const std::string& text) {
    scan_result result;
    struct open_bracket {
        char c;
        int line;
    };
    std::vector<open_bracket> open;
    int line = 1;
    int braces = 0;
    bool line_start = true;
    auto fail = [&](int at, std::string why) {
        result.error = std::move(why);
        result.error_line = at;
        return result;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            line_start = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // What the preprocessor leaves (#line, #pragma) is not code.
        if (c == '#' && line_start) {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        line_start = false;
        token t;
        t.line = line;
        t.brace_depth = braces;
        if (c == '"' || c == '\'') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != c && text[end] != '\n') end += text[end] == '\\' ? 2 : 1;
            if (end >= text.size() || text[end] != c) return fail(line, "unterminated literal");
            t.kind = c == '"' ? token::string_literal : token::other;
            t.text = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (is_identifier_start(c)) {
            std::size_t end = i;
            while (end < text.size() && is_identifier_char(text[end])) ++end;
            t.kind = token::identifier;
            t.text = text.substr(i, end - i);
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            while (end < text.size() && (is_identifier_char(text[end]) || text[end] == '.')) ++end;
            t.text = text.substr(i, end - i);
            i = end;
        } else {
            t.kind = token::punctuation;
            t.text = std::string(1, c);
            ++i;
            if (c == '(' || c == '[' || c == '{') {
                open.push_back({c, line});
                if (c == '{') ++braces;
            } else if (c == ')' || c == ']' || c == '}') {
                const char wanted = c == ')' ? '(' : c == ']' ? '[' : '{';
                if (open.empty()) return fail(line, std::string("'") + c + "' closes nothing");
                if (open.back().c != wanted)
                    return fail(line, std::string("'") + c + "' does not close the '" + open.back().c +
                                          "' opened on line " + std::to_string(open.back().line));
                open.pop_back();
                if (c == '}') t.brace_depth = --braces;
            }
        }
        result.tokens.push_back(std::move(t));
    }
    if (!open.empty())
        return fail(open.back().line, std::string("'") + open.back().c + "' is never closed");
    return result;
}

bool is_punctuation(const std::vector<token>& tokens, std::size_t i, char c) {
    return i < tokens.size() && tokens[i].kind == token::punctuation && tokens[i].text[0] == c;
}

// The entries declared with [shader("kind")] at file scope; an error text
// and its line when one is malformed.
struct entry_scan {
    std::vector<library_entry> entries;
    std::vector<std::size_t> bodies;  // the token of each entry's opening brace
    std::string error;
    int error_line = 0;
};

entry_scan find_entries(const std::vector<token>& tokens) {
    entry_scan out;
    std::set<std::string> names;
    for (std::size_t i = 0; i + 5 < tokens.size(); ++i) {
        if (!is_punctuation(tokens, i, '[') || tokens[i].brace_depth != 0) continue;
        if (tokens[i + 1].kind != token::identifier || tokens[i + 1].text != "shader") continue;
        const int line = tokens[i].line;
        if (!is_punctuation(tokens, i + 2, '(') || tokens[i + 3].kind != token::string_literal ||
            !is_punctuation(tokens, i + 4, ')') || !is_punctuation(tokens, i + 5, ']')) {
            out.error = "malformed shader attribute";
            out.error_line = line;
            return out;
        }
        const std::string kind = tokens[i + 3].text;
        if (!entry_kinds().count(kind)) {
            out.error = "unknown shader kind '" + kind + "'";
            out.error_line = line;
            return out;
        }
        // The function's name is the identifier right before its parameter
        // list; further attributes may come first.
        std::size_t j = i + 6;
        std::string name;
        for (; j < tokens.size(); ++j) {
            if (is_punctuation(tokens, j, '[')) {
                int depth = 0;
                for (; j < tokens.size(); ++j) {
                    if (is_punctuation(tokens, j, '[')) ++depth;
                    if (is_punctuation(tokens, j, ']') && --depth == 0) break;
                }
                continue;
            }
            if (is_punctuation(tokens, j, '(') || is_punctuation(tokens, j, ';') || is_punctuation(tokens, j, '{'))
                break;
            name = tokens[j].kind == token::identifier ? tokens[j].text : std::string();
        }
        if (!is_punctuation(tokens, j, '(') || name.empty()) {
            out.error = "shader attribute '" + kind + "' is not followed by a function";
            out.error_line = line;
            return out;
        }
        for (int depth = 0; j < tokens.size(); ++j) {
            if (is_punctuation(tokens, j, '(')) ++depth;
            if (is_punctuation(tokens, j, ')') && --depth == 0) break;
        }
        while (j < tokens.size() && !is_punctuation(tokens, j, '{') && !is_punctuation(tokens, j, ';')) ++j;
        if (!is_punctuation(tokens, j, '{')) {
            out.error = "entry '" + name + "' is declared without a body";
            out.error_line = line;
            return out;
        }
        if (!names.insert(name).second) {
            out.error = "redefinition of entry '" + name + "'";
            out.error_line = line;
            return out;
        }
        out.entries.push_back({name, kind});
        out.bodies.push_back(j);
        i = j;
    }
    return out;
}

// Runs the preprocessor with the request's defines; false with the messages
// when it fails.
bool preprocess(const hlsl_compilation& request, std::string& output, std::string& messages) {
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
    glslang::TShader shader(EShLangCompute);
    const char* texts[] = {request.source.c_str()};
    const int lengths[] = {static_cast<int>(request.source.size())};
    const char* names[] = {request.source_name.c_str()};
    shader.setStringsWithLengthsAndNames(texts, lengths, names, 1);
    std::string preamble;
    for (const auto& [name, value] : request.defines) preamble += "#define " + name + " " + value + "\n";
    shader.setPreamble(preamble.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, EShLangCompute, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_1);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
    glslang::TShader::ForbidIncluder includer;
    const auto flags = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgVulkanRules | EShMsgSpvRules);
    const bool ok = shader.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, flags, &output, includer);
    messages = shader.getInfoLog();
    return ok;
}

std::vector<std::uint8_t> exports_part(const std::vector<library_entry>& entries) {
    std::string text;
    for (const auto& e : entries) text += e.kind + " " + e.name + "\n";
    return {text.begin(), text.end()};
}

struct resource_type {
    D3D_SHADER_INPUT_TYPE type;
    D3D_SRV_DIMENSION dimension;
};

const std::map<std::string, resource_type>& resource_types() {
    static const std::map<std::string, resource_type> types{
        {"Texture1D", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURE1D}},
        {"Texture1DArray", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURE1DARRAY}},
        {"Texture2D", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURE2D}},
        {"Texture2DArray", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURE2DARRAY}},
        {"Texture2DMS", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURE2DMS}},
        {"Texture3D", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURE3D}},
        {"TextureCube", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURECUBE}},
        {"TextureCubeArray", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURECUBEARRAY}},
        {"Buffer", {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_BUFFER}},
        {"RWTexture1D", {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_TEXTURE1D}},
        {"RWTexture1DArray", {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_TEXTURE1DARRAY}},
        {"RWTexture2D", {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_TEXTURE2D}},
        {"RWTexture2DArray", {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_TEXTURE2DARRAY}},
        {"RWTexture3D", {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_TEXTURE3D}},
        {"RWBuffer", {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_BUFFER}},
        {"StructuredBuffer", {D3D_SIT_STRUCTURED, D3D_SRV_DIMENSION_BUFFER}},
        {"RWStructuredBuffer", {D3D_SIT_UAV_RWSTRUCTURED, D3D_SRV_DIMENSION_BUFFER}},
        {"ByteAddressBuffer", {D3D_SIT_BYTEADDRESS, D3D_SRV_DIMENSION_BUFFER}},
        {"RWByteAddressBuffer", {D3D_SIT_UAV_RWBYTEADDRESS, D3D_SRV_DIMENSION_BUFFER}},
        {"SamplerState", {D3D_SIT_SAMPLER, D3D_SRV_DIMENSION_UNKNOWN}},
        {"SamplerComparisonState", {D3D_SIT_SAMPLER, D3D_SRV_DIMENSION_UNKNOWN}},
        {"RaytracingAccelerationStructure", {D3D_SIT_RTACCELERATIONSTRUCTURE, D3D_SRV_DIMENSION_UNKNOWN}},
        {"ConstantBuffer", {D3D_SIT_CBUFFER, D3D_SRV_DIMENSION_UNKNOWN}},
    };
    return types;
}

UINT number_after(const std::string& text, std::size_t prefix) {
    try {
        return static_cast<UINT>(std::stoul(text.substr(prefix)));
    } catch (const std::exception&) {
        return 0;
    }
}

// A file-scope resource with its register. A constant-buffer block is
// named in a body through its members, so those are kept with it.
struct declared_resource {
    library_binding binding;
    std::set<std::string> members;
};

// File-scope resources with an explicit register; others are skipped.
// Constant-buffer blocks ("cbuffer Name : register(bN) { ... }") only when
// `with_blocks`: a stage reflected from its declarations reports them, a
// library's functions do not.
std::vector<declared_resource> find_resources(const std::vector<token>& tokens, bool with_blocks) {
    std::vector<declared_resource> found;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].brace_depth != 0 || tokens[i].kind != token::identifier) continue;
        const bool block = with_blocks && tokens[i].text == "cbuffer";
        const auto type = resource_types().find(tokens[i].text);
        if (!block && type == resource_types().end()) continue;
        std::size_t j = i + 1;
        if (is_punctuation(tokens, j, '<')) {
            while (j < tokens.size() && !is_punctuation(tokens, j, '>')) ++j;
            ++j;
        }
        if (j >= tokens.size() || tokens[j].kind != token::identifier) continue;
        declared_resource r;
        library_binding& b = r.binding;
        b.name = tokens[j++].text;
        b.desc.Type = block ? D3D_SIT_CBUFFER : type->second.type;
        b.desc.Dimension = block ? D3D_SRV_DIMENSION_UNKNOWN : type->second.dimension;
        b.desc.BindCount = 1;
        if (is_punctuation(tokens, j, '[') && j + 2 < tokens.size() && is_punctuation(tokens, j + 2, ']')) {
            b.desc.BindCount = number_after(tokens[j + 1].text, 0);
            j += 3;
        }
        if (!is_punctuation(tokens, j, ':') || j + 3 >= tokens.size() || tokens[j + 1].text != "register" ||
            !is_punctuation(tokens, j + 2, '('))
            continue;
        b.desc.BindPoint = number_after(tokens[j + 3].text, 1);
        if (is_punctuation(tokens, j + 4, ',') && j + 5 < tokens.size() && tokens[j + 5].text.rfind("space", 0) == 0)
            b.desc.Space = number_after(tokens[j + 5].text, 5);
        if (block) {
            while (j < tokens.size() && !is_punctuation(tokens, j, '{')) ++j;
            for (std::size_t k = j + 1; k < tokens.size() && tokens[k].brace_depth > 0; ++k)
                if (tokens[k].kind == token::identifier) r.members.insert(tokens[k].text);
        }
        found.push_back(std::move(r));
    }
    return found;
}

// Each entry's bindings: the resources its body names.
std::vector<std::uint8_t> bindings_part(const std::vector<token>& tokens, const entry_scan& entries,
                                        bool with_blocks = false) {
    const auto resources = find_resources(tokens, with_blocks);
    std::string text;
    for (std::size_t e = 0; e < entries.entries.size(); ++e) {
        std::set<std::string> named;
        const std::size_t open = entries.bodies[e];
        for (std::size_t j = open + 1; j < tokens.size() && tokens[j].brace_depth > tokens[open].brace_depth; ++j)
            if (tokens[j].kind == token::identifier) named.insert(tokens[j].text);
        for (const auto& [r, members] : resources) {
            const bool used = named.count(r.name) ||
                              std::any_of(members.begin(), members.end(),
                                          [&](const std::string& m) { return named.count(m) != 0; });
            if (!used) continue;
            text += entries.entries[e].name + " " + std::to_string(r.desc.Type) + " " +
                    std::to_string(r.desc.BindPoint) + " " + std::to_string(r.desc.BindCount) + " " +
                    std::to_string(r.desc.Space) + " " + std::to_string(r.desc.Dimension) + " " + r.name + "\n";
        }
    }
    return {text.begin(), text.end()};
}

}  // namespace

std::uint32_t library_bindings_part_kind() { return make_dxc_fourcc('L', 'R', 'E', 'S'); }

std::vector<library_binding> read_library_bindings_part(const std::vector<std::uint8_t>& bytes) {
    std::vector<library_binding> out;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        library_binding b;
        int type = 0, dimension = 0;
        // Malformed lines (from a damaged file) are skipped.
        if (!(fields >> b.entry >> type >> b.desc.BindPoint >> b.desc.BindCount >> b.desc.Space >> dimension >>
              b.name))
            continue;
        b.desc.Type = static_cast<D3D_SHADER_INPUT_TYPE>(type);
        b.desc.Dimension = static_cast<D3D_SRV_DIMENSION>(dimension);
        out.push_back(std::move(b));
    }
    return out;
}

std::optional<std::vector<library_binding>> read_library_bindings(const void* data, std::size_t size) {
    const auto parts = read_shader_container(data, size);
    if (!parts) return std::nullopt;
    for (const shader_part& part : *parts)
        if (part.kind == library_bindings_part_kind()) return read_library_bindings_part(part.bytes);
    return std::nullopt;
}

bool is_library_profile(const std::string& profile) { return profile.rfind("lib_", 0) == 0; }

std::uint32_t library_exports_part_kind() { return make_dxc_fourcc('L', 'E', 'X', 'P'); }

std::uint32_t library_note_part_kind() { return make_dxc_fourcc('N', 'O', 'T', 'E'); }

hlsl_compilation_outcome compile_library_by_declarations(const hlsl_compilation& request) {
    hlsl_compilation_outcome outcome;
    std::string text;
    if (!preprocess(request, text, outcome.messages)) return outcome;
    if (request.warnings_are_errors && !outcome.messages.empty()) {
        outcome.messages += request.source_name + ": error: warnings treated as errors (-WX)\n";
        return outcome;
    }
    const scan_result scanned = scan(text);
    if (!scanned.error.empty()) {
        outcome.messages +=
            request.source_name + ":" + std::to_string(scanned.error_line) + ": error: " + scanned.error + "\n";
        return outcome;
    }
    const entry_scan found = find_entries(scanned.tokens);
    if (!found.error.empty()) {
        outcome.messages +=
            request.source_name + ":" + std::to_string(found.error_line) + ": error: " + found.error + "\n";
        return outcome;
    }
    // Nothing could use a library without entries; the platform's compiler
    // would accept it, but here it is far more likely a source given the
    // wrong profile.
    if (found.entries.empty()) {
        outcome.messages += request.source_name + ": error: no [shader(\"...\")] entry in this " + request.profile +
                            " library\n";
        return outcome;
    }
    std::string listed;
    for (const auto& e : found.entries) listed += (listed.empty() ? "" : ", ") + e.name + " (" + e.kind + ")";
    // Not in the messages: the engine treats any message of a successful
    // compilation as a warning and fails it. The note goes to the debugger
    // output and into the container instead.
    const std::string note = request.source_name + ": note: library not compiled for real: the compiler stand-in " +
                             "checks ray-tracing libraries by their entry declarations only; entries: " + listed + "\n";
    OutputDebugStringA(note.c_str());
    // An empty code part lets container reflection find the library; its
    // reflection comes from the bindings part.
    outcome.container = write_shader_container({{hlsl::DFCC_DXIL, {}},
                                                {library_exports_part_kind(), exports_part(found.entries)},
                                                {library_bindings_part_kind(), bindings_part(scanned.tokens, found)},
                                                {library_note_part_kind(), {note.begin(), note.end()}}});
    outcome.succeeded = true;
    return outcome;
}

bool is_declared_stage_profile(const std::string& profile) {
    return profile.rfind("ms_", 0) == 0 || profile.rfind("as_", 0) == 0;
}

hlsl_compilation_outcome compile_stage_by_declarations(const hlsl_compilation& request) {
    hlsl_compilation_outcome outcome;
    std::string text;
    if (!preprocess(request, text, outcome.messages)) return outcome;
    if (request.warnings_are_errors && !outcome.messages.empty()) {
        outcome.messages += request.source_name + ": error: warnings treated as errors (-WX)\n";
        return outcome;
    }
    const scan_result scanned = scan(text);
    auto fail = [&](int line, const std::string& why) {
        outcome.messages += request.source_name + ":" + std::to_string(line) + ": error: " + why + "\n";
        return outcome;
    };
    if (!scanned.error.empty()) return fail(scanned.error_line, scanned.error);
    const bool mesh = request.profile.rfind("ms_", 0) == 0;
    const std::string kind = mesh ? "mesh" : "amplification";
    const auto& tokens = scanned.tokens;
    // The entry: its name at file scope right before its parameter list,
    // then a body. The attributes are those since the previous declaration.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].brace_depth != 0 || tokens[i].kind != token::identifier ||
            tokens[i].text != request.entry_point || !is_punctuation(tokens, i + 1, '('))
            continue;
        std::size_t j = i + 1;
        for (int depth = 0; j < tokens.size(); ++j) {
            if (is_punctuation(tokens, j, '(')) ++depth;
            if (is_punctuation(tokens, j, ')') && --depth == 0) break;
        }
        while (j < tokens.size() && !is_punctuation(tokens, j, '{') && !is_punctuation(tokens, j, ';')) ++j;
        if (!is_punctuation(tokens, j, '{')) continue;  // a declaration; the definition may follow
        std::set<std::string> attributes;
        for (std::size_t k = i; k-- > 0;) {
            if (tokens[k].brace_depth == 0 && (is_punctuation(tokens, k, ';') || is_punctuation(tokens, k, '}')))
                break;
            if (tokens[k].kind == token::identifier) attributes.insert(tokens[k].text);
        }
        if (!attributes.count("numthreads"))
            return fail(tokens[i].line, kind + " entry '" + request.entry_point + "' has no [numthreads] attribute");
        if (mesh && !attributes.count("outputtopology"))
            return fail(tokens[i].line, "mesh entry '" + request.entry_point + "' has no [outputtopology] attribute");
        entry_scan found;
        found.entries.push_back({request.entry_point, kind});
        found.bodies.push_back(j);
        const std::string note = request.source_name + ": note: " + kind +
                                 " shader not compiled for real: the compiler stand-in checks mesh and amplification "
                                 "shaders by their declarations only; entry: " +
                                 request.entry_point + "\n";
        OutputDebugStringA(note.c_str());
        outcome.container = write_shader_container(
            {{hlsl::DFCC_DXIL, {}},
             {declarations_part_kind(),
              write_declarations_part(scan_shader_declarations(request.source, request.profile))},
             {library_bindings_part_kind(), bindings_part(tokens, found, true)},
             {library_note_part_kind(), {note.begin(), note.end()}}});
        outcome.succeeded = true;
        return outcome;
    }
    return fail(1, "entry point '" + request.entry_point + "' is not defined");
}

std::optional<std::vector<library_entry>> read_library_exports_part(const std::vector<std::uint8_t>& bytes) {
    std::vector<library_entry> entries;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos || space == 0 || space + 1 == line.size()) return std::nullopt;
        library_entry e{line.substr(space + 1), line.substr(0, space)};
        if (!entry_kinds().count(e.kind)) return std::nullopt;
        entries.push_back(std::move(e));
    }
    return entries;
}

std::optional<std::vector<library_entry>> read_library_exports(const void* data, std::size_t size) {
    const auto parts = read_shader_container(data, size);
    if (!parts) return std::nullopt;
    for (const shader_part& part : *parts)
        if (part.kind == library_exports_part_kind()) return read_library_exports_part(part.bytes);
    return std::nullopt;
}

std::optional<reflected_shader> reflect_declared_stage(const std::vector<shader_part>& parts) {
    const shader_part* bindings = nullptr;
    std::string profile;
    for (const shader_part& part : parts) {
        if (part.kind == library_exports_part_kind()) return std::nullopt;
        if (part.kind == library_bindings_part_kind()) bindings = &part;
        if (part.kind == declarations_part_kind()) profile = read_declarations_part(part.bytes).profile;
    }
    if (bindings == nullptr || !is_declared_stage_profile(profile)) return std::nullopt;
    reflected_shader out;
    for (const library_binding& b : read_library_bindings_part(bindings->bytes)) {
        out.bindings.push_back({b.desc, b.name});
        if (b.desc.Type == D3D_SIT_CBUFFER) {
            reflected_buffer buffer;
            buffer.name = b.name;
            out.buffers.push_back(std::move(buffer));
        }
    }
    // "ms_6_5": a mesh shader (type 13) of model 6.5; "as_*" amplification (14).
    const UINT type = profile.rfind("ms_", 0) == 0 ? 13u : 14u;
    const UINT major = profile.size() > 3 ? static_cast<UINT>(profile[3] - '0') : 0u;
    const UINT minor = profile.size() > 5 ? static_cast<UINT>(profile[5] - '0') : 0u;
    out.desc.Version = (type << 16) | (major << 4) | minor;
    out.desc.ConstantBuffers = static_cast<UINT>(out.buffers.size());
    out.desc.BoundResources = static_cast<UINT>(out.bindings.size());
    return out;
}

}  // namespace platform::dxc
