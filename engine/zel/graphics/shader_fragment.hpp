#pragma once
// A piece of generated shader: the variables it reads and writes and its
// code. The transformation-shader builder puts the two input lists into its
// vertex-input structure (the second list first) and the outputs into its
// vertex-output structure.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/zel/graphics/shader_variable.hpp"

namespace zel::graphics {

struct shader_fragment {
    std::vector<shader_variable> inputs;
    std::vector<shader_variable> extra_inputs;
    std::vector<shader_variable> outputs;
    std::string code;

    // Each of the target's lists gains this fragment's variables whose names
    // it lacks; this fragment's code follows the target's.
    void merge_into(shader_fragment& target) const;
};

// The material builder's key of a fragment's code: hash * 101 + byte, each
// byte taken as a signed char, wrapping in 32 bits.
std::uint32_t material_code_hash(const std::string& code);

}  // namespace zel::graphics
