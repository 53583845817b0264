#pragma once
// The tree read from config-node text files (timelines, scene sequences,
// texture descriptions): entries of a key and either a value or a block of
// further entries, each remembering the file and line it came from.
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include <boost/filesystem/path.hpp>

#include "engine/zel/exceptions/context.hpp"

namespace zel {

class config_node {
public:
    config_node() = default;
    // Reads the file through the content file system and parses it with a
    // macro table of its own.
    explicit config_node(const boost::filesystem::path& file);
    config_node(std::string name, std::string value, text_file_position position);

    // Parses the text into this node's children; the macro table starts as
    // a copy of macros and replaces it when the parse succeeds. An empty
    // text resets the node to a default node.
    void parse(const std::string& text, const boost::filesystem::path& file,
               std::map<std::string, std::string>& macros);

    // The first child named key; throws any_error
    // Key "<key>" not found in this block, with this node's position.
    const config_node& get_child(const std::string& key) const;

    // The first child named key, or null.
    const config_node* find_child(const std::string& key) const;

    // The value read as its type. A malformed value throws any_error
    // ("Invalid boolean value "<text>"" and its kin) carrying this node's
    // position, so the message points at the line to mend.
    // Exactly "true" or "false"; other spellings are refused.
    bool as_bool() const;
    // Leading white space skipped; reading stops at the first character
    // that cannot continue the number.
    std::uint32_t as_unsigned() const;
    std::int32_t as_int() const;
    const std::string& as_string() const { return value; }
    // The UTF-8 text as wide characters.
    std::wstring as_wide_path() const;

    const text_file_position& position() const { return position_; }
    void add_child(config_node&& child) { children.push_back(std::move(child)); }

    std::string name;
    std::string value;
    std::list<config_node> children;

private:
    text_file_position position_;
};

}  // namespace zel
