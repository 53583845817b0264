#pragma once
// The window was closed or lost what the run needs (the display mode, the
// keyboard focus in exclusive full screen) while loading.
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::ui::events {

class focus_lost : public zel::exceptions::contextual_exception {
public:
    explicit focus_lost(const std::string& reason);
};

}  // namespace zel::ui::events
