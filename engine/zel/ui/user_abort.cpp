#include "engine/zel/ui/user_abort.hpp"

namespace zel::ui::events {

user_abort::user_abort() { set_message("User abort"); }

}  // namespace zel::ui::events
