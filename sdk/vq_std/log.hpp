#pragma once
// The SDK's one log entry point: every SDK library hands level and text to a
// single process-wide callback that the program installs.
#include <cstdint>
#include <functional>
#include <string>

namespace vq_std {

using log_callback = std::function<void(int, const std::string&)>;

// Replaces the installed callback; an empty one uninstalls it.
void set_log_callback(log_callback callback);

// Passes level and text to the installed callback. Without one the text goes
// to standard error instead, so an error being reported is never masked by a
// missing listener.
void log_message(std::int32_t level, const std::string& text);

}  // namespace vq_std
