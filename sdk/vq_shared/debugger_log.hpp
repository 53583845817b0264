#pragma once
// The log listener that copies SDK log lines to the debugger.
#include <string>

#include "sdk/vq_std/log_level.hpp"

namespace vq_gfx {

// Hands "<vq_gfx> " + message + "\n" to the debugger output; the level is
// not shown.
void log_to_debugger(vq_std::log_level level, const std::string& message);

}  // namespace vq_gfx
