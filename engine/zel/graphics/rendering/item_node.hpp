#pragma once
// A node of the built scene's item tree: a named item with its geometries and
// child items. Components that follow an item being switched on and off
// register a callback on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/rendering/geometry.hpp"

namespace zel::graphics::rendering {

class item_node {
public:
    using enable_callback = std::function<void(item_node*, bool)>;

    explicit item_node(std::string name);
    item_node(const item_node&) = delete;
    item_node& operator=(const item_node&) = delete;

    const std::string& name() const { return name_; }

    const std::vector<std::shared_ptr<geometry>>& geometries() const { return geometries_; }
    void add_geometry(std::shared_ptr<geometry> g);

    const std::vector<std::shared_ptr<item_node>>& children() const { return children_; }
    item_node& add_child(std::shared_ptr<item_node> child);

    bool enabled() const { return enabled_; }
    // Stores the state and calls every enable callback, in the order added.
    void set_enabled(bool enabled);
    void add_enable_callback(enable_callback callback);

private:
    std::string name_;
    std::vector<std::shared_ptr<geometry>> geometries_;
    std::vector<std::shared_ptr<item_node>> children_;
    std::vector<enable_callback> enable_callbacks_;
    bool enabled_ = true;
};

}  // namespace zel::graphics::rendering
