#pragma once
// One HLSL compilation: the text, the switches read from the arguments, and
// what comes out (the container, the compiler's messages, success).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::dxc {

// Each register class gets its own SPIR-V binding range so that b0, t0, s0
// and u0 of one space do not collide; reflection subtracts the shift again.
struct register_shifts {
    std::uint32_t constant_buffer = 0;
    std::uint32_t shader_resource = 1000;
    std::uint32_t sampler = 2000;
    std::uint32_t unordered_access = 3000;
};

// The container part that records the shifts used (four words, b t s u).
std::uint32_t register_shift_part_kind();
// The shifts such a part records; the defaults for a part of another size.
register_shifts read_register_shift_part(const std::vector<std::uint8_t>& bytes);

struct hlsl_compilation {
    std::string source;
    std::string source_name;
    std::string entry_point;
    std::string profile;
    std::vector<std::pair<std::string, std::string>> defines;
    bool warnings_are_errors = false;
    bool row_major_matrices = false;
    bool debug_info = false;
    int optimization_level = 3;
    // The Vulkan switches: the result is the bare SPIR-V module.
    bool spirv = false;
    bool invert_y = false;
    std::string spirv_target_environment;
    std::vector<std::string> exports;
};

struct hlsl_compilation_outcome {
    bool succeeded = false;
    std::string messages;
    std::vector<std::uint8_t> container;
};

hlsl_compilation_outcome compile_hlsl(const hlsl_compilation& request);

// The readable form of the SPIR-V in a container's code part; empty when the
// bytes are no container of this compiler.
std::string disassemble_container(const void* data, std::size_t size);

}  // namespace platform::dxc
