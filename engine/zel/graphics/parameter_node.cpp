#include "engine/zel/graphics/parameter_node.hpp"

#include <utility>

namespace zel::graphics {

parameter_node::parameter_node(std::shared_ptr<parameter_source_base> source) : source_(std::move(source)) {}

std::shared_ptr<parameter_node> parameter_node::find(symbol name) const {
    const auto found = children_.find(name);
    return found == children_.end() ? nullptr : found->second;
}

void parameter_node::set_child(symbol name, std::shared_ptr<parameter_node> child) {
    children_[name] = std::move(child);
}

void parameter_node::set_source(std::shared_ptr<parameter_source_base> source) {
    if (source == source_) return;
    parameter_source_changed change{std::move(source_), std::move(source)};
    source_ = change.new_source;
    source_changed_.notify(&change);
}

void parameter_node::update(float time) {
    if (source_) source_->update(time);
    for (const auto& [name, child] : children_)
        if (child) child->update(time);
}

}  // namespace zel::graphics
