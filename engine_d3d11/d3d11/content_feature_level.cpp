#include "engine_d3d11/d3d11/content_feature_level.hpp"

#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/item.hpp"

namespace zel::inline d3d11 {

int content_feature_level(const zel::scenestore::item& root) {
    const zel::scenestore::item* declaration = nullptr;
    for (const auto& child : root.children) {
        if (child && child->name() == "zel_feature_level") {
            declaration = child.get();
            break;
        }
    }
    if (!declaration) return 110;
    const auto& parameters = declaration->parameters;
    if (parameters.find("is_level_9_3") != parameters.end()) {
        zel::scenestore::constant_value<bool> level_9_3;
        level_9_3.set_source(parameters.value_source("is_level_9_3"));
        return level_9_3.value() ? 90 : 110;
    }
    return zel::scenestore::int_parameter_value(parameters, "target_feature_level");
}

}  // namespace zel::d3d11
