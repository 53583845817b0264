#include "engine_d3d11/core/log_helpers.hpp"

namespace zel::logging::inline d3d11 {

void log_error(const char* message) { log_registry::instance().log_text_at(&error, message); }

}  // namespace zel::logging::d3d11
