#pragma once
// The cube-map targets of every reflection capturer of a scene: 40 target
// sets in four halving edge lengths (1, 3, 9 and 27 sets), placed back to
// back in one heap lane of the render-target set. A capturer takes a set of
// about the edge it wants with acquire and gives it back with give_back.
// Two tables cover the textures of all sets, one through cube views and
// one through 2-D array views.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/zel/graphics/aliasing_heap_builder.hpp"
#include "engine/zel/graphics/rendering/environment_capture_face_targets.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/light_mutex.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class environment_capture_targets {
public:
    static constexpr std::int32_t level_count = 4;
    // Textures per set, in the order of the tables: illumination, depth,
    // normal, albedo, luminance.
    static constexpr std::int32_t textures_per_set = 5;

    // Records the 200 placements and one finisher on `lane`; the sets and
    // tables exist once the heap builder has run them. `largest_edge` is
    // the edge of level 0.
    environment_capture_targets(graphics::device& device, aliasing_heap_group& lane, std::int32_t largest_edge);
    ~environment_capture_targets();
    environment_capture_targets(const environment_capture_targets&) = delete;
    environment_capture_targets& operator=(const environment_capture_targets&) = delete;

    // A free set of the rounded edge, else of the next smaller level that
    // has one; never of a larger one. Null when none is left.
    environment_capture_face_targets* acquire(float edge_length);
    // Puts a set taken with acquire back under its edge length.
    void give_back(environment_capture_face_targets& set);

    // Every texture of every set through cube views, and through 2-D
    // array views.
    const resource_table& cube_table() const;
    const resource_table& array_table() const;
    const std::vector<environment_capture_face_targets*>& all_face_targets() const { return all_face_targets_; }

    std::int32_t largest_edge() const { return largest_edge_; }
    std::int32_t smallest_edge() const { return smallest_edge_; }
    std::int32_t set_count(std::int32_t level) const;
    std::int32_t edge_length(std::int32_t level) const;
    std::size_t free_count(std::int32_t edge_length);

    // Textures by kind, one per set in set order (level 0 first).
    const std::vector<std::unique_ptr<texture>>& depth_maps() const { return depth_maps_; }
    const std::vector<std::unique_ptr<texture>>& normal_maps() const { return normal_maps_; }
    const std::vector<std::unique_ptr<texture>>& albedo_maps() const { return albedo_maps_; }
    const std::vector<std::unique_ptr<texture>>& luminance_maps() const { return luminance_maps_; }
    const std::vector<std::unique_ptr<texture>>& illumination_maps() const { return illumination_maps_; }

private:
    void complete();

    graphics::device& device_;
    std::array<std::int32_t, level_count> set_counts_{1, 3, 9, 27};
    std::vector<std::unique_ptr<texture>> depth_maps_;
    std::vector<std::unique_ptr<texture>> normal_maps_;
    std::vector<std::unique_ptr<texture>> albedo_maps_;
    std::vector<std::unique_ptr<texture>> luminance_maps_;
    std::vector<std::unique_ptr<texture>> illumination_maps_;
    std::vector<std::unique_ptr<environment_capture_face_targets>> face_targets_;
    std::vector<environment_capture_face_targets*> all_face_targets_;
    std::multimap<std::int32_t, environment_capture_face_targets*> free_sets_;
    std::unique_ptr<light_mutex> lock_;
    std::int32_t largest_edge_;
    std::int32_t smallest_edge_;
    std::unique_ptr<resource_table> cube_table_;
    std::unique_ptr<resource_table> array_table_;
};

}  // namespace zel::graphics::rendering
