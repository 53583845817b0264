#include "engine/zel/ui/focus_lost.hpp"

namespace zel::ui::events {

focus_lost::focus_lost(const std::string& reason) { set_message(reason); }

}  // namespace zel::ui::events
