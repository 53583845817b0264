#include "engine/zel/graphics/assets/texture_2d_instance_array_builder.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/format_sizes.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/transition_barrier.hpp"

namespace zel::graphics::assets {
namespace {

constexpr resource_state shader_resource_state = 0xC0;  // pixel plus non-pixel shader resource
constexpr resource_state copy_source_state = 0x800;
constexpr resource_state copy_dest_state = 0x400;
constexpr const char* incompatible = "Textures not compatible for instanced drawing.";

#define ZEL_ARRAY_CHECK(condition)                                                                          \
    do {                                                                                                    \
        if (!(condition))                                                                                   \
            throw graphics_error(check_source_path(__FILE__).c_str(), __LINE__, __PRETTY_FUNCTION__, #condition, \
                                 incompatible);                                                             \
    } while (false)

void check_compatible(const texture_desc& desc, const texture_desc& reference_desc) {
    ZEL_ARRAY_CHECK(desc.width == reference_desc.width);
    ZEL_ARRAY_CHECK(desc.height == reference_desc.height);
    ZEL_ARRAY_CHECK(desc.mip_levels == reference_desc.mip_levels);
    ZEL_ARRAY_CHECK(desc.format == reference_desc.format);
}

std::int32_t mip_count(const texture_desc& desc) {
    if (desc.mip_levels > 0) return desc.mip_levels;
    std::int32_t levels = 1;
    for (std::int32_t edge = std::max(desc.width, desc.height); edge > 1; edge /= 2) ++levels;
    return levels;
}

// Initial data of zeros for every subresource of a texture of `desc`, all
// pointing into `zeros`.
std::vector<subresource_data> zero_data(const texture_desc& desc, std::vector<std::uint8_t>& zeros) {
    const std::int32_t mips = mip_count(desc);
    const std::int32_t slices = std::max(desc.array_size, 1);
    const bool blocks = is_block_compressed(desc.format);
    const std::uint32_t bits = bits_per_texel(desc.format);
    std::vector<subresource_data> out;
    std::vector<std::pair<std::int32_t, std::int32_t>> pitches;
    std::size_t largest = 0;
    for (std::int32_t m = 0; m < mips; ++m) {
        const std::int32_t w = std::max(desc.width >> m, 1);
        const std::int32_t h = std::max(desc.height >> m, 1);
        const std::int32_t columns = blocks ? (w + 3) / 4 : w;
        const std::int32_t rows = blocks ? (h + 3) / 4 : h;
        const std::int32_t row_pitch =
            static_cast<std::int32_t>((static_cast<std::uint64_t>(columns) * bits * (blocks ? 16 : 1) + 7) / 8);
        pitches.emplace_back(row_pitch, row_pitch * rows);
        largest = std::max(largest, static_cast<std::size_t>(row_pitch) * static_cast<std::size_t>(rows));
    }
    zeros.assign(std::max<std::size_t>(largest, 1), 0);
    for (std::int32_t s = 0; s < slices; ++s)
        for (std::int32_t m = 0; m < mips; ++m)
            out.push_back({zeros.data(), pitches[static_cast<std::size_t>(m)].first,
                           pitches[static_cast<std::size_t>(m)].second});
    return out;
}

}  // namespace

texture_2d_instance_array_builder::texture_2d_instance_array_builder(graphics::device& device)
    : device_(&device),
      command_list_(device.create_command_list(command_list_type::direct, false, nullptr,
                                               "texture_2d_instance_array_builder")) {
    // Closed at once, so that every build starts with a reset.
    command_list_->close();
}

texture_2d_instance_array_builder::~texture_2d_instance_array_builder() = default;

int texture_2d_instance_array_builder::add_and_evaluate_index(const std::shared_ptr<texture>& texture) {
    if (!texture) throw graphics_error("No texture given for instanced drawing.");
    if (!textures_.empty()) check_compatible(texture->description(), textures_.begin()->first->description());
    if (auto found = textures_.find(texture); found != textures_.end()) return found->second;
    const int index = static_cast<int>(textures_.size());
    textures_.emplace(texture, index);
    return index;
}

std::shared_ptr<texture> texture_2d_instance_array_builder::build() {
    graphics::device& device = *device_;
    if (textures_.empty()) {
        // Opaque white, written explicitly.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        const subresource_data data{white, 4, 4};
        const texture_desc desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 1, 1, 0, 1, 1);
        return std::make_shared<texture>(device, 4u, desc, shader_resource_state, &data);
    }

    const texture_desc reference = textures_.begin()->first->description();
    if (textures_.size() == 1) {
        // The array always has two slices; the second is written with zeros
        // rather than left with whatever the memory held.
        std::vector<std::uint8_t> zeros;
        const std::vector<subresource_data> data = zero_data(reference, zeros);
        textures_.emplace(std::make_shared<texture>(device, 4u, reference, shader_resource_state, data.data()), 1);
    }

    texture_desc array_desc = reference;
    array_desc.array_size = static_cast<std::int32_t>(textures_.size());
    auto array = std::make_shared<texture>(device, 1u, array_desc, copy_dest_state, nullptr);
    const std::int32_t mips = mip_count(reference);

    command_queue& queue = device.main_command_queue();
    const std::int32_t nodes = device.afr().node_count;
    const auto barrier = [this](const resource_barrier& b) { command_list_->resource_barriers(1, &b); };
    for (std::int32_t node = 0; node < nodes; ++node) {
        command_list_->reset(nullptr, node);
        for (const auto& [source, slice] : textures_) {
            barrier(transition_barrier(source->native(), shader_resource_state, copy_source_state));
            for (std::int32_t m = 0; m < reference.mip_levels; ++m)
                command_list_->copy_texture_region(array->native(), command_list_->subresource_index(m, slice, mips), 0,
                                                   0, 0, source->native(),
                                                   command_list_->subresource_index(m, 0, mips), nullptr);
            barrier(transition_barrier(source->native(), copy_source_state, shader_resource_state));
        }
        barrier(transition_barrier(array->native(), copy_dest_state, shader_resource_state));
        command_list_->close();

        command_list* lists[] = {command_list_.get()};
        queue.execute(1, lists);
        const std::unique_ptr<fence> done = device.create_fence(0, 0);
        const std::unique_ptr<fence_event> event = device.create_fence_event(true);
        queue.signal(*done, 1, node);
        if (done->completed_value() < 1) {
            done->set_event_on_completion(1, *event);
            event->wait();
        }
    }

    textures_.clear();
    return array;
}

}  // namespace zel::graphics::assets
