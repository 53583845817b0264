#pragma once
// The state set that barriers, initial states and render-pass attachments
// carry: pipeline-stage bits in the low 32 bits, access bits in the high 32.
#include <cstdint>
#include <string>

namespace vq_gfx {

enum class resource_state : std::uint64_t {
    none = 0,
    // Stages.
    indirect_command = 1ull << 0,
    vertex_input = 1ull << 1,
    vertex_shader = 1ull << 2,
    hull_shader = 1ull << 3,
    domain_shader = 1ull << 4,
    geometry_shader = 1ull << 5,
    task_shader = 1ull << 6,
    mesh_shader = 1ull << 7,
    depth_stencil_test = 1ull << 8,
    pixel_shader = 1ull << 9,
    color_output = 1ull << 10,
    compute_shader = 1ull << 11,
    ray_tracing_shaders = 1ull << 12,
    acceleration_structure_build = 1ull << 13,
    shading_rate_fetch = 1ull << 14,
    transfer = 1ull << 15,
    host = 1ull << 16,
    present = 1ull << 17,
    // Accesses.
    discard = 1ull << 32,
    read = 1ull << 33,
    write = 1ull << 34,
    index_data = 1ull << 35,
    vertex_buffer_data = 1ull << 36,
    constant_buffer_data = 1ull << 37,
    input_attachment = 1ull << 38,
    acceleration_structure_read = 1ull << 39,
    acceleration_structure_write = 1ull << 40,
    depth_read = 1ull << 41,
    depth_write = 1ull << 42,
    shader_read = 1ull << 43,
    shader_write = 1ull << 44,
    fill = 1ull << 45,
    common = 1ull << 46,
    resolve_read = 1ull << 47,
    resolve_write = 1ull << 48,
};

constexpr resource_state operator|(resource_state a, resource_state b) {
    return static_cast<resource_state>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}
constexpr resource_state operator&(resource_state a, resource_state b) {
    return static_cast<resource_state>(static_cast<std::uint64_t>(a) & static_cast<std::uint64_t>(b));
}
constexpr resource_state operator~(resource_state a) { return static_cast<resource_state>(~static_cast<std::uint64_t>(a)); }
constexpr resource_state& operator|=(resource_state& a, resource_state b) { return a = a | b; }
constexpr resource_state& operator&=(resource_state& a, resource_state b) { return a = a & b; }

// True when every bit of `bits` is set in `state`.
constexpr bool has_all(resource_state state, resource_state bits) { return (state & bits) == bits; }

// The debug labels of the set stage bits joined by "_", " + ", then those of
// the set access bits: "VS_PS + R_SR"; " + COMMON" for a state without stages.
std::string resource_state_text(resource_state state);

}  // namespace vq_gfx
