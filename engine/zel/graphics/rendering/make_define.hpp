#pragma once
// The integer define of shader composition: "#define ZEL_<name> <digits>\n"
// with the value's digits as an unsigned 32-bit number, so -1 prints as
// 4294967295.
#include <string>

namespace zel::graphics::rendering {

std::string make_define(const std::string& name, int value);

}  // namespace zel::graphics::rendering
