#include "engine/zel/graphics/rendering/scenestore_parameter_tree.hpp"

#include <memory>

#include "engine/zel/graphics/rendering/scenestore_parameter_source.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"

namespace zel::graphics::rendering {

void build_from_scenestore(parameter_node& node, const scenestore::parameter_collection& parameters,
                           symbol_table& names) {
    for (const auto& parameter : parameters) {
        if (!parameter) continue;
        auto child = std::make_shared<parameter_node>(make_scenestore_parameter_source(parameter->value_source));
        build_from_scenestore(*child, parameter->children, names);
        node.set_child(names.get(parameter->name.c_str()), std::move(child));
    }
}

}  // namespace zel::graphics::rendering
