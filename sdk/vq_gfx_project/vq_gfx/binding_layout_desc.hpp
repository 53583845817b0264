#pragma once
// The description of a binding layout: which shader resources a group of
// shaders sees and how they are grouped into named binding sets. Built with
// binding_layout_desc_builder and handed to the backend, which turns it into
// its native layout and checks it against the shaders' reflection.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/binding_point.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_resource_type.hpp"
#include "sdk/vq_gfx_project/vq_gfx/texture_view_dimension.hpp"
#include "sdk/vq_shared/hashed_name.hpp"

namespace vq_gfx {

// How a binding is bound at draw time.
enum class binding_kind : std::int32_t {
    // Through a descriptor table.
    buffer = 0,
    // As a root descriptor: constant or structured buffers only.
    dynamic_buffer = 1,
    texture = 2,
    // Buffer<T> declarations, bound through a descriptor table.
    typed_buffer = 3,
    sampler = 4,
};

// Where a binding lives in the shaders. -1 means "assign automatically".
struct binding_declaration {
    // Stage bits of the stages that use the binding; carried, not interpreted.
    resource_state stage_mask = resource_state::none;
    shader_resource_type type = shader_resource_type::none;
    std::int32_t space = -1;
    std::int32_t shader_register = -1;
    // Written into generated declarations for the Vulkan backend.
    std::int32_t vulkan_binding = -1;
};

struct binding_desc {
    binding_point point;
    binding_declaration declaration;
    binding_kind kind = binding_kind::buffer;
    texture_view_dimension dimension = texture_view_dimension::none;
    // Index within the same set of the binding this one is another name for
    // (sharing its register); -1 for none.
    std::int32_t alias_of = -1;
};

struct binding_set_desc {
    // Set names compare as text, unlike binding names.
    std::string name;
    std::vector<binding_desc> bindings;
    // -1: registers and spaces come from the shaders; 0 or more: the set's
    // declared registers are defined by hand.
    std::int32_t space = -1;
};

struct root_constants_desc {
    vq_std::hashed_name name;
    // Number of 32-bit values.
    std::uint32_t value_count = 0;
    std::int32_t space = -1;
    std::int32_t shader_register = -1;
    resource_state stage_mask = resource_state::none;
};

// A constant-buffer register defined by hand for a name; it counts as a
// defined binding in validation but makes no root parameter of its own.
struct named_register_desc {
    vq_std::hashed_name name;
    std::int32_t space = -1;
    std::int32_t shader_register = -1;
};

inline constexpr std::uint64_t absent_shader = ~0ull;

// The shader handles of one graphics pipeline's stages (vertex, hull, domain,
// geometry, pixel); absent_shader marks a stage it does not use.
using graphics_shader_group = std::array<std::uint64_t, 5>;
using shader_triple = std::array<std::uint64_t, 3>;

struct binding_layout_desc {
    std::vector<binding_set_desc> sets;
    std::vector<root_constants_desc> root_constants;
    std::vector<named_register_desc> named_registers;
    // Shaders whose reflected bindings the layout must serve.
    std::vector<std::uint64_t> shaders;
    std::vector<graphics_shader_group> graphics_shader_groups;
    std::vector<shader_triple> shader_triples;
};

}  // namespace vq_gfx
