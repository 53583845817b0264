#include "prototype-sdk/src/vqe_prototype/yaml_to_json.hpp"

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vqe_prototype {

namespace {

// True when a stream extraction reads the whole text into `value` (leading
// white space allowed, nothing left over).
template <class number>
bool read_completely(const std::string& text, number& value) {
    std::istringstream in(text);
    in >> value;
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

std::string quoted(const std::string& text) {
    // Invalid UTF-8 in a settings file is not worth failing the run for.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string scalar_to_json(const std::string& text) {
    if (text == "true" || text == "false") return text;
    std::int64_t whole = 0;
    if (read_completely(text, whole)) return std::to_string(whole);
    // Whole numbers above the signed range (a 64-bit adapter LUID) stay whole;
    // the unsigned extraction would accept a minus sign by wrapping around.
    std::uint64_t large = 0;
    if (text.find('-') == std::string::npos && read_completely(text, large)) return std::to_string(large);
    float real = 0;
    if (read_completely(text, real)) {
        std::ostringstream out;
        out << std::setprecision(7) << real;
        return out.str();
    }
    return quoted(text);
}

void emit(const YAML::Node& node, std::string& out) {
    switch (node.Type()) {
        case YAML::NodeType::Null:
        case YAML::NodeType::Undefined: out += "null"; return;
        case YAML::NodeType::Scalar: out += scalar_to_json(node.Scalar()); return;
        case YAML::NodeType::Sequence: {
            out += '[';
            bool first = true;
            for (const YAML::Node& element : node) {
                if (!first) out += ", ";
                first = false;
                emit(element, out);
            }
            out += ']';
            return;
        }
        case YAML::NodeType::Map: {
            out += '{';
            bool first = true;
            for (const auto& member : node) {
                if (!member.first.IsScalar() && !member.first.IsNull())
                    throw std::runtime_error("Failed to emit JSON from YAML node: \nmapping key is not a scalar");
                if (!first) out += ", ";
                first = false;
                // JSON keys are strings, whatever the key's text looks like.
                out += quoted(member.first.IsNull() ? std::string() : member.first.Scalar());
                out += ": ";
                emit(member.second, out);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string yaml_to_json(const std::string& text) {
    // Only the first document is read: reading on through every document
    // never ends for some malformed text.
    const YAML::Node root = YAML::Load(text);
    // A document without a root node (empty, or comments only) has no mark.
    if (root.IsNull() && root.Mark().is_null()) throw YAML::InvalidNode("");
    std::string out;
    emit(root, out);
    return out;
}

}  // namespace vqe_prototype
