#pragma once
// The user asked to stop the run (the abort key while loading).
#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::ui::events {

class user_abort : public zel::exceptions::contextual_exception {
public:
    // Always "User abort".
    user_abort();
};

}  // namespace zel::ui::events
