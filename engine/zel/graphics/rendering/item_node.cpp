#include "engine/zel/graphics/rendering/item_node.hpp"

#include <algorithm>
#include <utility>

namespace zel::graphics::rendering {

item_node::item_node(const std::string& name, item_node* parent) : name_(name), path_(name), parent_(parent) {}

void item_node::set_item(const std::shared_ptr<rendering::item>& item) {
    if (item == item_) return;
    item_ = item;
    // By index: an observer may add observers.
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->item_changed(this);
}

const std::vector<std::shared_ptr<geometry>>& item_node::geometries() const {
    static const std::vector<std::shared_ptr<geometry>> none;
    return item_ ? item_->geometries : none;
}

void item_node::link_child_item(item_node& child) const {
    if (!item_ || !child.item_ || !item_->frame || !child.item_->frame) return;
    child.item_->frame->frame.set_parent_chain(item_->frame->frame.chain());
}

void item_node::tell_added(item_node* node) {
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->node_added(node);
}

void item_node::tell_removed(item_node* node) {
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->node_removed(node);
}

item_node& item_node::add_child(const std::shared_ptr<item_node>& child) {
    children_.push_back(child);
    node_count_ += child->node_count_;
    child->parent_ = this;
    link_child_item(*child);
    child->observers_.push_back(&child_observer_);
    tell_added(child.get());
    return *child;
}

item_node::child_list::iterator item_node::remove_child(child_list::const_iterator position) {
    const std::shared_ptr<item_node> child = *position;
    const auto index = position - children_.cbegin();
    children_.erase(position);
    node_count_ -= child->node_count_;
    if (child->item_ && child->item_->frame) child->item_->frame->frame.set_parent_chain(nullptr);
    auto& child_observers = child->observers_;
    const auto mine = std::find(child_observers.begin(), child_observers.end(), &child_observer_);
    if (mine != child_observers.end()) child_observers.erase(mine);
    // The child may outlive this node; it must not reach back into it.
    if (child->parent_ == this) child->parent_ = nullptr;
    tell_removed(child.get());
    return children_.begin() + index;
}

void item_node::child_observer::node_added(item_node* node) {
    owner_->node_count_ += node->node_count_;
    owner_->tell_added(node);
}

void item_node::child_observer::node_removed(item_node* node) {
    owner_->node_count_ -= node->node_count_;
    owner_->tell_removed(node);
}

void item_node::child_observer::item_changed(item_node* node) { owner_->link_child_item(*node); }

std::uint64_t item_node::count_time_dependent_items() const {
    std::uint64_t count =
        item_ && item_->frame && is_transformation_chain_time_dependent(*item_->frame->frame.chain()) ? 1 : 0;
    for (const auto& child : children_) count += child->count_time_dependent_items();
    return count;
}

item_node* item_node::find(const std::string& path) {
    if (path == name_) return this;
    // Otherwise the first component must be this name, and the rest (empty
    // after a trailing dot) is looked for among the children.
    const auto dot = path.find('.');
    if (dot == std::string::npos || path.compare(0, dot, name_) != 0) return nullptr;
    const std::string rest = path.substr(dot + 1);
    for (const auto& child : children_)
        if (item_node* found = child->find(rest)) return found;
    return nullptr;
}

std::shared_ptr<item_node> item_node::find(const std::shared_ptr<item_node>& root, const std::string& path) {
    if (!root) return nullptr;
    if (path == root->name_) return root;
    const auto dot = path.find('.');
    if (dot == std::string::npos || path.compare(0, dot, root->name_) != 0) return nullptr;
    const std::string rest = path.substr(dot + 1);
    for (const auto& child : root->children_)
        if (auto found = find(child, rest)) return found;
    return nullptr;
}

std::shared_ptr<parameter_node> item_node::find_inherited_parameter(symbol name) const {
    for (const item_node* node = this; node; node = node->parent_) {
        if (!node->item_ || !node->item_->parameters) continue;
        if (auto found = node->item_->parameters->find(name)) return found;
    }
    return nullptr;
}

void item_node::set_enabled(bool enabled) {
    cached_visible_ = enabled;
    // By index: a listener may register another one.
    for (std::size_t i = 0; i < visibility_listeners_.size(); ++i) visibility_listeners_[i](this, enabled);
}

void item_node::add_enable_callback(visibility_listener callback) {
    visibility_listeners_.push_back(std::move(callback));
}

}  // namespace zel::graphics::rendering
