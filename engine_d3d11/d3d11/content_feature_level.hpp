#pragma once
// The feature level a scene's content was authored for, declared by the
// scene's "zel_feature_level" item: 10 * major + minor (110 for 11_0, 90
// for level 9 content). The scene set-up switches to the level 9 paths for
// exactly 90.
#include <memory>

namespace zel::scenestore {
class item;
}

namespace zel::inline d3d11 {

// 110 without a "zel_feature_level" child of the root; with one, 90 or 110
// by its bool "is_level_9_3" when it has that parameter, else its integer
// "target_feature_level" unchanged (both read at time 0). An item with
// neither throws zel::scenestore::parameter_not_found_exception.
int content_feature_level(const zel::scenestore::item& root);

}  // namespace zel::d3d11
