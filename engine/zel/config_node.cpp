#include "engine/zel/config_node.hpp"

#include <sstream>

#include <boost/locale/encoding_utf.hpp>

#include "engine/zel/config_node_parser.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/stream_contents.hpp"

namespace zel {

config_node::config_node(const boost::filesystem::path& file) : position_{file, 1} {
    file_input_stream stream(file);
    const stream_contents contents = read_stream_contents(stream);
    std::map<std::string, std::string> macros;
    parse(std::string(reinterpret_cast<const char*>(contents.data.get()), contents.size), file, macros);
}

config_node::config_node(std::string name, std::string value, text_file_position position)
    : name(std::move(name)), value(std::move(value)), position_(std::move(position)) {}

void config_node::parse(const std::string& text, const boost::filesystem::path& file,
                        std::map<std::string, std::string>& macros) {
    if (text.empty()) {
        *this = config_node();
        return;
    }
    detail::parse_config_text(*this, text, file, macros);
}

const config_node& config_node::get_child(const std::string& key) const {
    for (const config_node& child : children)
        if (child.name == key) return child;
    exceptions::any_error error("Key \"" + key + "\" not found in this block");
    error.add_context(std::make_shared<exceptions::text_file_position_context>(position_));
    throw error;
}

const config_node* config_node::find_child(const std::string& key) const {
    for (const config_node& child : children)
        if (child.name == key) return &child;
    return nullptr;
}

namespace {

[[noreturn]] void throw_invalid_value(const char* kind, const config_node& node) {
    exceptions::any_error error(std::string("Invalid ") + kind + " value \"" + node.value + "\"");
    error.add_context(std::make_shared<exceptions::text_file_position_context>(node.position()));
    throw error;
}

template <class T>
T extract(const config_node& node, const char* kind) {
    std::istringstream in(node.value);
    T number{};
    if (!(in >> number)) throw_invalid_value(kind, node);
    return number;
}

}  // namespace

bool config_node::as_bool() const {
    if (value == "true") return true;
    if (value == "false") return false;
    throw_invalid_value("boolean", *this);
}

std::uint32_t config_node::as_unsigned() const {
    // Stream extraction would take "-1" as the largest unsigned number; a
    // minus sign is refused like any other malformed value.
    const auto first = value.find_first_not_of(" \t\r\n\v\f");
    if (first != std::string::npos && value[first] == '-')
        throw_invalid_value("unsigned integer", *this);
    return extract<std::uint32_t>(*this, "unsigned integer");
}

std::int32_t config_node::as_int() const { return extract<std::int32_t>(*this, "integer"); }

std::wstring config_node::as_wide_path() const { return boost::locale::conv::utf_to_utf<wchar_t>(value); }

}  // namespace zel
