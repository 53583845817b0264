#include "prototype-sdk/src/vqe_prototype/settings_overrides.hpp"

#include <regex>

#include "prototype-sdk/src/vqe_prototype/logger.hpp"

namespace vqe_prototype {

argument parse_argument(const std::string& text) {
    static const std::regex form("--([[:alnum:]][-_.[:alnum:]]*)(=(.*))?|-([[:alnum:]]+)");
    std::smatch match;
    if (!std::regex_match(text, match, form)) return {};
    return {match[1].matched ? match[1].str() : std::string(), match[3].matched ? match[3].str() : std::string()};
}

nlohmann::json parse_overrides(std::vector<std::string>::const_iterator first,
                               std::vector<std::string>::const_iterator last) {
    nlohmann::json overrides = nlohmann::json::object();
    for (; first != last; ++first) {
        const argument parsed = parse_argument(*first);
        if (parsed.key.empty()) {
            // Storing true under an empty member name would only hide a typo.
            vq_std::log(vq_std::log_level::warning, "Ignored argument: " + *first);
            continue;
        }
        nlohmann::json value = true;
        if (!parsed.value.empty()) {
            value = nlohmann::json::parse(parsed.value, nullptr, false);
            if (value.is_discarded()) value = parsed.value;
        }
        std::string pointer = "/" + parsed.key;
        for (char& c : pointer)
            if (c == '.') c = '/';
        overrides[nlohmann::json::json_pointer(pointer)] = std::move(value);
    }
    return overrides;
}

}  // namespace vqe_prototype
