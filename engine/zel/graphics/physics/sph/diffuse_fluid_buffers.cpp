#include "engine/zel/graphics/physics/sph/diffuse_fluid_buffers.hpp"

#include <string>
#include <vector>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/physics/sph/diffuse_fluid_constants.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace zel::graphics::physics::sph {
namespace {

constexpr resource_memory default_heap = 1;
constexpr resource_memory readback_heap = 3;
constexpr resource_state non_pixel_shader_resource = 64;
constexpr resource_state indirect_argument = 512;
constexpr resource_state copy_destination = 1024;
constexpr resource_state copy_source = 2048;
constexpr std::uint32_t shader_resource_and_unordered_access = 5;
constexpr std::int32_t float4_bytes = 16;

}  // namespace

diffuse_fluid_buffers::diffuse_fluid_buffers(graphics::device& device, std::int32_t capacity) : capacity_(capacity) {
    const std::vector<std::array<float, 4>> start = diffuse_fluid_initial_positions(capacity);
    const std::int32_t position_bytes = capacity * float4_bytes;
    const subresource_data positions{start.data(), position_bytes, position_bytes};
    positions_ = std::make_unique<buffer_chain>(device, buffer_desc{position_bytes, shader_resource_and_unordered_access},
                                                float4_bytes, capacity, 1, 1, "diffuse_fluid_pos", &positions);
    initial_positions_ =
        std::make_unique<buffer>(device, default_heap, buffer_desc{position_bytes, 0}, copy_source, &positions);

    const subresource_data counters{diffuse_fluid_initial_counters.data(), counter_bytes, counter_bytes};
    counters_ = std::make_unique<buffer>(device, default_heap,
                                         buffer_desc{counter_bytes, shader_resource_and_unordered_access},
                                         non_pixel_shader_resource, &counters);
    counter_reset_ =
        std::make_unique<buffer>(device, default_heap, buffer_desc{counter_bytes, 0}, copy_source, &counters);
    counter_readback_ =
        std::make_unique<buffer>(device, readback_heap, buffer_desc{counter_bytes, 0}, copy_destination, nullptr);

    velocities_ = std::make_unique<buffer_chain>(device,
                                                 buffer_desc{position_bytes, shader_resource_and_unordered_access},
                                                 float4_bytes, capacity, 2, 1, "diffuse_fluid_velocity", nullptr);
    for (std::size_t chain = 0; chain < parent_indices_.size(); ++chain)
        parent_indices_[chain] = std::make_unique<buffer_chain>(
            device, buffer_desc{position_bytes, shader_resource_and_unordered_access}, float4_bytes, capacity, 2, 1,
            "diffuse_parent_indicesmetachain_" + std::to_string(chain), nullptr);

    indirect_arguments_ = std::make_unique<buffer>(
        device, default_heap, buffer_desc{indirect_argument_bytes, shader_resource_and_unordered_access},
        indirect_argument, nullptr);

    // Structured views of 4-byte words over both small buffers.
    unordered_view_desc unordered;
    unordered.dimension = 1;  // buffer
    unordered.b = 4;
    unordered.e = counter_bytes / 4;
    resource_view_desc shader_resource;
    shader_resource.dimension = view_buffer;
    shader_resource.b = counter_bytes / 4;
    shader_resource.c = 4;
    unordered_target_table_desc unordered_desc(2);
    resource_table_desc resource_desc(2);
    for (const buffer* b : {counters_.get(), indirect_arguments_.get()}) {
        unordered_desc.add(b->native(), unordered);
        resource_desc.add(b->native(), shader_resource);
    }
    unordered_table_ = unordered_desc.create(device);
    resource_table_ = resource_desc.create(device);
}

}  // namespace zel::graphics::physics::sph
