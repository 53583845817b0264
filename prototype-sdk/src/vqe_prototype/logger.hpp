#pragma once
// The process-wide log hub. It owns no output: every message goes to the
// callbacks registered with it, in the order they were added, one message at
// a time. Without a hub, logging does nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/vq_std/log_level.hpp"

namespace vq_std {

using log_callback = std::function<void(log_level, const std::string&)>;

// "DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL"; null for any other value.
const char* log_level_text(log_level level);

// Makes the hub; a hub that exists already is kept.
void create_logger();
// Destroys the hub with every callback; without a hub it does nothing.
void destroy_logger();

// Calls every callback with the level and message while holding the hub's
// lock (a callback must not log). A callback's exception reaches the caller.
void log(log_level level, const std::string& message);

// Ids count up from 0 and are never reused. Neither call takes the hub's lock:
// the program registers and removes callbacks while no other thread logs.
// Without a hub, adding returns -1 and removing does nothing.
std::int32_t add_log_callback(log_callback callback);
void remove_log_callback(std::int32_t id);

}  // namespace vq_std
