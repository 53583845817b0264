#pragma once
// The binding model: shaders never name registers. A renderer declares by
// name which resources a group of shaders uses and how they are grouped into
// binding sets (a binding_blueprint); the backend turns it and the shaders'
// reflection into a binding layout. Per use, a binding_set_contents names
// the actual buffers, textures and samplers. Names compare by their 64-bit
// hash (and array index) only, never by text.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/vq_shared/binding_point.hpp"
#include "sdk/vq_shared/hashed_name.hpp"
#include "sdk/vq_shared/sampler_desc.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx {
inline namespace mesh {

enum class binding_kind : std::int32_t {
    // A buffer in the set's view table.
    buffer = 0,
    // A buffer bound as a root descriptor, placed per bind.
    dynamic_buffer = 1,
    texture = 2,
    sampler = 3,
};

struct binding_set_entry {
    binding_point point;
    binding_kind kind = binding_kind::buffer;
    // Position within the same set of the entry whose descriptor this one
    // shares; -1 for none. The builders always write -1.
    std::int32_t alias_of = -1;
};

struct binding_set_blueprint {
    std::string name;
    std::vector<binding_set_entry> entries;
};

struct root_constants_blueprint {
    vq_std::hashed_name name;
    // 32-bit values.
    std::int32_t count = 0;
};

// The stages a graphics pipeline runs; all ones for a stage not used.
struct graphics_shader_group {
    vertex_shader_handle vertex;
    hull_shader_handle hull;
    domain_shader_handle domain;
    geometry_shader_handle geometry;
    pixel_shader_handle pixel;
};

struct mesh_shader_group {
    amplification_shader_handle amplification;
    mesh_shader_handle mesh;
    pixel_shader_handle pixel;
};

// What create_binding_layout takes over: the sets, the root constants and
// the shaders the layout is validated against.
struct binding_blueprint {
    std::vector<binding_set_blueprint> sets;
    std::vector<root_constants_blueprint> root_constants;
    std::vector<compute_shader_handle> compute_shaders;
    std::vector<graphics_shader_group> graphics_shader_groups;
    std::vector<mesh_shader_group> mesh_shader_groups;
};

// Adds entries to one set of a layout builder. Valid only until the next
// add_set on the same layout builder (the set list may move).
class binding_set_blueprint_builder {
public:
    binding_set_blueprint_builder(std::vector<binding_set_blueprint>* sets, binding_set_blueprint* set)
        : sets_(sets), set_(set) {}

    binding_set_blueprint_builder& add_buffer(const vq_std::hashed_name& name);
    binding_set_blueprint_builder& add_dynamic_buffer(const vq_std::hashed_name& name);
    binding_set_blueprint_builder& add_texture(const vq_std::hashed_name& name);
    binding_set_blueprint_builder& add_sampler(const vq_std::hashed_name& name);

private:
    binding_set_blueprint_builder& add(const vq_std::hashed_name& name, binding_kind kind);

    std::vector<binding_set_blueprint>* sets_;
    binding_set_blueprint* set_;
};

class binding_layout_blueprint_builder {
public:
    binding_set_blueprint_builder add_set(const std::string& name);
    void add_root_constants(const vq_std::hashed_name& name, std::int32_t count);
    void add_compute_shader(compute_shader_handle shader);
    void add_graphics_shaders(vertex_shader_handle vertex, hull_shader_handle hull, domain_shader_handle domain,
                              geometry_shader_handle geometry, pixel_shader_handle pixel);
    void add_mesh_shading_shaders(amplification_shader_handle amplification, mesh_shader_handle mesh,
                                  pixel_shader_handle pixel);

    // Moves the lists into the result and leaves the builder empty. Two
    // entries naming one binding (in one set or two, whatever their kinds)
    // throw std::runtime_error with the report "Multiple resources are
    // clashing in the binding sets!" and keep the builder's lists.
    binding_blueprint build();

    const binding_blueprint& lists() const { return lists_; }

private:
    binding_blueprint lists_;
};

// A buffer's view: format 0 for structured, raw and constant buffers; for a
// constant buffer the stride is the view's size in bytes.
struct buffer_view_desc {
    resource_format format = resource_format::undefined;
    std::uint32_t offset = 0;
    std::uint32_t count = 0;
    std::uint32_t stride = 0;

    buffer_view_desc() = default;
    // The view of a constant buffer of `size` bytes: one element at offset 0.
    explicit buffer_view_desc(std::uint32_t size) : count(1), stride(size) {}
};

static_assert(sizeof(buffer_view_desc) == 16);

struct texture_view_desc {
    // 0 (undefined) takes the texture's own format.
    resource_format format = resource_format::undefined;
    // 0 one-dimensional, 1 two-dimensional, 2 three-dimensional, 3 cube,
    // 5 two-dimensional array.
    std::int32_t dimension = 1;
    std::int32_t first_mip = 0;
    // -1: every remaining mip.
    std::int32_t mip_count = -1;
    std::int32_t first_layer = 0;
    std::int32_t layer_count = 1;
    std::int32_t reserved = 0;
};

static_assert(sizeof(texture_view_desc) == 28);
static_assert(sizeof(sampler_desc) == 40);

struct buffer_binding {
    binding_point point;
    buffer_handle buffer;
    buffer_view_desc view;
};

struct texture_binding {
    binding_point point;
    texture_handle texture;
    texture_view_desc view;
};

struct sampler_binding {
    binding_point point;
    sampler_desc sampler;
};

// The resources of one binding set, by name. Nothing is validated or
// replaced here: a name given twice keeps both entries, and the backend
// uses the first. A handle of all ones writes a null descriptor.
struct binding_set_contents {
    std::vector<buffer_binding> buffers;
    std::vector<texture_binding> textures;
    std::vector<sampler_binding> samplers;
    // A descriptor whose name is missing here is left unchanged instead of
    // failing; dynamically bound buffers must always be present.
    bool allow_missing = false;

    explicit binding_set_contents(bool allow_missing = false) : allow_missing(allow_missing) {}

    void set_buffer(const vq_std::hashed_name& name, buffer_handle buffer, const buffer_view_desc& view);
    void set_texture(const vq_std::hashed_name& name, std::int32_t index, texture_handle texture,
                     const texture_view_desc& view);
    void set_texture(const vq_std::hashed_name& name, texture_handle texture, const texture_view_desc& view);
    void set_sampler(const vq_std::hashed_name& name, const sampler_desc& sampler);
};

// Places one dynamically bound buffer at a byte offset when a set is bound.
struct dynamic_offset {
    binding_point point;
    std::uint64_t offset = 0;
};

}  // namespace mesh
}  // namespace vq_gfx
