#include "sdk/vq_shared/debugger_log.hpp"

#include "platform/win32/win32.hpp"

namespace vq_gfx {

void log_to_debugger(vq_std::log_level, const std::string& message) {
    OutputDebugStringA(("<vq_gfx> " + message + "\n").c_str());
}

}  // namespace vq_gfx
