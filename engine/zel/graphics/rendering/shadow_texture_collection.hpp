#pragma once
// The pool of shadow-map slices that frustum lights draw into: three depth
// texture arrays of halving edge length (1, 6 and 36 slices), placed in the
// render-target heap. A light takes a slice of about the edge it wants with
// find and holds it through a shared pointer that gives it back when the
// last holder lets go. The pool also gathers the state transitions of the
// slices drawn in a frame and offers them as one command list recorded
// before shadow drawing and one after.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/graphics/aliasing_heap_builder.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/rendering/shadow_texture.hpp"
#include "engine/zel/graphics/rendering/task_data_source.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/light_mutex.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class shadow_texture_collection {
public:
    static constexpr std::int32_t level_count = 3;

    // Records one placement per level on `lane` (and a finisher that
    // describes the array views); the arrays and slices exist once the
    // heap builder has run them. `largest_edge` is the edge of level 0.
    shadow_texture_collection(graphics::device& device, aliasing_heap_group& lane, std::int32_t largest_edge);
    // Destroys the free slices; slices still held must have been given
    // back before.
    ~shadow_texture_collection();
    shadow_texture_collection(const shadow_texture_collection&) = delete;
    shadow_texture_collection& operator=(const shadow_texture_collection&) = delete;

    // A free slice of the rounded edge, else of the next smaller level that
    // has one; never of a larger one. With none left, a failed check
    // "Ran out of shadow maps for edge length of <edge>!" (any_error).
    std::shared_ptr<shadow_texture> find(float edge_length);
    // Whether `wanted` rounds to another edge than `current` and a slice of
    // that edge is free.
    bool is_other_edge_length_available(float current_edge_length, float wanted_edge_length);

    // Registers the slice for this frame's transitions: to depth write
    // before shadow drawing, back to shader resource after. Any number of
    // threads may register at once, but not while a source records.
    void add_transitions(const shadow_texture& slice);
    // Record and return their command lists; the after source empties both
    // lists, so every registration of a frame comes before the before
    // source, and that before the after source.
    task_data_source<command_list>& before_transition() { return *before_; }
    task_data_source<command_list>& after_transition() { return *after_; }

    std::shared_ptr<graphics::texture> texture_array(std::int32_t level) const;
    // The shader's view of a level's whole array.
    const resource_view_desc& array_view(std::int32_t level) const;

    std::int32_t largest_edge() const { return largest_edge_; }
    std::int32_t smallest_edge() const { return smallest_edge_; }
    std::int32_t slice_count(std::int32_t level) const;
    // Free slices of that edge length.
    std::size_t free_count(std::int32_t edge_length);

private:
    class transition_source;
    struct releaser;

    void create_array(std::int32_t level, const texture_desc& desc, resource_heap& heap, std::uint64_t offset);
    void describe_array_views();
    void give_back(shadow_texture* slice);
    // Records one barrier call of the list (none when it is empty); the
    // after source then empties both lists.
    void record_transitions(command_list& list, bool before);

    graphics::device& device_;
    std::array<std::int32_t, level_count> slice_counts_{1, 6, 36};
    std::array<std::shared_ptr<graphics::texture>, level_count> arrays_;
    std::array<resource_view_desc, level_count> array_views_{};
    // A slice is here exactly while nobody holds it.
    std::multimap<std::int32_t, std::unique_ptr<shadow_texture>> free_;
    light_mutex pool_lock_{100};
    light_mutex transition_lock_{100};
    std::int32_t largest_edge_;
    std::int32_t smallest_edge_;
    std::unique_ptr<task_data_source<command_list>> before_;
    std::unique_ptr<task_data_source<command_list>> after_;
    std::vector<resource_barrier> before_barriers_;
    std::vector<resource_barrier> after_barriers_;
};

}  // namespace zel::graphics::rendering
