#pragma once
// A textured quadrilateral projected onto the geometry behind it. The decal
// keeps its four corners in the item's local space, follows the item's
// coordinate frame and its seven parameters, and publishes a 160-byte record
// for the GPU: the projected corners, direction and normal, a planar frame
// and the bilinear fit of the corners' texture coordinates.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/container/static_vector.hpp>

#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/parameter_value_observer.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/math/float3.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class texture;
}

namespace zel::graphics::rendering {

// The GPU record of one decal: ten rows of four 32-bit values.
struct decal_constants {
    float diffuse_color[3] = {};
    float cutoff_distance = 0.0f;
    float world_direction[3] = {};
    float luminance_intensity = 0.0f;
    // Negated for decals whose texture coordinates are mirrored.
    float world_normal[3] = {};
    std::int32_t mode = 0;
    // World corner 0.
    float origin[3] = {};
    float padding = 0.0f;
    // The plane frame's unit axes a and b: a.x, b.x, a.y, b.y, then a.z, b.z.
    float axes[8] = {};
    // Plane coordinates of world corners 1 to 3 relative to corner 0:
    // x1, y1, x2, y2, x3, y3.
    float plane_corners[8] = {};
    // A texture coordinate at plane point (x, y) is k0 + k1·x + k2·y + k3·x·y.
    float u[4] = {};
    float v[4] = {};
};
static_assert(sizeof(decal_constants) == 160);

class decal {
public:
    using corner_list = boost::container::static_vector<math::float3, 4>;
    using uv_list = boost::container::static_vector<math::vector<float, 2>, 4>;

    // All seven parameters must be children of `parameters`, else
    // parameter_not_found names the first missing one. A "mode" that is no
    // integer throws boost::bad_lexical_cast. Degenerate corners fail the
    // checks of process_vertex_positions.
    decal(const std::string& item_name, const std::string& decal_name, symbol_table& symbols,
          const corner_list& corners, const math::float3& direction, const uv_list& uvs,
          std::shared_ptr<parameter_node> parameters, std::uint32_t frames_in_flight);
    decal(const decal&) = delete;
    decal& operator=(const decal&) = delete;

    // Follows the parameters and the item's frame to the time and rebuilds
    // the record. Refused with graphics_error until the item has given the
    // decal its frame; a singular texture-coordinate fit throws
    // math::matrix_not_invertible.
    void update(float time);

    // Offsets the local corners by the offsets times the corners' extents,
    // transforms them and the direction by the matrix, and derives the world
    // normal (facing along the direction).
    void transform_corners(float width_offset, float height_offset, float depth_offset,
                           const math::float3& local_direction, const math::matrix4& local_to_world,
                           std::array<math::float3, 4>& world_corners, math::float3& world_direction,
                           math::float3& world_normal) const;

    // The textures held by the "decal_maps" child of the parameters; a
    // missing node or texture parameter throws parameter_not_found.
    std::shared_ptr<texture> diffuse_map() const;
    std::shared_ptr<texture> normal_map() const;
    std::shared_ptr<texture> opacity_map() const;
    std::shared_ptr<texture> luminance_map() const;

    void set_frame(const std::shared_ptr<item_coordinate_frame>& frame) { frame_ = frame; }
    const std::shared_ptr<item_coordinate_frame>& frame() const { return frame_; }

    // The decal's place in its renderer's data buffer and index table; the
    // renderer numbers its decals from 0.
    std::uint32_t id() const { return id_; }
    void set_id(std::uint32_t id) { id_ = id; }

    // The upload of frame `frame_index`: true when the record must be
    // copied for it. A cursor that is out of step with the frame index marks
    // every slot stale; the cursor moves on by one.
    bool take_pending_upload(std::uint32_t frame_index);

    const std::string& item_name() const { return item_name_; }
    const std::string& name() const { return decal_name_; }
    const corner_list& corners() const { return corners_; }
    // The facing direction in the item's own space, as built.
    const math::float3& direction() const { return direction_; }
    const std::shared_ptr<parameter_node>& parameters() const { return parameters_; }
    const std::array<math::float3, 4>& world_corners() const { return world_corners_; }
    const math::float3& world_direction() const { return world_direction_; }
    const math::float3& world_normal() const { return world_normal_; }
    const decal_constants& gpu_record() const { return gpu_record_; }
    bool uv_mirrored() const { return uv_mirrored_; }
    bool animated() const { return animated_; }
    float time() const { return time_; }

    // Only active decals are updated by the frame.
    bool active = false;

private:
    std::shared_ptr<texture> texture_map(symbol name) const;
    void rebuild_record();
    // Updates the observers at `time`: every one, or the five an animated
    // decal always reads plus those the node has.
    void update_observers(float time, bool all);

    std::uint32_t id_ = 0;
    std::string item_name_;
    std::string decal_name_;
    corner_list corners_;
    math::float3 direction_;
    uv_list uvs_;
    std::array<math::float3, 4> world_corners_{};
    math::float3 world_direction_;
    math::float3 world_normal_;
    bool uv_mirrored_ = false;
    symbol_table* symbols_;
    symbol width_offset_symbol_, height_offset_symbol_, depth_offset_symbol_, cutoff_distance_symbol_,
        diffuse_color_symbol_, luminance_intensity_symbol_, mode_symbol_, decal_maps_symbol_, diffuse_map_symbol_,
        normal_map_symbol_, opacity_map_symbol_, luminance_map_symbol_;
    parameter_value_observer<float> width_offset_;
    parameter_value_observer<float> height_offset_;
    parameter_value_observer<float> depth_offset_;
    parameter_value_observer<float> cutoff_distance_;
    parameter_value_observer<math::vector<float, 3>> diffuse_color_;
    parameter_value_observer<float> luminance_intensity_;
    parameter_value_observer<std::string> mode_;
    std::shared_ptr<parameter_node> parameters_;
    float time_ = 0.0f;
    std::uint32_t frame_cursor_ = 0;
    std::uint32_t frame_slot_count_;
    std::shared_ptr<item_coordinate_frame> frame_;
    // The frame slots whose copy of the record is stale.
    std::vector<bool> pending_frames_;
    decal_constants gpu_record_;
    bool animated_ = false;
    math::float3 cached_offsets_;
    bool placed_ = false;
};

// Moves corner 3 into the plane of corners 0 to 2. Coincident corners fail
// the check "l01 != 0.f && l02 != 0.f", collinear ones "norm_factor != 0.f".
void process_vertex_positions(decal::corner_list& corners, const decal::uv_list& uvs);

}  // namespace zel::graphics::rendering
