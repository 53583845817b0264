#include "engine/zel/config_node_parser.hpp"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include <boost/format.hpp>

#include "engine/zel/config_node.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"

namespace zel::detail {

struct source_position {
    std::shared_ptr<const boost::filesystem::path> path;  // null when the text has no file
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

namespace {

enum token_id : int {
    block_comment = 0,
    line_comment = 1,
    include_directive = 2,
    define_directive = 3,
    ifdef_directive = 4,
    ifndef_directive = 5,
    else_directive = 6,
    endif_directive = 7,
    begindef_directive = 8,
    enddef_directive = 9,
    triple_quote = 10,
    quote = 11,
    escaped_hash_line = 12,
    identifier = 13,
    open_paren = 14,
    close_paren = 15,
    open_brace = 16,
    close_brace = 17,
    comma = 18,
    carriage_return = 19,
    line_feed = 20,
    blank = 21,
    other = 22,
};
constexpr int word_type = identifier;  // a word made of several tokens

struct config_node_token {
    int id = other;
    std::string text;
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The token rules in order of preference; the first that matches at `at`
// wins. Every non-empty remainder matches (the last rule takes any byte).
struct match_result {
    int id;
    std::size_t length;
};

// Finds the next occurrence of a terminator ("*/" or a line feed) in one
// text, remembering the last search: a search from a later position that
// the remembered result still answers costs nothing. Without it every
// unclosed "/*" (or "##", or directive on a last line without its line
// feed) would search to the end of the text again, quadratic in the text's
// length: 64 unclosed comments in a macro doubled twelve times kept a parse
// busy for minutes.
class terminator_search {
public:
    explicit terminator_search(std::string_view terminator) : terminator_(terminator) {}

    std::size_t find(std::string_view s, std::size_t from) {
        // The remembered result is the first occurrence at or after from_,
        // so it is also the first one at or after any position up to it.
        if (searched_ && from >= from_ && (found_ == std::string_view::npos || from <= found_)) return found_;
        searched_ = true;
        from_ = from;
        found_ = s.find(terminator_, from);
        return found_;
    }

private:
    std::string_view terminator_;
    bool searched_ = false;
    std::size_t from_ = 0;
    std::size_t found_ = std::string_view::npos;
};

// The searches of one text being lexed; a text gets a fresh one.
struct lexer_memory {
    terminator_search comment_end{"*/"};
    terminator_search line_end{"\n"};
};

match_result match_directive(std::string_view s, std::size_t at, lexer_memory& memory) {
    struct directive {
        std::string_view keyword;
        int id;
        bool needs_argument;
    };
    static constexpr directive directives[] = {
        {"include", include_directive, true}, {"define", define_directive, true},
        {"ifdef", ifdef_directive, true},     {"ifndef", ifndef_directive, true},
        {"else", else_directive, false},      {"endif", endif_directive, false},
        {"begindef", begindef_directive, true}, {"enddef", enddef_directive, false},
    };
    std::size_t k = at + 1;
    while (k < s.size() && is_space_or_tab(s[k])) ++k;
    for (const directive& d : directives) {
        if (s.compare(k, d.keyword.size(), d.keyword) != 0) continue;
        const std::size_t rest = k + d.keyword.size();
        const std::size_t end = memory.line_end.find(s, rest);
        if (end == std::string_view::npos) continue;
        if (d.needs_argument && end == rest) continue;
        return {d.id, end + 1 - at};
    }
    return {other, 0};
}

match_result match_token(std::string_view s, std::size_t at, lexer_memory& memory) {
    // The rules that start with a punctuation character are told apart by
    // that character first; among rules sharing it the order of preference
    // holds.
    const char c = s[at];
    const char next = at + 1 < s.size() ? s[at + 1] : '\0';
    if (c == '/' && next == '*') {
        const std::size_t end = memory.comment_end.find(s, at + 2);
        if (end != std::string_view::npos) return {block_comment, end + 2 - at};
    }
    if (c == '/' && next == '/') {
        const std::size_t end = memory.line_end.find(s, at + 2);
        return {line_comment, end == std::string_view::npos ? s.size() - at : end + 1 - at};
    }
    if (c == '#') {
        const match_result d = match_directive(s, at, memory);
        if (d.length > 0) return d;
    }
    if (c == '"') {
        const bool triple = next == '"' && at + 2 < s.size() && s[at + 2] == '"';
        return triple ? match_result{triple_quote, 3} : match_result{quote, 1};
    }
    if (c == '#' && next == '#') {
        const std::size_t end = memory.line_end.find(s, at + 2);
        if (end != std::string_view::npos) return {escaped_hash_line, end + 1 - at};
    }
    if (is_letter(c) || c == '_') {
        std::size_t end = at + 1;
        while (end < s.size() && (is_letter(s[end]) || is_digit(s[end]) || s[end] == '_')) ++end;
        return {identifier, end - at};
    }
    switch (c) {
        case '(': return {open_paren, 1};
        case ')': return {close_paren, 1};
        case '{': return {open_brace, 1};
        case '}': return {close_brace, 1};
        case ',': return {comma, 1};
        case '\r': return {carriage_return, 1};
        case '\n': return {line_feed, 1};
        default: break;
    }
    if (is_space_or_tab(c)) {
        std::size_t end = at + 1;
        while (end < s.size() && is_space_or_tab(s[end])) ++end;
        return {blank, end - at};
    }
    return {other, 1};
}

// The text a token stands for: an escaped hash line loses its first "#".
std::string_view token_text(std::string_view s, std::size_t at, const match_result& m) {
    return m.id == escaped_hash_line ? s.substr(at + 1, m.length - 1) : s.substr(at, m.length);
}

void advance(source_position& p, std::string_view text) {
    for (const char c : text) {
        if (c == '\n') {
            ++p.line;
            p.column = 1;
        } else if (c == '\t') {
            p.column = (p.column + 8) / 8 * 8;
        } else {
            ++p.column;
        }
    }
}

[[noreturn]] void fail(const source_position& p, const std::string& message) {
    if (p.path)
        throw exceptions::any_error(
            (boost::format("%1% line %2% column %3%:\n%4%") % p.path->string() % p.line % p.column % message).str());
    throw exceptions::any_error("config node error:\n" + message);
}

[[noreturn]] void internal_error(const char* what) {
    throw exceptions::any_error(std::string("config node internal parsing error: ") + what);
}

struct input_file {
    std::string text;
    std::size_t current = 0;
    source_position position;
    bool is_macro = false;
    std::string macro_name;  // of a macro expansion
    lexer_memory memory;
    // Of a file: the file the content file system resolved, and the state
    // the preprocessor was in when the file was entered. Entering the same
    // file again in the same state can only repeat what happened since.
    boost::filesystem::path resolved;
    std::uint64_t macro_generation = 0;
    std::size_t scope_count = 0;

