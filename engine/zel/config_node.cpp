#include "engine/zel/config_node.hpp"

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

}  // namespace zel
