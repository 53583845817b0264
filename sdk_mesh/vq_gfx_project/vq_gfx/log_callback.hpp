#pragma once
// The SDK's one diagnostic channel: shader warnings and errors, a missing
// compiler library, binding-layout notes. Callers pass a level and one
// complete text; lines that belong together are passed as separate calls
// under the calling component's own lock.
#include <functional>
#include <string>

#include "sdk/vq_std/log_level.hpp"

namespace vq_gfx {
inline namespace mesh {

using log_function = std::function<void(vq_std::log_level, const std::string&)>;

// Process-wide and not locked: replace it before threads log. Its default
// writes "<vq_gfx> ", the text and a line feed to the debugger output in one
// call, whatever the level.
extern log_function log_callback;

}  // namespace mesh
}  // namespace vq_gfx
