#pragma once
// A failure inside a window message handler. The window procedure may not
// let an exception out, and ending the process there would report success
// to the host, so the handler records the failure here; the message pump
// raises it as an error once the dispatch returns, and the run driver turns
// one still pending into the run's error status.
#include <optional>
#include <string>

namespace zel::ui {

// Keeps the first failure until it is taken.
void record_message_failure(const std::string& text);
std::optional<std::string> take_message_failure();
// Throws zel::exceptions::any_error with the text of a pending failure.
void raise_pending_message_failure();

}  // namespace zel::ui
