#pragma once
// Kinds of command lists and queues, numbered as the native API numbers
// them so that they pass through unchanged.
#include <cstdint>

namespace zel::graphics {

enum class command_list_type : std::int32_t { direct = 0, bundle = 1, compute = 2, copy = 3 };

}  // namespace zel::graphics
