#include "converter/substitute_groups.hpp"

namespace assetsmith {

std::string substitute_groups(std::string text, const pattern_match& match) {
    for (std::size_t group = 1; group < match.size(); ++group) {
        // Built piece by piece: GCC 12 reports a false overlap (-Wrestrict)
        // for "<" + text + ">" in optimised builds.
        std::string placeholder = "<";
        placeholder += std::to_string(group);
        placeholder += '>';
        const std::string captured = match.groups[group].value_or(std::string());
        // Searching on after the inserted text keeps a capture that itself
        // reads "<N>" from being replaced again.
        for (auto at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + captured.size())) {
            text.replace(at, placeholder.size(), captured);
        }
    }
    return text;
}

}  // namespace assetsmith
