#pragma once
// printf-style formatting into a std::string, for the SDK's messages.
#include <string>

namespace vq_std {

std::string format_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vq_std
