#include "engine/zel/graphics/rendering/item_node.hpp"

#include <utility>

namespace zel::graphics::rendering {

item_node::item_node(std::string name) : name_(std::move(name)) {}

void item_node::add_geometry(std::shared_ptr<geometry> g) { geometries_.push_back(std::move(g)); }

item_node& item_node::add_child(std::shared_ptr<item_node> child) {
    children_.push_back(std::move(child));
    return *children_.back();
}

void item_node::set_enabled(bool enabled) {
    enabled_ = enabled;
    // By index: a callback may register another one.
    for (std::size_t i = 0; i < enable_callbacks_.size(); ++i) enable_callbacks_[i](this, enabled);
}

void item_node::add_enable_callback(enable_callback callback) { enable_callbacks_.push_back(std::move(callback)); }

}  // namespace zel::graphics::rendering
