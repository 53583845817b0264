#pragma once
// What a compiled shader or library binds: one entry per array element of
// every bound resource, with the size and layout of every buffer and the
// dimension of every texture. Binding layouts are built and checked against
// it. Kept beside each cached bytecode in a `.reflection` file.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "sdk/vq_shared/hashed_name.hpp"

namespace vq_std {
class input_stream;
class output_stream;
}  // namespace vq_std

namespace vq_gfx::dx12 {

// Binding kinds and the register class each uses.
enum class reflected_binding_kind : std::int32_t {
    constant_buffer = 0,         // b
    read_only = 1,               // t
    read_write = 2,              // u
    read_only_raw = 3,           // t
    read_write_raw = 4,          // u
    sampler = 5,                 // s
    sampler_feedback = 6,        // u
    acceleration_structure = 7,  // t
};

struct dx_shader_binding {
    vq_std::hashed_name name;
    std::uint32_t element_index = 0;
    std::int32_t kind = 0;
    std::int32_t space = 0;
    std::int32_t register_index = 0;  // bind point + element index
    std::int32_t flags = 0;
};

// Buffer-kind code, layout code, element size, aligned element size,
// alignment.
struct dx_buffer_description {
    std::uint32_t buffer_kind = 0;
    std::uint32_t layout = 0;
    std::uint32_t element_size = 0;
    std::uint32_t aligned_element_size = 0;
    std::uint32_t alignment = 0;
    friend bool operator==(const dx_buffer_description&, const dx_buffer_description&) = default;
};

using dx_binding_key = std::pair<vq_std::hashed_name, std::uint32_t>;  // name, element index
using dx_register_key = std::array<std::uint32_t, 3>;                 // register class, space, register

struct dx_shader_bindings {
    std::vector<dx_shader_binding> bindings;
    // Register class, space and register of every entry -> its place in the
    // list and its element index.
    std::map<dx_register_key, std::array<std::uint32_t, 2>> slots;
    std::map<dx_binding_key, dx_buffer_description> buffers;
    std::map<dx_binding_key, std::uint32_t> texture_dimensions;
};

// Entries per binding kind 0 to 7, then the number of buffer entries (kinds
// 0 to 4).
struct dx_reflection_summary {
    std::array<std::uint32_t, 8> per_kind{};
    std::uint32_t buffers = 0;
};
static_assert(sizeof(dx_reflection_summary) == 36);

struct dx_shader_reflection {
    dx_shader_bindings bindings;
    dx_reflection_summary summary;
};

// Names in a `.reflection` file are at most this long.
constexpr std::uint32_t max_reflection_name_length = 255;

// Little-endian, no padding: version 1, the summary, the binding list, then
// the three maps in key order. A name over 255 bytes throws
// std::runtime_error "Reflection name too long: " + name before anything
// is written.
void write_reflection(vq_std::output_stream& out, const dx_shader_reflection& reflection);
// Throws std::runtime_error "EOF reached" when the stream ends early and
// "Damaged reflection file" for a name over 255 bytes.
dx_shader_reflection read_reflection(vq_std::input_stream& in);

// Collects entries as the translation finds them, then sorts them into the
// reflection.
class dx_shader_reflection_builder {
public:
    // One entry per element 0 … count - 1 (an unbounded array, count 0, adds
    // nothing).
    void add(const std::string& name, reflected_binding_kind kind, std::uint32_t space, std::uint32_t bind_point,
             std::uint32_t count);
    void add_buffer(const std::string& name, reflected_binding_kind kind, std::uint32_t space,
                    std::uint32_t bind_point, std::uint32_t count, const dx_buffer_description& description);
    void add_texture(const std::string& name, reflected_binding_kind kind, std::uint32_t space,
                     std::uint32_t bind_point, std::uint32_t count, std::uint32_t dimension);

    // Orders by register class (b, s, t, u), space and register.
    dx_shader_reflection build();

private:
    dx_shader_reflection result_;
};

// The register class letter of a binding kind.
char register_class(reflected_binding_kind kind);

// 1 one-, 2 two-, 3 three-dimensional, 4 cube, 5 1D array, 6 2D array,
// 7 cube array, 0 for unknown, buffer and multisampled; throws
// std::runtime_error "Unknown dimension" from the extended buffer on.
std::uint32_t texture_dimension(D3D_SRV_DIMENSION dimension);

// Returns the used size (end of the last variable) of the constant buffer
// named.
using constant_buffer_size_lookup = std::function<std::uint32_t(const char* name)>;

// Turns one shader input into entries. Texture buffers, append, consume and
// counter buffers throw std::runtime_error with "Unsupported shader
// input_bind type.".
void reflect_binding(dx_shader_reflection_builder& builder, const D3D12_SHADER_INPUT_BIND_DESC& bind,
                     const constant_buffer_size_lookup& constant_buffer_size);

}  // namespace vq_gfx::dx12

namespace vq_gfx {
class dxc_compiler;
class shader_bytecode;
}  // namespace vq_gfx

namespace vq_gfx::dx12::reflection {

// One shader stage: DXIL through the DXC wrapper's container reflection,
// DXBC through D3DReflect. DXIL without a loaded compiler library cannot be
// reflected and throws std::runtime_error saying so.
dx_shader_reflection reflect_hlsl_shader(const shader_bytecode& bytecode, const dxc_compiler* compiler);

// Every function of a DXIL ray-tracing library; a resource several
// functions use is listed once per function. Other bytecode throws
// std::runtime_error.
dx_shader_reflection reflect_hlsl_library(const shader_bytecode& bytecode, const dxc_compiler* compiler);

}  // namespace vq_gfx::dx12::reflection
