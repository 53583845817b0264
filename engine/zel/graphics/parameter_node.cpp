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

std::shared_ptr<parameter_node> make_parameter_node() { return std::make_shared<parameter_node>(); }

std::shared_ptr<parameter_node> make_parameter_node_from_source(std::shared_ptr<parameter_source_base> source) {
    return std::make_shared<parameter_node>(std::move(source));
}

std::shared_ptr<parameter_node> make_string_parameter_node(
    const std::string& text, std::shared_ptr<basic_parameter_source<std::string>>& holder) {
    if (holder)
        holder->set_value(text);
    else
        holder = std::make_shared<basic_parameter_source<std::string>>(text);
    return std::make_shared<parameter_node>(holder);
}

void parameter_node::update(float time) {
    if (source_) source_->update(time);
    for (const auto& [name, child] : children_)
        if (child) child->update(time);
}

}  // namespace zel::graphics
