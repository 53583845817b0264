#pragma once
// The config-node reader: lexer, preprocessor (includes, macros,
// conditionals) and block parser.
#include <cstdint>
#include <map>
#include <string>

#include <boost/filesystem/path.hpp>

namespace zel {
class config_node;
}

namespace zel::detail {

// Limits that keep hostile or broken files from exhausting the stack, the
// memory or the time of a parse; each ends the parse with an error naming
// the place. Within them, parsing time grows linearly with the text read.
struct config_parse_limits {
    static constexpr unsigned max_block_depth = 256;
    static constexpr unsigned max_include_depth = 64;
    static constexpr unsigned max_macro_depth = 64;
    // Far above what hand-written content expands to, and low enough that
    // the worst text within it parses in a fraction of a second.
    static constexpr std::uint64_t max_expanded_bytes = 256ull << 10;
    static constexpr std::uint64_t max_included_bytes = 64ull << 20;
};

// Appends the entries of a non-empty text to root's children.
void parse_config_text(config_node& root, const std::string& text, const boost::filesystem::path& file,
                       std::map<std::string, std::string>& macros);

}  // namespace zel::detail
