#pragma once
// Ties a definition's inputs to its outputs for the incremental build.
#include <string>
#include <vector>

#include "converter/converter_settings.hpp"

namespace assetsmith {

struct dependency_set {
    std::vector<std::string> sources;  // relative to the source root; empty: a constant value
    std::vector<std::string> targets;  // relative to the target root

    // True when every target exists and the oldest of them is at least as new
    // as the newest source. A missing source is the filesystem error of
    // reading its time.
    bool up_to_date(const converter_settings& settings) const;
};

}  // namespace assetsmith
