#pragma once
// Builds target names from what a source pattern captured.
#include <string>

#include "converter/source_pattern.hpp"

namespace assetsmith {

// `text` with every "<N>" replaced by capture group N of `match` (empty when
// the group took no part), for N from 1 up to the match's group count in
// increasing order, each replacement working on the text the previous one
// left. Placeholders beyond the match's groups stay; an empty match replaces
// nothing.
std::string substitute_groups(std::string text, const pattern_match& match);

}  // namespace assetsmith
