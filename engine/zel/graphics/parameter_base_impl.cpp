#include "engine/zel/graphics/parameter.hpp"

namespace zel::graphics {

void parameter_base_impl::notify(parameter_source_changed* const& change) {
    // A constant source told its users about changes; an animated one did
    // not, and its users read it every frame anyway. Leaving a constant one
    // is therefore announced once more, whatever replaces it.
    const bool previous_was_constant = change->previous_source && change->previous_source->is_constant();
    set_source(change->new_source);
    if (previous_was_constant) changed_.notify(parameter_changed{});
}

void parameter_base_impl::notify(const parameter_constant_value_changed&) { changed_.notify(parameter_changed{}); }

void parameter_base_impl::bind(const std::shared_ptr<parameter_node>& node) {
    if (node) {
        if (node != node_) node_observation_.observe(this, node.get());
    } else {
        node_observation_.reset();
    }
    node_ = node;
}

void parameter_base_impl::observe_constant_value(observable<parameter_constant_value_changed>* changes) {
    if (changes)
        constant_value_observation_.observe(this, changes);
    else
        constant_value_observation_.reset();
}

}  // namespace zel::graphics
