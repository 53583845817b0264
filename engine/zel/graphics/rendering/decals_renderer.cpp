#include "engine/zel/graphics/rendering/decals_renderer.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

resource_view_desc buffer_view(std::uint32_t first_element, std::uint32_t count, std::uint32_t stride) {
    resource_view_desc v;
    v.format = 0;
    v.dimension = view_buffer;
    v.a = static_cast<std::int32_t>(first_element);
    v.b = static_cast<std::int32_t>(count);
    v.c = static_cast<std::int32_t>(stride);
    return v;
}

// The table's textures in index order; an empty texture slot gets a null
// 2-D view so the indices of the others stay right.
void add_texture_views(resource_table_desc& desc, const std::map<const texture*, std::uint32_t>& table) {
    std::vector<std::pair<std::uint32_t, const texture*>> ordered;
    for (const auto& [t, index] : table) ordered.emplace_back(index, t);
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [index, t] : ordered) {
        if (t)
            desc.add_texture(*t);
        else
            desc.add_empty(resource_view(0, view_texture_2d));
    }
}

}  // namespace

decals_renderer::decals_renderer(graphics::device& device, std::uint32_t frames_in_flight,
                                 std::vector<std::shared_ptr<decal>> decals)
    : device_(&device), frames_in_flight_(frames_in_flight), decals_(std::move(decals)) {
    ZEL_GRAPHICS_CHECK(frames_in_flight_ > 0);
}

decals_renderer::~decals_renderer() {
    resource_tables_.clear();
    release_buffer();
}

void decals_renderer::release_buffer() {
    if (!buffer_) return;
    device_->unmap(buffer_->native(), 0, map_every_node);
    buffer_.reset();
    mapped_.clear();
}

void decals_renderer::gather_decals() {
    const auto n = static_cast<std::uint32_t>(decals_.size());
    if (n == 0) return;
    // Ids are this renderer's own, so the buffer sized by n holds every
    // one, whatever other scenes made decals before.
    for (std::uint32_t i = 0; i < n; ++i) decals_[i]->set_id(i);

    index_table_size_ = (16 * n + record_size - 1) / record_size * record_size;
    frame_block_size_ = record_size * n;
    const std::uint64_t size = std::uint64_t{frames_in_flight_} * frame_block_size_ + index_table_size_;
    ZEL_GRAPHICS_CHECK(size <= static_cast<std::uint64_t>(INT32_MAX));
    if (!buffer_ || static_cast<std::uint64_t>(buffer_->size()) < size) {
        release_buffer();
        buffer_ = std::make_unique<graphics::buffer>(*device_, memory_kinds::upload,
                                                     buffer_desc{static_cast<std::int32_t>(size), 0},
                                                     resource_states::generic_read, nullptr);
        mapped_ = device_->map(buffer_->native(), 0, map_every_node, map_write, 0, 0, static_cast<std::int32_t>(size))
                      .data;
    }

    for (auto& table : texture_tables_) table.clear();
    bound_textures_.clear();
    for (const auto& d : decals_) {
        const std::shared_ptr<texture> maps[4] = {d->diffuse_map(), d->normal_map(), d->opacity_map(),
                                                  d->luminance_map()};
        std::uint32_t indices[4];
        for (int kind = 0; kind < 4; ++kind) {
            auto& table = texture_tables_[kind];
            const auto [entry, added] = table.emplace(maps[kind].get(), static_cast<std::uint32_t>(table.size()));
            if (added) bound_textures_.push_back(maps[kind]);
            indices[kind] = entry->second;
        }
        for (void* node_data : mapped_)
            std::memcpy(static_cast<std::uint8_t*>(node_data) + 16 * std::size_t{d->id()}, indices, sizeof indices);
    }

    resource_tables_.resize(frames_in_flight_);
    for (std::uint32_t f = 0; f < frames_in_flight_; ++f) {
        resource_table_desc desc(2);
        desc.add(buffer_->native(), buffer_view(0, index_table_size_ / 4, 4));
        desc.add(buffer_->native(), buffer_view((f * frame_block_size_ + index_table_size_) / record_size, n,
                                                record_size));
        for (const auto& table : texture_tables_) add_texture_views(desc, table);
        resource_tables_[f] = desc.create(*device_);
    }
}

void decals_renderer::upload_decals() {
    if (!buffer_) return;
    const std::size_t block = std::size_t{frame_index_} * frame_block_size_ + index_table_size_;
    ZEL_GRAPHICS_CHECK(frame_index_ < frames_in_flight_);
    for (const auto& d : decals_) {
        if (!d->take_pending_upload(frame_index_)) continue;
        for (void* node_data : mapped_)
            std::memcpy(static_cast<std::uint8_t*>(node_data) + block + std::size_t{record_size} * d->id(),
                        &d->gpu_record(), record_size);
    }
}

}  // namespace zel::graphics::rendering
