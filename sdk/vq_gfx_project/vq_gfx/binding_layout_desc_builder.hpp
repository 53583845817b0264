#pragma once
// Chained builders of a binding layout description:
//
//   binding_layout_desc_builder layout;
//   layout.add_set("Material").add_texture("Albedo").add_sampler("LinearSampler");
//   layout.add_root_constants("RootConstants", 5, 0, 0, resource_state::compute_shader);
//   binding_layout_desc desc = layout.build();
//
// A set builder names its set by position in the layout builder's list, so it
// stays valid when later add_set calls grow the list; used after build has
// emptied the layout it throws std::out_of_range instead of writing into
// freed memory. Finishing one set's chain before starting the next reads best.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/binding_layout_desc.hpp"

namespace vq_gfx {

class binding_layout_desc_builder;

class binding_set_desc_builder {
public:
    binding_set_desc_builder(binding_layout_desc_builder* layout, std::size_t set_index)
        : layout(layout), set_index(set_index) {}

    // The set being built.
    binding_set_desc& set() const;

    // Kind 0: a buffer in a descriptor table.
    binding_set_desc_builder& add_buffer(const vq_std::hashed_name& name);
    // Kind 1: a root descriptor.
    binding_set_desc_builder& add_dynamic_buffer(const vq_std::hashed_name& name);
    binding_set_desc_builder& add_texture(const vq_std::hashed_name& name);
    binding_set_desc_builder& add_sampler(const vq_std::hashed_name& name);
    // The general form behind the adders and the declaration builder.
    binding_set_desc_builder& add(const vq_std::hashed_name& name, binding_kind kind, std::int32_t array_index,
                                  const binding_declaration& declaration, texture_view_dimension dimension);

    binding_layout_desc_builder* layout;
    std::size_t set_index;
    // Nothing reads it.
    std::uint64_t reserved = 0;
};

class binding_layout_desc_builder {
public:
    // Appends an empty set; space -1 leaves registers and spaces to the shaders.
    binding_set_desc_builder add_set(const std::string& name, std::int32_t space = -1, std::uint64_t reserved = 0);
    binding_layout_desc_builder& add_root_constants(const vq_std::hashed_name& name, std::uint32_t value_count,
                                                    std::int32_t space, std::int32_t shader_register,
                                                    resource_state stage_mask);
    binding_layout_desc_builder& add_named_register(const vq_std::hashed_name& name, std::int32_t space,
                                                    std::int32_t shader_register);
    binding_layout_desc_builder& add_shader(std::uint64_t shader);
    binding_layout_desc_builder& add_graphics_shaders(std::uint64_t vertex, std::uint64_t hull, std::uint64_t domain,
                                                      std::uint64_t geometry, std::uint64_t pixel);

    // Moves the collected lists into the description and leaves the builder
    // empty. Throws std::runtime_error "Multiple resources are clashing in the
    // binding sets!" when one binding point occurs twice anywhere in the
    // layout, even in different sets; the builder then keeps its lists.
    binding_layout_desc build();

    // The lists collected so far.
    binding_layout_desc desc;
};

}  // namespace vq_gfx
