#pragma once
// Ray-tracing shader libraries ("lib_*" profiles). glslang has no front end
// for them, so the compiler stand-in does not compile them: it preprocesses
// the source with the request's defines, checks that it is plausible HLSL
// (balanced brackets, every [shader("...")] entry defined with a body, known
// entry kinds, no entry defined twice) and returns a container whose
// exports part lists the entries. The Direct3D 12 stand-in reads that part
// when a state object is made from the library. That the library was not
// compiled for real is said in a note part of the container and on the
// debugger output, not in the result's messages: a successful compilation
// with messages counts as one with warnings, which the engine refuses.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "platform/dxc/hlsl_compilation.hpp"
#include "platform/dxc/reflected_shader.hpp"
#include "platform/dxc/shader_container.hpp"

namespace platform::dxc {

struct library_entry {
    std::string name;
    // The [shader] kind: "raygeneration", "intersection", "anyhit",
    // "closesthit", "miss" or "callable".
    std::string kind;
};

bool is_library_profile(const std::string& profile);

// The container part that lists a library's entries ("LEXP"): one line
// "<kind> <name>" per entry.
std::uint32_t library_exports_part_kind();

// The container part holding the note that the library was not compiled
// ("NOTE"), as text.
std::uint32_t library_note_part_kind();

// A resource an entry of a library names in its body, from the file-scope
// declaration "Type[<...>] name[[count]] : register(xN[, spaceM]);".
// Resources only reached through helper functions are not seen.
struct library_binding {
    std::string entry;
    D3D12_SHADER_INPUT_BIND_DESC desc{};  // Name left null
    std::string name;
};

// The container part listing them ("LRES").
std::uint32_t library_bindings_part_kind();

// The bindings of a library container, in entry order; nothing when the
// bytes are no container or hold no such part.
std::optional<std::vector<library_binding>> read_library_bindings(const void* data, std::size_t size);
std::vector<library_binding> read_library_bindings_part(const std::vector<std::uint8_t>& bytes);

hlsl_compilation_outcome compile_library_by_declarations(const hlsl_compilation& request);

// Mesh and amplification shaders ("ms_*", "as_*") have no glslang front end
// either. They take the same declaration-based path: the preprocessed
// source must be plausible, and the entry point must be defined at file
// scope with a body and a [numthreads] attribute (a mesh shader also with
// [outputtopology]). The container holds an empty code part, the
// declarations part, a bindings part listing what the entry's body names
// (under the entry's name) and the note part; the note also goes to the
// debugger output, never into the messages.
bool is_declared_stage_profile(const std::string& profile);
hlsl_compilation_outcome compile_stage_by_declarations(const hlsl_compilation& request);
// The reflection of such a container: its entry's bindings, constant-buffer
// blocks among them, with no variables and no structure strides. Nothing
// for a library or any other container.
std::optional<reflected_shader> reflect_declared_stage(const std::vector<shader_part>& parts);

// The entries of a library container; nothing when the bytes are no
// container or hold no exports part.
std::optional<std::vector<library_entry>> read_library_exports_part(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<library_entry>> read_library_exports(const void* data, std::size_t size);

}  // namespace platform::dxc
