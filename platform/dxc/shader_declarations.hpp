#pragma once
// Facts about a shader's declarations that the SPIR-V no longer carries but
// reflection must report: the source spelling of semantics (the SPIR-V has
// them upper-cased), which storage buffers are byte-address buffers (they
// look like StructuredBuffer<uint>), which are append or consume buffers,
// which samplers compare, and the target profile. The compiler scans the
// source for them and stores them in the container as one more part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::dxc {

struct shader_declarations {
    std::string profile;
    // Semantics as written ("TexCoord1", "SV_Target0"), each spelling once.
    std::vector<std::string> semantics;
    std::vector<std::string> byte_address_buffers;  // ByteAddressBuffer and RWByteAddressBuffer
    std::vector<std::string> append_buffers;
    std::vector<std::string> consume_buffers;
    std::vector<std::string> comparison_samplers;

    // The spelling of a semantic the compiler reports in upper case; the
    // reported text itself when the source has no such semantic.
    std::string semantic_spelling(const std::string& reported) const;
    bool is_byte_address_buffer(const std::string& name) const;
    bool is_append_buffer(const std::string& name) const;
    bool is_consume_buffer(const std::string& name) const;
    bool is_comparison_sampler(const std::string& name) const;
};

// The declarations of an HLSL source (comments skipped).
shader_declarations scan_shader_declarations(const std::string& source, const std::string& profile);

// The container part holding them ("RDCL"): one line per fact,
// "<key> <value>".
std::uint32_t declarations_part_kind();
std::vector<std::uint8_t> write_declarations_part(const shader_declarations& declarations);
// Bytes from a container that may come from a file: unknown keys and
// malformed lines are skipped.
shader_declarations read_declarations_part(const std::vector<std::uint8_t>& bytes);

}  // namespace platform::dxc
