#pragma once
// What a compiled shader binds: one binding per array element of every
// resource, by name and register, with what kind of buffer it declares.
// Binding layouts combine the reflections of their shaders; applications
// size their buffers with the buffer information.
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "sdk/vq_shared/binding_point.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_desc.hpp"

namespace vq_gfx {
inline namespace mesh {
class dxc_compiler;
struct shader_bytecode;
}  // namespace mesh
}  // namespace vq_gfx

namespace vq_gfx::dx12 {
inline namespace mesh {

// The SDK's own register numbering, the order of every register list.
enum register_type : std::int32_t {
    register_type_constant_buffer = 0,
    register_type_shader_resource = 1,
    register_type_unordered_access = 2,
    register_type_sampler = 3,
};

struct dx_typed_register {
    std::int32_t type = 0;
    std::uint32_t space = 0;
    std::uint32_t number = 0;
    std::int32_t reserved = 0;

    // Type, then space, then number; the reserved member is not compared.
    friend bool operator==(const dx_typed_register& a, const dx_typed_register& b) {
        return a.type == b.type && a.space == b.space && a.number == b.number;
    }
    friend std::strong_ordering operator<=>(const dx_typed_register& a, const dx_typed_register& b) {
        if (auto order = a.type <=> b.type; order != 0) return order;
        if (auto order = a.space <=> b.space; order != 0) return order;
        return a.number <=> b.number;
    }
};

struct dx_shader_binding {
    binding_point point;
    dx_typed_register reg;
};

struct dx_register_run {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct dx_shader_bindings {
    // Sorted by register; bindings sharing a register in no set order.
    std::vector<dx_shader_binding> bindings;
    // Each register to its run in `bindings`; filled by merges.
    std::map<dx_typed_register, dx_register_run> register_map;
    std::map<binding_point, buffer_binding_info> buffer_info;
};

struct dx_shader_reflection {
    dx_shader_bindings bindings;
    // Bindings by register type: constant buffers, shader resources,
    // unordered access, samplers.
    std::uint32_t counts[4] = {0, 0, 0, 0};
    // Bindings with buffer information.
    std::uint32_t buffer_count = 0;
};

// The buffer information of the four buffer kinds shaders declare.
buffer_binding_info constant_buffer_info(std::uint32_t used_size);
buffer_binding_info structured_buffer_info(std::uint32_t stride);
buffer_binding_info typed_buffer_info();
buffer_binding_info byte_address_buffer_info();

// Appends one binding (the name hashed as a hashed_name would) and keeps the
// list sorted by register.
void add_binding(dx_shader_bindings& bindings, const std::string& name, std::int32_t array_index,
                 std::uint32_t space, std::uint32_t number, std::int32_t type);
// Merges a shader's bindings into combined ones: duplicates of one name on
// one register become one binding, the register map is rebuilt, and buffer
// information already present keeps its value.
void merge_bindings(dx_shader_bindings& combined, const dx_shader_bindings& shader);

// Adds one native resource to the reflection: a binding per array element,
// with buffer information where the resource is a buffer. `used_size` gives
// the end of a constant buffer's last variable. Texture buffers, append,
// consume and counter buffers and every unknown type throw
// "Unsupported shader input_bind type.".
void reflect_resource(dx_shader_reflection& reflection, const D3D12_SHADER_INPUT_BIND_DESC& bind,
                      const std::function<std::uint32_t(const char* name)>& used_size);

namespace reflection {
// The reflection of DXIL bytecode through the compiler's container
// reflection (which must then be loaded), of any other through D3DReflect.
// A failed native call throws the report naming it; no partial reflection
// is returned.
dx_shader_reflection reflect_hlsl_shader(const shader_bytecode& bytecode, const dxc_compiler* compiler);
}  // namespace reflection

}  // namespace mesh
}  // namespace vq_gfx::dx12
