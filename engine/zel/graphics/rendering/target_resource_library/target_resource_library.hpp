#pragma once
// The render-target set: every render target, work texture, texture chain
// and GPU buffer the renderer's passes share, for one render size. Built
// once with the renderer's shared resources; targets that are never alive
// at the same time share heap memory; every descriptor table and
// framebuffer the passes bind is prepared here, so no pass makes a view
// during a frame. Passes read it from many threads; only the render size
// and viewports change after construction (on the renderer's thread).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/resource_heap.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"
#include "engine/zel/graphics/viewport.hpp"
#include "engine/zel/graphics/rendering/target_resource_library/fluid_region_target_set.hpp"
#include "engine/zel/graphics/rendering/target_resource_library/target_table.hpp"
#include "engine/zel/graphics/rendering/texture_chain.hpp"

namespace zel::graphics {
class command_list;
class device;
struct graphics_pipeline_state_desc;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class best_candidate_offset_texture;
class environment_capture_targets;
class rendering_options;
class shadow_texture;
class shadow_texture_collection;
class texture_debugger;

// What the scene tells the set: whether the directional light has shadow
// cascades and their edge, and the array size of the ray-traced shadow
// density map.
struct target_scene_settings {
    bool directional_cascades = false;
    std::int32_t cascade_size = 0;
    std::int32_t density_map_count = 1;
};

struct target_size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend constexpr bool operator==(const target_size&, const target_size&) = default;
};

// The sizes the set derives from the options: R, H, Q, O and F.
struct target_sizes {
    target_size render, half, quarter, render_quarter, output, output_quarter, output_eighth, fft, dof_work;
    bool needs_eighth_resolution = false;
};
target_sizes compute_target_sizes(target_size render, target_size output);

class target_resource_library {
public:
    // Fails with the device's exception when a heap or resource cannot be
    // made; what was made is released.
    target_resource_library(graphics::device& device, const rendering_options& options,
                            const target_scene_settings& scene, std::shared_ptr<graphics::texture> random_offset_texture,
                            const best_candidate_offset_texture& best_candidate);
    ~target_resource_library();
    target_resource_library(const target_resource_library&) = delete;
    target_resource_library& operator=(const target_resource_library&) = delete;

    // The target's texture (instance i of rows with several); null when the
    // target is not made.
    graphics::texture* texture_of(target id, std::int32_t instance = 0) const;
    texture_chain* chain_of(target id, std::int32_t instance = 0) const;
    graphics::buffer* buffer_of(target id) const;
    bool made(target id) const;

    // Prepared views by name (lists by index); null when not made.
    const resource_table* srv_table(std::string_view name, std::size_t index = 0) const;
    const unordered_target_table* uav_table(std::string_view name, std::size_t index = 0) const;
    const graphics::framebuffer* framebuffer(std::string_view name, std::size_t index = 0) const;
    std::size_t srv_table_count(std::string_view name) const;
    std::size_t uav_table_count(std::string_view name) const;
    std::size_t framebuffer_count(std::string_view name) const;
    // Every prepared view, for checks over the whole set.
    std::vector<std::string> view_names() const;
    const graphics::framebuffer& gbuffer_depth_view() const { return *gbuffer_depth_view_; }

    shadow_texture_collection* shadow_map_collection() const { return shadow_maps_.get(); }
    environment_capture_targets* environment_targets() const { return environment_targets_.get(); }
    const std::shared_ptr<shadow_texture>& directional_shadow_texture() const { return directional_shadow_; }
    // Made only with the fluid feature on.
    fluid_region_target_set* fluid_region_targets() const { return fluid_region_.get(); }
    const resource_heap* heap(std::int32_t which) const;  // 0 UA, 1 RT, 2 shadow maps, 3 environment

