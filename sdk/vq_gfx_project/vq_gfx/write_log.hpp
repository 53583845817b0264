#pragma once
// The graphics SDK's name for the SDK log entry point (vq_std::log_message):
// level 0 for information, 3 for errors.
#include <cstdint>
#include <string>

#include "sdk/vq_std/log.hpp"

namespace vq_gfx {

inline void write_log(std::int32_t level, const std::string& text) { vq_std::log_message(level, text); }

}  // namespace vq_gfx