    bool exhausted() const { return current >= text.size(); }
};

struct directive_scope {
    int id;
    int continue_id;
    int close_id;
    source_position position;
    std::string text;
    bool active;
};

// A small cursor for re-reading a directive's text.
struct directive_reader {
    std::string_view text;
    std::size_t at = 0;

    bool literal(std::string_view s) {
        if (text.compare(at, s.size(), s) != 0) return false;
        at += s.size();
        return true;
    }
    void white() {
        while (at < text.size() && is_white(text[at])) ++at;
    }
    bool some_white() {
        const std::size_t start = at;
        white();
        return at > start;
    }
    bool name(std::string& out) {
        if (at >= text.size() || !(is_letter(text[at]) || text[at] == '_')) return false;
        const std::size_t start = at++;
        while (at < text.size() && (is_letter(text[at]) || is_digit(text[at]) || text[at] == '_')) ++at;
        out.assign(text.substr(start, at - start));
        return true;
    }
    bool opening(std::string_view keyword) { return literal("#") && (white(), true) && literal(keyword); }
};

class config_node_processor {
public:
    config_node_processor(const std::string& text, const boost::filesystem::path& file,
                          const std::map<std::string, std::string>& macros)
        : macros_(macros) {
        source_position start;
        if (!file.empty()) start.path = std::make_shared<const boost::filesystem::path>(file);
        start.line = 1;
        start.column = 1;
        push_input(text, start, false, {});
        if (!inputs_.empty() && start.path) inputs_.back()->resolved = resolve_content_path(file);
    }

    const source_position& token_start() const { return token_start_; }
    std::map<std::string, std::string>& macros() { return macros_; }

