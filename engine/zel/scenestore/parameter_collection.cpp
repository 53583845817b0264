#include "engine/zel/scenestore/parameter_collection.hpp"

#include <algorithm>

#include "engine/zel/logging/log.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"

namespace zel::scenestore {

bool parameter_collection::refuse_duplicate(const node_ptr& node) const {
    if (find(node->name) == end()) return false;
    logging::log_at(logging::warning,
                    "Ignored duplicate parameter \"" + node->name + "\" in scenestore::parameter_collection::insert()");
    return true;
}

parameter_collection::iterator parameter_collection::insert(const_iterator position, node_ptr&& node) {
    if (refuse_duplicate(node)) return end();
    node->owner = this;
    return nodes_.insert(position, std::move(node));
}

parameter_collection::iterator parameter_collection::insert(const_iterator position, const node_ptr& node) {
    if (refuse_duplicate(node)) return end();
    node->owner = this;
    return nodes_.insert(position, node);
}

parameter_collection::iterator parameter_collection::find(const std::string& name) {
    return std::find_if(nodes_.begin(), nodes_.end(), [&name](const node_ptr& n) { return n->name == name; });
}

parameter_collection::const_iterator parameter_collection::find(const std::string& name) const {
    return std::find_if(nodes_.begin(), nodes_.end(), [&name](const node_ptr& n) { return n->name == name; });
}

std::shared_ptr<animatable_value_source_base> parameter_collection::value_source(const std::string& name) const {
    const auto found = find(name);
    if (found == end()) throw parameter_not_found_exception(name);
    return (*found)->value_source;
}

void parameter_collection::simplify_sources() {
    for (const node_ptr& node : nodes_) node->simplify_sources();
}

int int_parameter_value(const parameter_collection& parameters, const std::string& name) {
    constant_value<int> holder;
    holder.set_source(parameters.value_source(name));
    return holder.value();
}

float float_parameter_value(const parameter_collection& parameters, const std::string& name) {
    constant_value<float> holder;
    holder.set_source(parameters.value_source(name));
    return holder.value();
}

bool bool_at_time_zero(const parameter_node& node) {
    constant_value<bool> holder;
    holder.set_source(node.value_source);
    return holder.value();
}

}  // namespace zel::scenestore
