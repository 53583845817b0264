#include "prototype-sdk/src/vqe_prototype/settings_overrides.hpp"

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "prototype-sdk/src/vqe_prototype/logger.hpp"

namespace vqe_prototype {

namespace {

// An all-digit key segment makes an array long enough to hold that index,
// filled with nulls. Settings arrays are short; a huge index from the command
// line must not make the program allocate gigabytes.
constexpr std::size_t largest_override_index = 65535;

void check_indices(const std::string& key, const std::string& argument) {
    std::size_t start = 0;
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find('.', start), key.size());
        const std::string segment = key.substr(start, end - start);
        const bool digits = !segment.empty() && segment.find_first_not_of("0123456789") == std::string::npos;
        if (digits && (segment.size() > 5 || std::stoul(segment) > largest_override_index))
            throw std::runtime_error("Array index above " + std::to_string(largest_override_index) +
                                     " in argument: " + argument);
        start = end + 1;
    }
}

}  // namespace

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
        check_indices(parsed.key, *first);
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