    // The next preprocessed token; false at the end of the text.
    bool next(config_node_token& token) {
        if (has_pending_) {
            has_pending_ = false;
            token = std::move(pending_);
            return true;
        }
        for (;;) {
            if (!read_raw(token)) return false;
            switch (token.id) {
                case include_directive: include(token.text); break;
                case define_directive: define(token.text); break;
                case ifdef_directive:
                case ifndef_directive: conditional(token); break;
                case else_directive:
                    if (scopes_.empty()) fail(current_, "lone #else directive");
                    scopes_.back().active = false;
                    skip();
                    break;
                case endif_directive:
                    if (scopes_.empty()) fail(current_, "lone #endif directive");
                    scopes_.pop_back();
                    break;
                case begindef_directive: begindef(token.text); break;
                case enddef_directive: fail(current_, "lone #enddef directive");
                case identifier: {
                    const auto macro = macros_.find(token.text);
                    if (macro == macros_.end() || macro->second == token.text) return true;
                    push_macro(token.text, macro->second);
                    break;
                }
                default: return true;
            }
        }
    }

    void hold(config_node_token token) {
        if (has_pending_) internal_error("only one pending token is supported");
        pending_ = std::move(token);
        has_pending_ = true;
    }

private:
    bool read_raw(config_node_token& token) {
        if (!inputs_.empty() && !inputs_.back()->is_macro) token_start_ = inputs_.back()->position;
        while (!inputs_.empty() && inputs_.back()->exhausted()) inputs_.pop_back();
        if (inputs_.empty()) return false;
        input_file& in = *inputs_.back();
        const match_result m = match_token(in.text, in.current, in.memory);
        if (m.length == 0) internal_error("empty parse");
        token.id = m.id;
        token.text.assign(token_text(in.text, in.current, m));
        if (!in.is_macro) {
            advance(in.position, std::string_view(in.text).substr(in.current, m.length));
            current_ = in.position;
        }
        in.current += m.length;
        return true;
    }

    void push_input(const std::string& text, const source_position& at, bool is_macro, const std::string& name) {
        auto in = std::make_unique<input_file>();
        in->text.reserve(text.size());
        std::copy_if(text.begin(), text.end(), std::back_inserter(in->text), [](char c) { return c != '\r'; });
        if (in->text.empty()) return;
        in->position = at;
        in->is_macro = is_macro;
        in->macro_name = name;
        inputs_.push_back(std::move(in));
    }

    void charge(std::uint64_t bytes) {
        expanded_bytes_ += bytes;
        if (expanded_bytes_ > config_parse_limits::max_expanded_bytes)
            fail(current_, "macro expansions exceed " + std::to_string(config_parse_limits::max_expanded_bytes) +
                               " bytes");
    }

    // Guarded includes may repeat a file many times (a file that includes
    // the next one twice, 64 levels deep, would be read 2^64 times): the
    // text read from included files is bounded like the expansions.
    void charge_included(std::uint64_t bytes) {
        included_bytes_ += bytes;
        if (included_bytes_ > config_parse_limits::max_included_bytes)
            fail(current_, "included files exceed " + std::to_string(config_parse_limits::max_included_bytes) +
                               " bytes");
    }

    void set_macro(const std::string& name, std::string value) {
        auto [entry, added] = macros_.try_emplace(name, std::move(value));
        if (!added) {
            if (entry->second == value) return;
            entry->second = std::move(value);
        }
        ++macro_generation_;
    }

    // A macro whose expansion leads back to itself would expand forever.
    void push_macro(const std::string& name, const std::string& replacement) {
        unsigned depth = 0;
        for (const auto& in : inputs_) {
            if (!in->is_macro) continue;
            if (in->macro_name == name) fail(current_, "cyclic expansion of macro \"" + name + "\"");
            ++depth;
        }
        if (depth >= config_parse_limits::max_macro_depth) fail(current_, "macro expansion nested too deeply");
        charge(replacement.size());
        push_input(replacement, token_start_, true, name);
    }

    std::string expand(const std::string& text) {
        std::vector<std::string> active;
        return expand(text, active);
    }

    std::string expand(const std::string& text, std::vector<std::string>& active) {
        if (active.size() >= config_parse_limits::max_macro_depth) fail(current_, "macro expansion nested too deeply");
        std::string out;
        lexer_memory memory;
        for (std::size_t at = 0; at < text.size();) {
            const match_result m = match_token(text, at, memory);
            const std::string_view token = token_text(text, at, m);
            at += m.length;
            if (m.id == identifier) {
                const auto macro = macros_.find(std::string(token));
                if (macro != macros_.end() && macro->second != token) {
                    if (std::find(active.begin(), active.end(), token) != active.end())
                        fail(current_, "cyclic expansion of macro \"" + macro->first + "\"");
                    active.push_back(macro->first);
                    const std::string expansion = expand(macro->second, active);
                    active.pop_back();
                    charge(expansion.size());
                    out += expansion;
                    continue;
                }
            }
            out += token;
        }
        return out;
    }

