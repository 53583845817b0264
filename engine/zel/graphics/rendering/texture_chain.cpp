#include "engine/zel/graphics/rendering/texture_chain.hpp"

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/transition_barrier.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace zel::graphics {
namespace {

constexpr resource_state common_state = 0;
constexpr resource_state copy_dest_state = 1024;
constexpr resource_state copy_source_state = 2048;
constexpr resource_state render_target_state = 4;
constexpr resource_state all_shader_resource_state = 192;

resource_barrier transition(const texture& t, resource_state before, resource_state after) {
    return transition_barrier(t.native(), before, after);
}

// A render target clears to zero in its own format.
resource_clear_value zero_clear(const texture_desc& desc) {
    resource_clear_value clear;
    clear.format = desc.format;
    return clear;
}

}  // namespace

texture_chain::texture_chain(graphics::device& device, const texture_desc& desc, std::int32_t count,
                             const std::string& name, bool shader_read_only, resource_memory memory,
                             bool no_initial_state, std::uint32_t visible_node_mask)
    : nodes_(&device.afr()),
      count_(count),
      shader_read_only_(shader_read_only),
      unordered_access_(desc.usage_flags == unordered_access_usage),
      makes_textures_(desc.usage_flags == unordered_access_usage || desc.usage_flags == render_target_usage),
      no_initial_state_(no_initial_state) {
    ZEL_GRAPHICS_CHECK(count > 0);
    textures_.reserve(2 * static_cast<std::size_t>(count));
    if (makes_textures_) {
        const resource_clear_value clear = unordered_access_ ? resource_clear_value{} : zero_clear(desc);
        for (std::int32_t slot = 0; slot < 2; ++slot)
            for (std::int32_t i = 0; i < count; ++i)
                textures_.push_back(
                    std::make_unique<texture>(device, memory, desc, initial_state(slot), clear, -1, visible_node_mask));
    }
    create_views(device, desc, name);
}

texture_chain::texture_chain(graphics::device& device, texture_heap_allocator& allocator, const texture_desc& desc,
                             std::int32_t count, const std::string& name, bool shader_read_only)
    : nodes_(&device.afr()),
      count_(count),
      shader_read_only_(shader_read_only),
      unordered_access_(desc.usage_flags == unordered_access_usage),
      makes_textures_(desc.usage_flags == unordered_access_usage || desc.usage_flags == render_target_usage) {
    ZEL_GRAPHICS_CHECK(count > 0);
    if (!makes_textures_) {
        create_views(device, desc, name);
        return;
    }
    // Placements may run in any order; each fills its own entry.
    textures_.resize(2 * static_cast<std::size_t>(count));
    const resource_clear_value clear = unordered_access_ ? resource_clear_value{} : zero_clear(desc);
    for (std::int32_t slot = 0; slot < 2; ++slot)
        for (std::int32_t i = 0; i < count; ++i)
            allocator.request_placement(desc, [this, desc, clear, slot, i](resource_heap& heap, std::uint64_t offset) {
                textures_[index_of(slot, i)] = std::make_unique<texture>(heap, offset, desc, initial_state(slot), clear);
            });
    allocator.when_placed([this, &device, desc, name] { create_views(device, desc, name); });
}

resource_state texture_chain::initial_state(std::int32_t slot) const {
    if (no_initial_state_) return common_state;
    if (slot == 0) return write_state();
    return unordered_access_ ? read_state() : all_shader_resource_state;
}

std::size_t texture_chain::index_of(std::int32_t slot, std::int32_t index) const {
    ZEL_GRAPHICS_CHECK(slot >= 0 && slot < 2 && index >= 0 && index < count_);
    return static_cast<std::size_t>(slot) * static_cast<std::size_t>(count_) + static_cast<std::size_t>(index);
}

void texture_chain::check_ready() const {
    ZEL_GRAPHICS_CHECK_MESSAGE(ready_, "The texture chain is used before its textures were placed");
}

void texture_chain::create_views(graphics::device& device, const texture_desc&, const std::string& name) {
    unordered_tables_.clear();
    framebuffers_.clear();
    resource_tables_.clear();
    barriers_.clear();
    if (makes_textures_) {
        for (std::int32_t slot = 0; slot < 2; ++slot)
            for (std::int32_t i = 0; i < count_; ++i) {
                texture* t = textures_[index_of(slot, i)].get();
                ZEL_GRAPHICS_CHECK_MESSAGE(t, "A texture of the chain was never placed");
                t->set_name((name + "_element_" + std::to_string(slot) + "_texture_" + std::to_string(i)).c_str());
            }
        for (std::int32_t slot = 0; slot < 2; ++slot) {
            resource_table_desc shader_resources(count_);
            for (std::int32_t i = 0; i < count_; ++i) shader_resources.add_texture(texture_at_unchecked(slot, i));
            if (unordered_access_) {
                unordered_target_table_desc targets(count_);
                for (std::int32_t i = 0; i < count_; ++i) targets.add_texture(texture_at_unchecked(slot, i));
                unordered_tables_.push_back(targets.create(device));
            } else {
                std::vector<const texture*> targets;
                for (std::int32_t i = 0; i < count_; ++i) targets.push_back(&texture_at_unchecked(slot, i));
                framebuffers_.push_back(make_framebuffer(device, targets));
            }
            resource_tables_.push_back(shader_resources.create(device));
        }
        // Slot value c: each index's slot-c texture becomes writable, then
        // its other texture readable.
        const resource_state read = unordered_access_ ? read_state() : all_shader_resource_state;
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < count_; ++k) {
                barriers_.push_back(transition(texture_at_unchecked(c, k), read, write_state()));
                barriers_.push_back(transition(texture_at_unchecked(1 - c, k), write_state(), read));
            }
    }
    ready_ = true;
}

