#pragma once
// Small scene-store scenes for the builder tests: items with constant
// parameters, nested as a scene file would hold them.
#include <memory>
#include <string>
#include <utility>

#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/scene.hpp"

namespace zel::graphics::assets::testing {

template <class T>
std::shared_ptr<scenestore::parameter_node> constant_parameter(const std::string& name, T value) {
    auto node = scenestore::make_parameter_node();
    node->name = name;
    node->set_source(std::make_shared<scenestore::constant_value_source<T>>(std::move(value)));
    return node;
}

inline std::shared_ptr<scenestore::parameter_node> group_parameter(const std::string& name) {
    auto node = scenestore::make_parameter_node();
    node->name = name;
    return node;
}

inline void add(scenestore::parameter_collection& parameters, std::shared_ptr<scenestore::parameter_node> node) {
    parameters.insert(parameters.end(), std::move(node));
}

inline std::shared_ptr<scenestore::item> make_item(const std::string& name) {
    auto item = std::make_shared<scenestore::item>();
    item->name() = name;
    return item;
}

}  // namespace zel::graphics::assets::testing
