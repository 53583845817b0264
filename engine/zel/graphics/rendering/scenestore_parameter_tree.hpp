#pragma once
// The renderer's parameter tree of a scene item, built from the item's
// scene-store parameters: one node per scene-store parameter, named by its
// interned name, its source made by make_scenestore_parameter_source.
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

// Adds a child to `node` for every parameter of the collection, in
// collection order, each with its own sub-parameters below it. A child
// already registered under a name is replaced, so of two parameters of one
// name the later wins. A value source of an unknown kind throws
// graphics_error and leaves the tree as far as it got.
void build_from_scenestore(parameter_node& node, const scenestore::parameter_collection& parameters,
                           symbol_table& names);

}  // namespace zel::graphics::rendering
