#pragma once
// Logging entry points of the Direct3D 11 programs. Plain and levelled
// messages go through the engine core's log and log_at, which this tree
// shares; log_error is this tree's own short form.
#include "engine/zel/logging/log.hpp"
namespace zel::logging::inline d3d11 {

// Writes the message at the error level, unless the log is disabled or the
// error level is muted. A null message is written as empty text.
void log_error(const char* message);

}  // namespace zel::logging::d3d11
