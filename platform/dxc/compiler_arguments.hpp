#pragma once
// Reading the compiler's argument list into a compilation request.
#include <string>
#include <vector>

#include "platform/dxc/hlsl_compilation.hpp"

namespace platform::dxc {

// Applies the arguments to the request; returns the text of the first
// argument it cannot use (unknown switch, switch without its value), empty
// when all were understood.
std::string apply_compiler_arguments(const std::vector<std::string>& arguments, hlsl_compilation& request);

}  // namespace platform::dxc