    void include(const std::string& directive) {
        directive_reader r{directive};
        if (!(r.opening("include") && r.some_white() && r.literal("\"")))
            fail(current_, "malformed #include directive: " + directive);
        const std::size_t end = std::min(directive.find('"', r.at), directive.size());
        if (end == r.at) fail(current_, "malformed #include directive: " + directive);
        const std::string name = expand(directive.substr(r.at, end - r.at));

        const source_position& including = inputs_.empty() ? token_start_ : inputs_.back()->position;
        if (!including.path) fail(current_, "cannot open include file without path information");
        const boost::filesystem::path included = including.path->parent_path() / boost::filesystem::path(name);
        const std::string quoted = "\"" + included.string() + "\"";

        // A file may include itself behind a guard (#ifndef ONCE, #define
        // ONCE, ...): only an include that finds the file in the state it
        // was entered in, with the same macros and open conditionals, is a
        // cycle. Other repetitions end at the depth limit.
        const boost::filesystem::path resolved = resolve_content_path(included);
        unsigned depth = 0;
        for (const auto& in : inputs_) {
            if (in->is_macro || !in->position.path) continue;
            if (in->resolved == resolved && in->macro_generation == macro_generation_ &&
                in->scope_count == scopes_.size())
                fail(current_, "cyclic #include of file " + quoted);
            ++depth;
        }
        if (depth >= config_parse_limits::max_include_depth) fail(current_, "#include nested too deeply at file " + quoted);

        std::unique_ptr<file_input_stream> stream;
        try {
            stream = std::make_unique<file_input_stream>(included);
        } catch (const exceptions::contextual_exception& e) {
            fail(current_, "cannot open include file " + quoted + ":" + e.message());
        }
        charge_included(stream->size());
        std::string text(stream->size(), '\0');
        if (stream->read(text.data(), text.size()) < text.size())
            fail(current_, "cannot read all of include file " + quoted);
        source_position start;
        start.path = std::make_shared<const boost::filesystem::path>(included);
        start.line = 1;
        start.column = 1;
        const std::size_t before = inputs_.size();
        push_input(text, start, false, {});
        if (inputs_.size() == before) return;  // an empty file
        input_file& entered = *inputs_.back();
        entered.resolved = resolved;
        entered.macro_generation = macro_generation_;
        entered.scope_count = scopes_.size();
    }

    void define(const std::string& directive) {
        directive_reader r{directive};
        std::string name;
        if (!(r.opening("define") && r.some_white() && r.name(name) && r.some_white()))
            fail(current_, "malformed #define directive: " + directive);
        const std::size_t end = std::min(directive.find('\n', r.at), directive.size());
        std::string value = directive.substr(r.at, end - r.at);
        if (!value.empty()) value = expand(value);
        set_macro(name, std::move(value));
    }

    void conditional(const config_node_token& token) {
        directive_reader r{token.text};
        std::string name;
        bool ok = r.opening("if");
        if (ok) {
            const std::size_t start = r.at;
            while (r.at < r.text.size() && !is_white(r.text[r.at])) ++r.at;
            ok = r.at > start && r.some_white() && r.name(name);
        }
        if (!ok) fail(current_, "malformed conditional directive: " + token.text);
        const bool defined = macros_.count(name) > 0;
        const bool active = token.id == ifdef_directive ? defined : !defined;
        scopes_.push_back({token.id, else_directive, endif_directive, token_start_, token.text, active});
        if (!active) skip();
    }