void texture_chain::swap() {
    const std::int32_t next = 1 - current_slot();
    current_.fill(next);
}

std::int32_t texture_chain::current_slot() const { return current_[static_cast<std::size_t>(nodes_->current_node)]; }

const resource_barrier* texture_chain::slot_barriers(std::int32_t slot) const {
    check_ready();
    ZEL_GRAPHICS_CHECK(slot == 0 || slot == 1);
    if (barriers_.empty()) return nullptr;
    return barriers_.data() + 2 * static_cast<std::size_t>(count_) * static_cast<std::size_t>(slot);
}

void texture_chain::record_slot_barriers(command_list& list) const {
    if (const resource_barrier* barriers = slot_barriers(current_slot())) list.resource_barriers(2 * count_, barriers);
}

void texture_chain::copy_current_to_other(command_list& list) const {
    check_ready();
    if (!makes_textures_) return;
    std::vector<resource_barrier> there;
    std::vector<resource_barrier> back;
    for (std::int32_t i = 0; i < count_; ++i) {
        const texture& current = texture_at_unchecked(current_slot(), i);
        const texture& other = texture_at_unchecked(other_slot(), i);
        there.push_back(transition(current, render_target_state, copy_source_state));
        there.push_back(transition(other, all_shader_resource_state, copy_dest_state));
        back.push_back(transition(current, copy_source_state, render_target_state));
        back.push_back(transition(other, copy_dest_state, all_shader_resource_state));
    }
    list.resource_barriers(static_cast<std::int32_t>(there.size()), there.data());
    for (std::int32_t i = 0; i < count_; ++i)
        list.copy_resource(texture_at_unchecked(other_slot(), i).native(), texture_at_unchecked(current_slot(), i).native());
    list.resource_barriers(static_cast<std::int32_t>(back.size()), back.data());
}

void texture_chain::unordered_access_barrier(command_list& list) const {
    check_ready();
    if (!makes_textures_) return;
    resource_barrier barrier;
    barrier.kind = 2;
    barrier.resource = texture_at_unchecked(current_slot(), 0).native();
    list.resource_barriers(1, &barrier);
}

void texture_chain::common_barriers(command_list& list, bool to) const {
    check_ready();
    if (!makes_textures_) return;
    std::vector<resource_barrier> barriers;
    for (std::int32_t i = 0; i < count_; ++i) {
        const texture& t = texture_at_unchecked(current_slot(), i);
        barriers.push_back(to ? transition(t, write_state(), common_state) : transition(t, common_state, write_state()));
    }
    list.resource_barriers(count_, barriers.data());
}

void texture_chain::to_common(command_list& list) const { common_barriers(list, true); }
void texture_chain::from_common(command_list& list) const { common_barriers(list, false); }

const unordered_target_table& texture_chain::unordered_table(std::int32_t slot) const {
    check_ready();
    ZEL_GRAPHICS_CHECK(slot >= 0 && static_cast<std::size_t>(slot) < unordered_tables_.size());
    return *unordered_tables_[static_cast<std::size_t>(slot)];
}

const framebuffer& texture_chain::slot_framebuffer(std::int32_t slot) const {
    check_ready();
    ZEL_GRAPHICS_CHECK(slot >= 0 && static_cast<std::size_t>(slot) < framebuffers_.size());
    return *framebuffers_[static_cast<std::size_t>(slot)];
}

const resource_table& texture_chain::shader_resource_table(std::int32_t slot) const {
    check_ready();
    ZEL_GRAPHICS_CHECK(slot >= 0 && static_cast<std::size_t>(slot) < resource_tables_.size());
    return *resource_tables_[static_cast<std::size_t>(slot)];
}

const texture& texture_chain::texture_at(std::int32_t slot, std::int32_t index) const {
    check_ready();
    ZEL_GRAPHICS_CHECK(makes_textures_);
    return texture_at_unchecked(slot, index);
}

const texture& texture_chain::texture_at_unchecked(std::int32_t slot, std::int32_t index) const {
    return *textures_[index_of(slot, index)];
}

}  // namespace zel::graphics
