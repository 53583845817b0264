#include "engine_d3d11/content/setting_readers.hpp"

#include <optional>
#include <sstream>

#include <boost/lexical_cast.hpp>

namespace content {
namespace {

// The text of the first selected node: an element's first text or CDATA
// child (empty when it has none); a selected attribute yields empty text.
// "1" and "+1" are true; "0", "+0" and "-0" false; every other text fails.
bool bool_of(const std::string& text) {
    if (text == "1" || text == "+1") return true;
    if (text == "0" || text == "+0" || text == "-0") return false;
    throw boost::bad_lexical_cast();
}

std::optional<std::string> selected_text(const pugi::xml_node& document, const std::string& xpath) {
    const pugi::xpath_node selected = document.select_node(xpath.c_str());
    if (!selected) return std::nullopt;
    if (!selected.node()) return std::string();
    return std::string(selected.node().text().get());
}

}  // namespace

std::string setting_path(const std::string& key) { return "//setting[name=\"" + key + "\"]/value"; }

bool setting_bool(const pugi::xml_node& document, const std::string& xpath, bool fallback) {
    const auto text = selected_text(document, xpath);
    return text ? bool_of(*text) : fallback;
}

std::int32_t setting_int(const pugi::xml_node& document, const std::string& xpath, std::int32_t fallback) {
    const auto text = selected_text(document, xpath);
    return text ? boost::lexical_cast<std::int32_t>(*text) : fallback;
}

std::int64_t setting_int64(const pugi::xml_node& document, const std::string& xpath, std::int64_t fallback) {
    const auto text = selected_text(document, xpath);
    return text ? boost::lexical_cast<std::int64_t>(*text) : fallback;
}

std::string setting_text(const pugi::xml_node& document, const std::string& xpath, const std::string& fallback) {
    const auto text = selected_text(document, xpath);
    return text ? *text : fallback;
}

std::uint64_t setting_uint(const pugi::xml_node& document, const std::string& xpath, std::uint64_t fallback) {
    const auto text = selected_text(document, xpath);
    return text ? boost::lexical_cast<std::uint64_t>(*text) : fallback;
}

float setting_float(const pugi::xml_node& document, const std::string& xpath, float fallback) {
    const auto text = selected_text(document, xpath);
    return text ? boost::lexical_cast<float>(*text) : fallback;
}

std::string setting_text_or_empty(const pugi::xml_node& node, const std::string& xpath) {
    return setting_text(node, xpath, std::string());
}

std::int32_t setting_required_int(const pugi::xml_node& node, const std::string& xpath) {
    return boost::lexical_cast<std::int32_t>(setting_text_or_empty(node, xpath));
}

float node_float(const pugi::xml_node& node, const std::string& xpath) {
    return boost::lexical_cast<float>(setting_text_or_empty(node, xpath));
}

bool node_bool(const pugi::xml_node& node, const std::string& xpath) {
    return bool_of(setting_text_or_empty(node, xpath));
}

std::uint64_t node_uint(const pugi::xml_node& node, const std::string& xpath) {
    return boost::lexical_cast<std::uint64_t>(setting_text_or_empty(node, xpath));
}

std::uint32_t node_hex_color(const std::string& text) {
    std::istringstream in(text);
    std::uint32_t value = 0;
    in >> std::hex >> value;
    return in.fail() ? 0 : value;
}

}  // namespace content
