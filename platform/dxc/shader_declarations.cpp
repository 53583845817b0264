#include "platform/dxc/shader_declarations.hpp"

#include <algorithm>
#include <cctype>

#include "platform/dxc/dxc.hpp"

namespace platform::dxc {
namespace {

// Identifiers and single punctuation characters of a source, comments and
// string literals left out, which is all the declaration patterns need.
std::vector<std::string> tokenize(const std::string& text) {
    std::vector<std::string> tokens;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto is_identifier_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < n) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '"') {
            ++i;
            while (i < n && text[i] != '"' && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
            ++i;
        } else if (is_identifier_char(c)) {
            const std::size_t start = i;
            while (i < n && is_identifier_char(text[i])) ++i;
            tokens.push_back(text.substr(start, i - start));
        } else {
            tokens.emplace_back(1, c);
            ++i;
        }
    }
    return tokens;
}

bool is_identifier(const std::string& token) {
    return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void add_once(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The index just after a template argument list that starts at `at` ("<"),
// or `at` itself when there is none.
std::size_t skip_template(const std::vector<std::string>& tokens, std::size_t at) {
    if (at >= tokens.size() || tokens[at] != "<") return at;
    int depth = 0;
    for (std::size_t i = at; i < tokens.size(); ++i) {
        if (tokens[i] == "<") ++depth;
        if (tokens[i] == ">" && --depth == 0) return i + 1;
    }
    return tokens.size();
}

// The declared name after a type keyword at `at`, or empty.
std::string declared_name(const std::vector<std::string>& tokens, std::size_t at) {
    const std::size_t name = skip_template(tokens, at + 1);
    return name < tokens.size() && is_identifier(tokens[name]) ? tokens[name] : std::string{};
}

bool is_semantic_end(const std::string& token) {
    return token == ";" || token == "," || token == ")" || token == "{" || token == ":" || token == "=" ||
           token == "<";
}

}  // namespace

std::string shader_declarations::semantic_spelling(const std::string& reported) const {
    const std::string key = upper(reported);
    for (const std::string& spelling : semantics)
        if (upper(spelling) == key) return spelling;
    return reported;
}

bool shader_declarations::is_byte_address_buffer(const std::string& name) const {
    return contains(byte_address_buffers, name);
}
bool shader_declarations::is_append_buffer(const std::string& name) const { return contains(append_buffers, name); }
bool shader_declarations::is_consume_buffer(const std::string& name) const { return contains(consume_buffers, name); }
bool shader_declarations::is_comparison_sampler(const std::string& name) const {
    return contains(comparison_samplers, name);
}

shader_declarations scan_shader_declarations(const std::string& source, const std::string& profile) {
    shader_declarations out;
    out.profile = profile;
    const std::vector<std::string> tokens = tokenize(source);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token == "ByteAddressBuffer" || token == "RWByteAddressBuffer") {
            if (auto name = declared_name(tokens, i); !name.empty()) add_once(out.byte_address_buffers, name);
        } else if (token == "AppendStructuredBuffer") {
            if (auto name = declared_name(tokens, i); !name.empty()) add_once(out.append_buffers, name);
        } else if (token == "ConsumeStructuredBuffer") {
            if (auto name = declared_name(tokens, i); !name.empty()) add_once(out.consume_buffers, name);
        } else if (token == "SamplerComparisonState") {
            if (auto name = declared_name(tokens, i); !name.empty()) add_once(out.comparison_samplers, name);
        } else if (token == ":" && i > 0 && i + 2 < tokens.size()) {
            // "declarator : SEMANTIC" followed by what may end a declaration;
            // registers and packing offsets are annotations, not semantics.
            const std::string& before = tokens[i - 1];
            const std::string& semantic = tokens[i + 1];
            if ((is_identifier(before) || before == ")" || before == "]") && is_identifier(semantic) &&
                semantic != "register" && semantic != "packoffset" && is_semantic_end(tokens[i + 2]))
                add_once(out.semantics, semantic);
        }
    }
    return out;
}

std::uint32_t declarations_part_kind() { return make_dxc_fourcc('R', 'D', 'C', 'L'); }

std::vector<std::uint8_t> write_declarations_part(const shader_declarations& declarations) {
    std::string text = "profile " + declarations.profile + "\n";
    auto lines = [&](const char* key, const std::vector<std::string>& values) {
        for (const std::string& value : values) text += std::string(key) + " " + value + "\n";
    };
    lines("semantic", declarations.semantics);
    lines("byte_address", declarations.byte_address_buffers);
    lines("append", declarations.append_buffers);
    lines("consume", declarations.consume_buffers);
    lines("comparison_sampler", declarations.comparison_samplers);
    return {text.begin(), text.end()};
}

shader_declarations read_declarations_part(const std::vector<std::uint8_t>& bytes) {
    shader_declarations out;
    const std::string text(bytes.begin(), bytes.end());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos || blank + 1 >= line.size()) continue;
        const std::string key = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        if (key == "profile") out.profile = value;
        else if (key == "semantic") add_once(out.semantics, value);
        else if (key == "byte_address") add_once(out.byte_address_buffers, value);
        else if (key == "append") add_once(out.append_buffers, value);
        else if (key == "consume") add_once(out.consume_buffers, value);
        else if (key == "comparison_sampler") add_once(out.comparison_samplers, value);
    }
    return out;
}

}  // namespace platform::dxc
