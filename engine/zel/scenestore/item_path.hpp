#pragma once
// Dotted item paths ("root.arm.hand"), split at their first dot.
#include <string>

namespace zel::scenestore {

// The text before the first '.', or the whole text when it has none.
std::string path_head(const std::string& path);
// The text after the first '.', or the empty text when it has none.
std::string path_tail(const std::string& path);

}  // namespace zel::scenestore
