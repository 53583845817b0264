#include "engine/zel/exceptions/any_error.hpp"

namespace zel::exceptions {

any_error::any_error(const char* message) { set_message(message ? message : ""); }
any_error::any_error(const std::string& message) { set_message(message); }
any_error::any_error(std::string&& message) { set_message(std::move(message)); }

any_error::any_error(const std::shared_ptr<context>& c, const char* message) {
    set_message(message ? message : "");
    add_context(c);
}

any_error::any_error(const std::shared_ptr<context>& c, std::string&& message) {
    set_message(std::move(message));
    add_context(c);
}

void raise_light_mutex_construction_failed() { throw any_error("light_mutex construction failed"); }
void raise_scoped_lock_construction_failed() { throw any_error("scoped_lock construction failed"); }
void raise_value_not_found_in_registry() { throw any_error("Value not found in registry."); }

}  // namespace zel::exceptions
