#pragma once
// Two slots of n textures (render targets or unordered-access targets) with
// a current slot per GPU node: passes write the current slot's framebuffer
// or unordered table and read the other slot's shader-resource table. After
// swap, users issue the slot's barrier list, which makes the current slot
// writable and the other readable.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/rendering/texture_heap_allocator.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"

namespace zel::graphics {

class device;

class texture_chain {
public:
    // Usage flags that select the kind of chain; other usages make no
    // textures.
    static constexpr std::uint32_t render_target_usage = texture_desc::shader_resource | texture_desc::render_target;
    static constexpr std::uint32_t unordered_access_usage =
        texture_desc::shader_resource | texture_desc::unordered_access;

    // Committed textures in `memory`: slot 0 starts writable (unordered
    // access or render target), slot 1 readable; with `no_initial_state`
    // every texture starts in COMMON and the first use must call
    // from_common. `visible_node_mask` names the GPU nodes besides each
    // texture's own that may read it (0: its own node only).
    texture_chain(graphics::device& device, const texture_desc& desc, std::int32_t count, const std::string& name,
                  bool shader_read_only, resource_memory memory = 1, bool no_initial_state = false,
                  std::uint32_t visible_node_mask = 0);
    // Placed textures: one placement request per texture with `allocator`
    // and a last callback that makes the views. Until that has run the chain
    // has no views (ready() is false) and must not be used. The allocator
    // calls back into the chain, so the chain outlives its placements.
    texture_chain(graphics::device& device, texture_heap_allocator& allocator, const texture_desc& desc,
                  std::int32_t count, const std::string& name, bool shader_read_only);
    texture_chain(const texture_chain&) = delete;
    texture_chain& operator=(const texture_chain&) = delete;

    // Names the textures "<name>_element_<slot>_texture_<index>" and makes
    // the tables or framebuffers and the barriers of both slot values.
    void create_views(graphics::device& device, const texture_desc& desc, const std::string& name);

    // Flips the current node's slot and gives every node that value.
    void swap();
    std::int32_t current_slot() const;
    std::int32_t other_slot() const { return 1 - current_slot(); }
    bool ready() const { return ready_; }
    std::int32_t count() const { return count_; }
    bool unordered_access() const { return unordered_access_; }

    // The 2 x n barriers of the current slot value: each index's current
    // texture becomes writable, then its other texture readable.
    void record_slot_barriers(command_list& list) const;
    const resource_barrier* slot_barriers(std::int32_t slot) const;
    // Render targets: current into other, index by index, with the
    // transitions there and back around the copies.
    void copy_current_to_other(command_list& list) const;
    // One unordered-access barrier on the current slot's first texture.
    void unordered_access_barrier(command_list& list) const;
    // The current slot's textures from their write state to COMMON, and back.
    void to_common(command_list& list) const;
    void from_common(command_list& list) const;

    const unordered_target_table& unordered_table(std::int32_t slot) const;
    const framebuffer& slot_framebuffer(std::int32_t slot) const;
    const resource_table& shader_resource_table(std::int32_t slot) const;
    const texture& texture_at(std::int32_t slot, std::int32_t index) const;

private:
    resource_state read_state() const { return shader_read_only_ ? 64u : 192u; }
    resource_state write_state() const { return unordered_access_ ? 8u : 4u; }
    resource_state initial_state(std::int32_t slot) const;
    std::size_t index_of(std::int32_t slot, std::int32_t index) const;
    const texture& texture_at_unchecked(std::int32_t slot, std::int32_t index) const;
    void check_ready() const;
    void common_barriers(command_list& list, bool to) const;

    const afr_state* nodes_;
    std::array<std::int32_t, afr_state::max_node_count> current_{};
    std::int32_t count_;
    bool shader_read_only_;
    bool unordered_access_;
    bool makes_textures_;
    bool no_initial_state_ = false;
    bool ready_ = false;
    std::vector<std::unique_ptr<texture>> textures_;
    std::vector<std::unique_ptr<unordered_target_table>> unordered_tables_;
    std::vector<std::unique_ptr<framebuffer>> framebuffers_;
    std::vector<std::unique_ptr<resource_table>> resource_tables_;
    std::vector<resource_barrier> barriers_;
};

}  // namespace zel::graphics
