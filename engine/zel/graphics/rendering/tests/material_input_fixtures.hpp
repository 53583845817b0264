#pragma once
// What the material input tests share: parameter nodes of constant values,
// scene-store items naming texture files, and a loading context that
// records the asset paths it is asked for.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering::testing {

// A parameter node whose children hold constant values.
class value_node {
public:
    explicit value_node(symbol_table& symbols) : symbols_(&symbols), node_(make_parameter_node()) {}

    template <class T>
    value_node& set(const char* name, T value) {
        node_->set_child(symbols_->get(name),
                         std::make_shared<parameter_node>(std::make_shared<basic_parameter_source<T>>(std::move(value))));
        return *this;
    }
    value_node& remove(const char* name) {
        // A child without a source reads as missing to nobody; rebuild
        // without the name instead.
        auto rebuilt = make_parameter_node();
        const symbol gone = symbols_->get(name);
        for (const auto& [child_name, child] : node_->children())
            if (child_name != gone) rebuilt->set_child(child_name, child);
        node_ = rebuilt;
        return *this;
    }
    template <class T>
    std::shared_ptr<basic_parameter_source<T>> source(const char* name) const {
        auto child = node_->find(symbols_->get(name));
        return child ? std::dynamic_pointer_cast<basic_parameter_source<T>>(child->source()) : nullptr;
    }

    parameter_node& operator*() const { return *node_; }
    const std::shared_ptr<parameter_node>& shared() const { return node_; }

private:
    symbol_table* symbols_;
    std::shared_ptr<parameter_node> node_;
};

// Scene-store text parameters naming texture files.
inline scenestore::parameter_collection texture_names(const std::vector<std::pair<std::string, std::string>>& names) {
    scenestore::parameter_collection c;
    for (const auto& [name, file] : names) c.insert(c.end(), std::make_shared<scenestore::parameter_node>(name, file));
    return c;
}

// Hands out no textures (a material input shows a missing texture as a null
// view) and records what it was asked for.
struct recording_loader {
    texture_asset_loader function() {
        return [this](const std::filesystem::path& path) {
            requested.push_back(path.generic_string());
            return std::shared_ptr<texture>();
        };
    }
    std::vector<std::string> requested;
};

}  // namespace zel::graphics::rendering::testing
