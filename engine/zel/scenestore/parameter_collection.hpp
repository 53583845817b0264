#pragma once
// The named parameters of a scene-store record: parameter nodes in insertion
// order, names unique within one collection. Copying a collection shares its
// nodes.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/scenestore/animatable_value_source.hpp"

namespace zel::scenestore {

class parameter_node;

class parameter_collection {
public:
    using node_ptr = std::shared_ptr<parameter_node>;
    using container = std::vector<node_ptr>;
    using iterator = container::iterator;
    using const_iterator = container::const_iterator;

    // Inserts before `position` and makes this collection the node's owner.
    // A node whose name is taken is not inserted: its owner stays as it
    // was, the warning "Ignored duplicate parameter "<name>" in
    // scenestore::parameter_collection::insert()" is logged and the result
    // is end().
    iterator insert(const_iterator position, node_ptr&& node);
    iterator insert(const_iterator position, const node_ptr& node);

    // The first node of that name, or end().
    iterator find(const std::string& name);
    const_iterator find(const std::string& name) const;

    // The named node's source, empty when it has none; a missing name throws
    // parameter_not_found_exception.
    std::shared_ptr<animatable_value_source_base> value_source(const std::string& name) const;

    // parameter_node::simplify_sources on every node, in order.
    void simplify_sources();

    iterator begin() { return nodes_.begin(); }
    iterator end() { return nodes_.end(); }
    const_iterator begin() const { return nodes_.begin(); }
    const_iterator end() const { return nodes_.end(); }
    std::size_t size() const { return nodes_.size(); }
    bool empty() const { return nodes_.empty(); }

private:
    bool refuse_duplicate(const node_ptr& node) const;

    container nodes_;
};

// The named parameter's value read once, at time 0, as an int. A missing
// name throws parameter_not_found_exception, a source of another type
// incompatible_value_exception.
int int_parameter_value(const parameter_collection& parameters, const std::string& name);
// The same as a float.
float float_parameter_value(const parameter_collection& parameters, const std::string& name);

// A node's own value read once, at time 0, as a bool; a source of another
// type throws incompatible_value_exception.
bool bool_at_time_zero(const parameter_node& node);

}  // namespace zel::scenestore
