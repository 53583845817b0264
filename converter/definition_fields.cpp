#include "converter/definition_fields.hpp"

namespace assetsmith {

namespace {

constexpr std::size_t longest_quoted = 80;

bool given(const YAML::Node& node) { return node.IsDefined() && !node.IsNull(); }

template <typename value>
bool decode(const YAML::Node& node, value& result) {
    return node.IsScalar() && YAML::convert<value>::decode(node, result);
}

}  // namespace

std::runtime_error definition_origin::error(const std::string& what) const {
    return std::runtime_error(what + " in " + kind + " of asset definition " + file);
}

std::string quoted_text(const std::string& text) {
    if (text.size() <= longest_quoted) return "\"" + text + "\"";
    return "\"" + text.substr(0, longest_quoted) + "...\" (" + std::to_string(text.size()) + " characters)";
}

std::string quoted_value(const YAML::Node& node) {
    // Only scalars are quoted: emitting a collection could take for ever,
    // since aliases can make it refer to itself or repeat exponentially.
    if (node.IsScalar()) return quoted_text(node.Scalar());
    return node.IsSequence() ? "(a sequence)" : node.IsMap() ? "(a map)" : "(no value)";
}

bool read_flag(const YAML::Node& document, const char* key, bool fallback, const definition_origin& origin) {
    const YAML::Node node = document[key];
    if (!given(node)) return fallback;
    bool result = false;
    if (!decode(node, result))
        throw origin.error(std::string(key) + " " + quoted_value(node) + " is not a boolean (true or false)");
    return result;
}

std::int32_t read_integer(const YAML::Node& document, const char* key, std::int32_t fallback,
                          const definition_origin& origin) {
    const YAML::Node node = document[key];
    if (!given(node)) return fallback;
    std::int32_t result = 0;
    if (!decode(node, result)) throw origin.error(std::string(key) + " " + quoted_value(node) + " is not an integer");
    return result;
}

std::vector<std::int32_t> read_integers(const YAML::Node& document, const char* key,
                                        const definition_origin& origin) {
    const YAML::Node node = document[key];
    std::vector<std::int32_t> values;
    if (!given(node)) return values;
    if (!node.IsSequence())
        throw origin.error(std::string(key) + " " + quoted_value(node) + " is not a sequence of integers");
    for (const YAML::Node& element : node) {
        std::int32_t value = 0;
        if (!decode(element, value))
            throw origin.error(std::string(key) + " element " + quoted_value(element) + " is not an integer");
        values.push_back(value);
    }
    return values;
}

}  // namespace assetsmith
