#include "engine/zel/graphics/rendering/shadow_texture_collection.hpp"

#include <string>

#include "engine/zel/check_failed.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/pooled_edge_length.hpp"
#include "engine/zel/graphics/transition_barrier.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr resource_state shader_resource_state = 192;
constexpr resource_state depth_write_state = 16;

// Every level has one mip, so a slice is the subresource of its index.
resource_barrier slice_transition(const shadow_texture& slice, resource_state before, resource_state after) {
    return transition_barrier(slice.texture->native(), before, after, static_cast<std::uint32_t>(slice.first_slice));
}

}  // namespace

// One of the two command lists around the frame's shadow drawing.
class shadow_texture_collection::transition_source final : public task_data_source<command_list> {
public:
    transition_source(shadow_texture_collection& owner, graphics::device& device, bool before)
        : owner_(owner),
          list_(device.create_command_list(command_list_type::direct, true, nullptr,
                                           "shadow_texture_transition_source")),
          before_(before) {
        list_->close();
    }

    command_list* data() override {
        list_->reset(nullptr, -1);
        owner_.record_transitions(*list_, before_);
        list_->close();
        return list_.get();
    }

private:
    shadow_texture_collection& owner_;
    std::unique_ptr<command_list> list_;
    bool before_;
};

// The deleter of handed-out slices: gives the slice back to its pool.
struct shadow_texture_collection::releaser {
    shadow_texture_collection* pool;
    void operator()(shadow_texture* slice) const { pool->give_back(slice); }
};

shadow_texture_collection::shadow_texture_collection(graphics::device& device, aliasing_heap_group& lane,
                                                     std::int32_t largest_edge)
    : device_(device), largest_edge_(largest_edge), smallest_edge_(largest_edge) {
    before_barriers_.reserve(7);
    after_barriers_.reserve(7);
    std::int32_t edge = largest_edge;
    for (std::int32_t level = 0; level < level_count; ++level, edge /= 2) {
        texture_desc desc(DXGI_FORMAT_R16_TYPELESS, texture_desc::shader_resource | texture_desc::depth_stencil, edge,
                          edge, 0, 1, slice_counts_[static_cast<std::size_t>(level)]);
        lane.place(desc, [this, level, desc](resource_heap& heap, std::uint64_t offset) {
            create_array(level, desc, heap, offset);
        });
        smallest_edge_ = edge;
    }
    lane.finishers.push_back([this] { describe_array_views(); });
    before_ = std::make_unique<transition_source>(*this, device, true);
    after_ = std::make_unique<transition_source>(*this, device, false);
}

shadow_texture_collection::~shadow_texture_collection() = default;

void shadow_texture_collection::create_array(std::int32_t level, const texture_desc& desc, resource_heap& heap,
                                             std::uint64_t offset) {
    resource_clear_value clear;
    clear.format = DXGI_FORMAT_D16_UNORM;
    clear.depth_stencil.depth = 1.0f;
    clear.depth_stencil.stencil = 0;
    auto array = std::make_shared<graphics::texture>(heap, offset, desc, shader_resource_state, clear);
    array->set_name("shadow_map_array");
    arrays_[static_cast<std::size_t>(level)] = array;
    // Construction is single-threaded: no lock.
    for (std::int32_t slice = 0; slice < desc.array_size; ++slice)
        free_.emplace(desc.width, std::make_unique<shadow_texture>(device_, desc.width, level, array, slice, 1));
}

void shadow_texture_collection::describe_array_views() {
    for (std::size_t level = 0; level < arrays_.size(); ++level)
        array_views_[level] = resource_view_for_texture_array(arrays_[level]->description());
}

std::shared_ptr<shadow_texture> shadow_texture_collection::find(float edge_length) {
    std::int32_t edge = pooled_edge_length(edge_length, smallest_edge_, largest_edge_);
    light_mutex::scoped_lock lock(pool_lock_);
    auto found = free_.find(edge);
    while (found == free_.end() && edge > smallest_edge_) {
        edge = std::max(edge / 2, smallest_edge_);
        found = free_.find(edge);
    }
    if (found == free_.end()) {
        const std::string message = "Ran out of shadow maps for edge length of " + std::to_string(edge) + "!";
        // The failed check throws; the pool lock is released on the way out.
        ZEL_FAIL(message.c_str());
    }
    shadow_texture* slice = found->second.release();
    free_.erase(found);
    // Should making the holder fail, the deleter puts the slice back (the
    // lock is recursive).
    return std::shared_ptr<shadow_texture>(slice, releaser{this});
}

bool shadow_texture_collection::is_other_edge_length_available(float current_edge_length, float wanted_edge_length) {
    const std::int32_t wanted = pooled_edge_length(wanted_edge_length, smallest_edge_, largest_edge_);
    const std::int32_t current = pooled_edge_length(current_edge_length, smallest_edge_, largest_edge_);
    light_mutex::scoped_lock lock(pool_lock_);
    return wanted != current && free_.count(wanted) > 0;
}

void shadow_texture_collection::give_back(shadow_texture* slice) {
    std::unique_ptr<shadow_texture> owned(slice);
    const auto edge = static_cast<std::int32_t>(slice->viewport.width);
    if (edge > largest_edge_) return;
    light_mutex::scoped_lock lock(pool_lock_);
    free_.emplace(edge, std::move(owned));
}

std::size_t shadow_texture_collection::free_count(std::int32_t edge_length) {
    light_mutex::scoped_lock lock(pool_lock_);
    return free_.count(edge_length);
}

void shadow_texture_collection::add_transitions(const shadow_texture& slice) {
    light_mutex::scoped_lock lock(transition_lock_);
    before_barriers_.push_back(slice_transition(slice, shader_resource_state, depth_write_state));
    after_barriers_.push_back(slice_transition(slice, depth_write_state, shader_resource_state));
}

void shadow_texture_collection::record_transitions(command_list& list, bool before) {
    light_mutex::scoped_lock lock(transition_lock_);
    std::vector<resource_barrier>& barriers = before ? before_barriers_ : after_barriers_;
    if (!barriers.empty()) list.resource_barriers(static_cast<std::int32_t>(barriers.size()), barriers.data());
    if (!before) {
        before_barriers_.clear();
        after_barriers_.clear();
    }
}

std::shared_ptr<graphics::texture> shadow_texture_collection::texture_array(std::int32_t level) const {
    ZEL_GRAPHICS_CHECK(level >= 0 && level < level_count);
    return arrays_[static_cast<std::size_t>(level)];
}

const resource_view_desc& shadow_texture_collection::array_view(std::int32_t level) const {
    ZEL_GRAPHICS_CHECK(level >= 0 && level < level_count);
    return array_views_[static_cast<std::size_t>(level)];
}

std::int32_t shadow_texture_collection::slice_count(std::int32_t level) const {
    ZEL_GRAPHICS_CHECK(level >= 0 && level < level_count);
    return slice_counts_[static_cast<std::size_t>(level)];
}

}  // namespace zel::graphics::rendering