    // Barrier and copy operations (recorded onto `list`).
    void begin_illumination_writes(command_list& list) const;
    void end_illumination_writes(command_list& list) const;
    void begin_assao_depth_mip(command_list& list, std::int32_t mip) const;
    void end_assao_depth_mip(command_list& list, std::int32_t mip) const;
    void begin_assao_depth_mip_of(command_list& list, std::int32_t mip, std::int32_t index) const;
    void end_assao_depth_mip_of(command_list& list, std::int32_t mip, std::int32_t index) const;
    void begin_hiz_mip(command_list& list, std::int32_t mip) const;
    void end_hiz_mip(command_list& list, std::int32_t mip) const;
    void begin_dof_result_target(command_list& list) const;
    void end_dof_result_target(command_list& list) const;
    void begin_bloom_result_target(command_list& list) const;
    void end_bloom_result_target(command_list& list) const;
    void begin_photon_targets(command_list& list) const;
    void end_photon_targets(command_list& list) const;
    void begin_photon_debug_writes(command_list& list) const;
    void end_photon_debug_writes(command_list& list) const;
    void begin_abuffer_reflect_writes(command_list& list) const;
    void end_abuffer_reflect_writes(command_list& list) const;
    void rt_reflect_mask_barrier(command_list& list) const;
    void begin_visibility_function_writes(command_list& list) const;
    void end_oit_result_target(command_list& list) const;
    void copy_taa_history(command_list& list) const;
    void copy_reflection_history(command_list& list) const;
    // 0: full resolution with gbuffer_depth, 1: mip 1 with the half depth.
    void clear_oit_buffers(command_list& list, std::int32_t depth_choice) const;
    void clear_photon_targets(command_list& list) const;

    // The four-target G-buffer framebuffer's formats for pipeline states.
    void set_gbuffer_target_formats(graphics_pipeline_state_desc& desc) const;
    // Gives the debugger the set's targets under their fixed slot numbers.
    void register_debug_textures(texture_debugger& debugger) const;

    // Set by the renderer before each view it draws.
    void set_render_size(target_size size);

    target_size render_size;
    target_size fft_size;
    target_size fixed_size{256, 256};
    target_size hiz_size;
    std::int32_t options_value = 1;
    std::int32_t value_20 = 20;
    bool needs_eighth_resolution = false;
    graphics::viewport full_viewport, half_viewport, quarter_viewport;

private:
    struct slot {
        std::vector<std::unique_ptr<graphics::texture>> textures;
        std::vector<std::unique_ptr<texture_chain>> chains;
        std::unique_ptr<graphics::buffer> buffer;
    };

    void create_unordered_access_heap();
    void create_render_target_heap();
    void create_pool_heaps();
    void create_committed();
    void create_row(const target_row& row);
    void create_views();
    void name_final();
    texture_desc desc_of(const target_row& row) const;
    target_size size_of(size_rule rule) const;
    std::int32_t count_of(count_rule rule, std::int32_t fixed) const;
    bool condition_met(condition c) const;
    slot& slot_of(target id) { return slots_[static_cast<std::size_t>(id)]; }
    const graphics::texture& need(target id, std::int32_t instance = 0) const;
    void transition(command_list& list, std::initializer_list<target> ids, resource_state before,
                    resource_state after, std::int32_t mip = -1) const;

    graphics::device& device_;
    const rendering_options& options_;
    target_scene_settings scene_;
    target_sizes sizes_;
    std::shared_ptr<graphics::texture> random_offset_;
    const best_candidate_offset_texture& best_candidate_;

    // Heaps first: targets placed in them are released before them.
    std::array<std::unique_ptr<resource_heap>, 4> heaps_;
    std::array<slot, static_cast<std::size_t>(target::count)> slots_;
    std::unique_ptr<shadow_texture_collection> shadow_maps_;
    std::unique_ptr<environment_capture_targets> environment_targets_;
    std::shared_ptr<shadow_texture> directional_shadow_;
    std::map<std::string, std::vector<std::unique_ptr<resource_table>>, std::less<>> srv_tables_;
    std::map<std::string, std::vector<std::unique_ptr<unordered_target_table>>, std::less<>> uav_tables_;
    std::map<std::string, std::vector<std::unique_ptr<graphics::framebuffer>>, std::less<>> framebuffers_;
    std::unique_ptr<graphics::framebuffer> gbuffer_depth_view_;
    std::unique_ptr<fluid_region_target_set> fluid_region_;
};

}  // namespace zel::graphics::rendering
