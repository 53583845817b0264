#pragma once
// What camera tests build on: a stand-in device, the symbol table, the
// rendering options and an asset loader over the project's own content (the
// default black cube map lives there) registered in the globals; a scene
// root with a camera item below it; and parameter trees written in place.
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering::testing {

inline std::string project_content_root() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    return std::string(root ? root : PROJECT_SOURCE_DIR) + "/content";
}

template <class T>
std::shared_ptr<parameter_node> value_node(T value) {
    return std::make_shared<parameter_node>(std::make_shared<basic_parameter_source<T>>(std::move(value)));
}

// A node holding one child per (name, node) pair.
class tree_writer {
public:
    explicit tree_writer(symbol_table& symbols) : symbols_(&symbols) {}

    using entry = std::pair<const char*, std::shared_ptr<parameter_node>>;
    std::shared_ptr<parameter_node> group(std::initializer_list<entry> children) const {
        auto node = std::make_shared<parameter_node>();
        for (const auto& [name, child] : children) node->set_child(symbols_->get(name), child);
        return node;
    }
    std::shared_ptr<parameter_node> child(const std::shared_ptr<parameter_node>& node, const char* name) const {
        return node->find(symbols_->get(name));
    }

private:
    symbol_table* symbols_;
};

class camera_scene {
public:
    explicit camera_scene(const std::string& content_root = project_content_root())
        : loader(symbols, content_root) {
        services.add(&symbols);
        services.add(&loader);
        services.add<graphics::device>(gpu.device.get());
        services.add(&options);
        root->set_path("root");
        camera_node->set_path("root.camera");
    }

    // Gives the node an item with these parameters, placed by `placement`
    // (the identity when none). Replaced items stay alive with the fixture:
    // cameras keep observing the frame of the item they were made for.
    std::shared_ptr<item> give_item(item_node& node, std::shared_ptr<parameter_node> parameters,
                                    std::shared_ptr<transformation> placement = nullptr,
                                    const std::vector<std::shared_ptr<decal>>& decals = {}) {
        auto frame = std::make_shared<item_coordinate_frame>(
            node.path(), std::make_shared<chained_transformation>(std::move(placement), nullptr),
            math::matrix4::identity());
        auto made = std::make_shared<item>(frame, nullptr, 0, nullptr, nullptr, nullptr, nullptr, decals,
                                           std::move(parameters));
        node.set_item(made);
        items.push_back(made);
        return made;
    }

    dx::testing::device_fixture gpu{1};
    symbol_table symbols;
    assets::asset_loader loader;
    rendering_options options;
    zel::globals services;
    tree_writer tree{symbols};
    std::shared_ptr<item_node> root = std::make_shared<item_node>("root");
    std::shared_ptr<item_node> camera_node = std::make_shared<item_node>("camera", root.get());
    std::vector<std::shared_ptr<item>> items;

    // Adds the camera node below the root once both have their items.
    void link() { root->add_child(camera_node); }
};

}  // namespace zel::graphics::rendering::testing
