#include "engine_d3d11/content/setting_readers.hpp"

#include <optional>

#include <boost/lexical_cast.hpp>

namespace content {
namespace {

// The text of the first selected node: an element's first text or CDATA
// child (empty when it has none); a selected attribute yields empty text.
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
    if (!text) return fallback;
    if (*text == "1" || *text == "+1") return true;
    if (*text == "0" || *text == "+0" || *text == "-0") return false;
    throw boost::bad_lexical_cast();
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

}  // namespace content
