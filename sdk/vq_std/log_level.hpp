#pragma once
// Severity of an SDK log line, passed as a 32-bit integer to the program's
// log callback.
#include <cstdint>

namespace vq_std {

enum class log_level : std::int32_t { debug = 0, info = 1, warning = 2, error = 3, critical = 4 };

}  // namespace vq_std
