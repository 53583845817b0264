#include "platform/dxc/library_fallback.hpp"

#include <cctype>
#include <mutex>
#include <set>
#include <sstream>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include "platform/dxc/dxc.hpp"
#include "platform/dxc/shader_container.hpp"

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

}  // namespace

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
    outcome.container = write_shader_container({{library_exports_part_kind(), exports_part(found.entries)},
                                                {library_note_part_kind(), {note.begin(), note.end()}}});
    outcome.succeeded = true;
    return outcome;
}

std::optional<std::vector<library_entry>> read_library_exports(const void* data, std::size_t size) {
    const auto parts = read_shader_container(data, size);
    if (!parts) return std::nullopt;
    for (const shader_part& part : *parts) {
        if (part.kind != library_exports_part_kind()) continue;
        std::vector<library_entry> entries;
        std::istringstream lines(std::string(part.bytes.begin(), part.bytes.end()));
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
    return std::nullopt;
}

}  // namespace platform::dxc
