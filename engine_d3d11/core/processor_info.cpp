#include "engine_d3d11/core/processor_info.hpp"

namespace zel::win32::inline d3d11 {

zel::processor_info processor_info() { return zel::get_processor_info(); }

}  // namespace zel::win32::inline d3d11
