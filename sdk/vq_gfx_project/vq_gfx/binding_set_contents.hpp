#pragma once
// Which resources a binding set is bound to: one entry per binding point,
// matched to the layout's bindings by point when the backend updates the set.
// Nothing here knows the layout.
//
// Setters never replace an earlier entry: a point set twice has two entries.
// A single-element binding uses the first entry of its point in list order;
// an all-elements binding (array index -1) takes every entry of its name in
// list order.
#include <cstdint>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/binding_point.hpp"
#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"
#include "sdk/vq_gfx_project/vq_gfx/sampler_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/texture_view_dimension.hpp"

namespace vq_gfx {

struct buffer_range {
    // undefined: a structured or raw view.
    resource_format format = resource_format::undefined;
    std::uint64_t offset = 0;
    // Elements of a shader-resource or unordered-access view.
    std::uint32_t element_count = 0;
    // Element stride of a structured view, or the byte size of a constant-buffer
    // view; 0 takes it from the shader's reflection.
    std::uint32_t stride = 0;
};

struct texture_view {
    resource_format format = resource_format::undefined;
    texture_view_dimension dimension = texture_view_dimension::none;
    // Most detailed mip of a read view, mip slice of a read-write view.
    std::uint32_t mip = 0;
    std::uint32_t mip_count = 0;
    // First array slice (first cube face of a cube array); other than 0 on a
    // 1D, 2D or cube view it makes an array view.
    std::uint32_t first_slice = 0;
    // Array slices (cubes of a cube array).
    std::uint32_t slice_count = 0;
    // Carried, not read by the Direct3D 12 backend.
    std::uint32_t reserved[2] = {0, 0};
};

// A resource handle of -1 in an entry still fills its slot (with a view
// without a resource).
struct buffer_binding {
    binding_point point;
    std::uint64_t buffer = no_handle;
    buffer_range range;
};

struct texture_binding {
    binding_point point;
    std::uint64_t texture = no_handle;
    texture_view view;
};

struct sampler_binding {
    binding_point point;
    sampler_desc sampler;
};

struct sampler_feedback_binding {
    binding_point point;
    // The texture that is sampled, and the texture that records its sampling.
    std::uint64_t texture = no_handle;
    std::uint64_t feedback_texture = no_handle;
};

struct acceleration_structure_binding {
    binding_point point;
    // The buffer holding the acceleration structure.
    std::uint64_t buffer = no_handle;
};

class binding_set_contents {
public:
    // With `null_descriptors`, descriptor-table slots that no entry fills get
    // null descriptors; without it such a slot makes the update fail.
    explicit binding_set_contents(bool null_descriptors = false) : null_descriptors(null_descriptors) {}

    binding_set_contents& set_texture(const vq_std::hashed_name& name, std::int32_t array_index,
                                      texture_handle texture, const texture_view& view);
    binding_set_contents& set_texture(const vq_std::hashed_name& name, texture_handle texture,
                                      const texture_view& view);
    binding_set_contents& set_buffer(const vq_std::hashed_name& name, buffer_handle buffer, const buffer_range& range);
    binding_set_contents& set_sampler(const vq_std::hashed_name& name, const sampler_desc& sampler);
    binding_set_contents& set_sampler_feedback(const vq_std::hashed_name& name, std::int32_t array_index,
                                               texture_handle texture, texture_handle feedback_texture);
    binding_set_contents& set_acceleration_structure(const vq_std::hashed_name& name, buffer_handle buffer);

    std::vector<buffer_binding> buffers;
    std::vector<texture_binding> textures;
    std::vector<sampler_binding> samplers;
    std::vector<sampler_feedback_binding> sampler_feedback;
    std::vector<acceleration_structure_binding> acceleration_structures;
    bool null_descriptors;
};

// The entry a single-element binding of `point` uses: the first in list order,
// or null when the list has none.
template <typename Entry>
const Entry* first_entry(const std::vector<Entry>& entries, const binding_point& point) {
    for (const Entry& entry : entries)
        if (entry.point == point) return &entry;
    return nullptr;
}

// The entries an all-elements binding of `name` takes, in list order.
template <typename Entry>
std::vector<const Entry*> entries_named(const std::vector<Entry>& entries, const vq_std::hashed_name& name) {
    std::vector<const Entry*> found;
    for (const Entry& entry : entries)
        if (entry.point.name == name) found.push_back(&entry);
    return found;
}

}  // namespace vq_gfx
