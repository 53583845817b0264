#pragma once
// The events parameters, their sources and parameter nodes send.
#include <memory>

namespace zel::graphics {

class parameter_source_base;

// A source's constant value changed.
struct parameter_constant_value_changed {};

// The value a parameter delivers may have changed (its source was replaced,
// or its source's constant value changed).
struct parameter_changed {};

// A parameter node replaced its source; the node passes a pointer to this.
struct parameter_source_changed {
    std::shared_ptr<parameter_source_base> previous_source;
    std::shared_ptr<parameter_source_base> new_source;
};

}  // namespace zel::graphics