    // Passes over an inactive section without executing directives or
    // expanding macros; nested conditionals are skipped whole. Iterative, so
    // deep nesting cannot exhaust the stack.
    void skip() {
        if (scopes_.empty()) internal_error("no scope");
        std::size_t nested = 0;
        config_node_token token;
        for (;;) {
            if (!read_raw(token))
                fail(scopes_.back().position,
                     "stream ended in the middle of conditional directive \"" + scopes_.back().text + "\"");
            directive_scope& scope = scopes_.back();
            if (token.id == scope.continue_id) {
                scope.active = true;
                // Outside a skip every open scope is active, so the scope
                // being skipped was the only inactive one: once it is active
                // again every scope is (no walk over the scopes, which a file
                // can open by the million).
                if (nested == 0) return;
            } else if (token.id == scope.close_id) {
                scopes_.pop_back();
                if (nested == 0) return;
                --nested;
            } else if (token.id == ifdef_directive || token.id == ifndef_directive) {
                scopes_.push_back({token.id, else_directive, endif_directive, token_start_, token.text, false});
                ++nested;
            }
        }
    }

    void begindef(const std::string& directive) {
        directive_reader r{directive};
        std::string name;
        if (!(r.opening("begindef") && r.some_white() && r.name(name)))
            fail(current_, "malformed #begindef directive: " + directive);
        std::string body;
        config_node_token token;
        for (;;) {
            if (!read_raw(token)) fail(current_, "stream ended in the middle of macro " + name + " definition");
            if (token.id == enddef_directive) break;
            body += expand(token.text);
        }
        set_macro(name, std::move(body));
    }

    std::vector<std::unique_ptr<input_file>> inputs_;
    source_position token_start_;
    source_position current_;
    bool has_pending_ = false;
    config_node_token pending_;
    std::vector<directive_scope> scopes_;
    std::map<std::string, std::string> macros_;
    // Counts the changes of the macro table.
    std::uint64_t macro_generation_ = 0;
    std::uint64_t expanded_bytes_ = 0;
    std::uint64_t included_bytes_ = 0;
};

struct word {
    int type = other;
    std::string text;
    source_position position;
};

class config_node_parser {
public:
    explicit config_node_parser(config_node_processor& processor) : processor_(processor) {}

    void parse_block(config_node& node, bool nested, unsigned depth) {
        source_position position;  // empty until this block reads a word
        for (;;) {
            word key;
            if (!read_word(key)) {
                if (!nested) return;
                fail(position, node.name.empty() ? std::string("missing end of block }")
                                                 : "missing end of block } in \"" + node.name + "\"");
            }
            position = key.position;
            if (key.type == open_brace) fail(key.position, "start of block { where key was expected");
            if (key.type == close_brace) {
                if (nested) return;
                fail(key.position, "unexpected end of block }");
            }
            word value;
            if (!read_word(value)) fail(key.position, "unexpected end of file after key \"" + key.text + "\"");
            position = value.position;
            text_file_position where{key.position.path ? *key.position.path : boost::filesystem::path(),
                                     key.position.line};
            if (value.type == open_brace) {
                if (depth + 1 > config_parse_limits::max_block_depth)
                    fail(key.position, "blocks nested more than " +
                                           std::to_string(config_parse_limits::max_block_depth) + " levels deep");
                node.add_child(config_node(key.text, {}, std::move(where)));
                parse_block(node.children.back(), true, depth + 1);
            } else {
                node.add_child(config_node(key.text, value.text, std::move(where)));
            }
        }
    }

private:
    static bool separates(int id) { return id == line_feed || id == blank || id == line_comment; }

    bool read_word(word& w) {
        config_node_token token;
        do {
            if (!processor_.next(token)) return false;
        } while (separates(token.id));
        w.position = processor_.token_start();
        if (token.id == quote || token.id == triple_quote) {
            const int opening = token.id;
            w.type = word_type;
            bool first = true;
            for (;;) {
                if (!processor_.next(token)) fail(w.position, "unmatched quotes");
                const bool drop = first && opening == triple_quote && token.id == line_feed;
                first = false;
                if (drop) continue;
                if (token.id == opening) return true;
                w.text += token.text;
            }
        }
        w.type = token.id;
        w.text = std::move(token.text);
        while (processor_.next(token)) {
            if (separates(token.id)) break;
            if (token.id == open_brace || token.id == close_brace) {
                processor_.hold(std::move(token));
                break;
            }
            w.text += token.text;
            w.type = word_type;
        }
        return true;
    }

    config_node_processor& processor_;
};

}  // namespace

void parse_config_text(config_node& root, const std::string& text, const boost::filesystem::path& file,
                       std::map<std::string, std::string>& macros) {
    config_node_processor processor(text, file, macros);
    config_node_parser parser(processor);
    parser.parse_block(root, false, 0);
    macros = std::move(processor.macros());
}

}  // namespace zel::detail
