#pragma once
// One-line preprocessor defines put in front of shader sources: engine
// constants ("ZEL_" + name), register bindings and spaces chosen by the
// program ("ZEL_REGISTER_CBV_" + name and its siblings) and developer
// switches ("DEV_" + name). Every line ends with one line feed; names go in
// unchanged.
#include <cstdint>
#include <string>

namespace zel::graphics {

std::string define_integer(const std::string& name, int value);
std::string define_string(const std::string& name, const std::string& text);
std::string define_dev_flag(const std::string& name, bool value);
std::string define_cbv_register(const std::string& name, int index);
std::string define_srv_register(const std::string& name, int index);
std::string define_uav_register(const std::string& name, int index);
std::string define_sampler_register(const std::string& name, int index);
// "#define ZEL_REGISTER_SPACE_<name> space<space>"
std::string define_register_space(const std::string& name, int space);
// The macro name alone, for sources that paste it into a register clause.
std::string cbv_register_name(const std::string& name);

// The fixed limits of the tiled lighting shaders, ten lines in a fixed
// order; the values are set numbers, not derived from one another.
std::string tiled_lighting_defines();

// (a + b - 1) / b in 32-bit signed arithmetic; b must not be 0.
int divide_round_up(int a, int b);
// The smallest multiple of b not below a; b must not be 0.
std::uint64_t align_up(std::uint64_t a, std::uint64_t b);

}  // namespace zel::graphics
