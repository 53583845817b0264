#pragma once
// Makes a camera of every scene item whose parameters hold a "camera"
// group: completes the group with the pan-and-scan values (the item's
// "zel_pan_scan" group, else pan 0 and overscan 1), binds the nine camera
// parameters to the group's nodes so they follow the scene's animation,
// and makes the projection, the camera properties and the camera.
#include <memory>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset_loader.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class constant_stream_source;
class device;
}  // namespace zel::graphics

namespace zel::graphics::rendering {
class camera;
class item_coordinate_frame;
class item_node;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

class camera_builder {
public:
    // Takes the device, the rendering tools' third constant stream source
    // (when the tools are registered), the symbol table and the platform's
    // zero-to-one depth flag (true when no record is registered) from the
    // globals; std::logic_error when the device or the symbol table is
    // missing.
    camera_builder(zel::globals& services, texture_2d_asset_loader& textures);
    camera_builder(const camera_builder&) = delete;
    camera_builder& operator=(const camera_builder&) = delete;

    // Empty when the item's parameters have no "camera" child; the
    // parameters are then left untouched. Otherwise the "camera" group is
    // given "pan_x", "pan_y" and "overscan" children and the camera is
    // built. A missing camera key, or a missing key of a present
    // "zel_pan_scan" group, throws parameter_not_found naming it; the
    // camera properties' and the camera's errors pass through.
    std::shared_ptr<rendering::camera> try_build(rendering::item_node& node,
                                                 const std::shared_ptr<parameter_node>& parameters,
                                                 rendering::item_coordinate_frame& frame);

private:
    texture_2d_asset_loader& textures_;
    zel::globals& services_;
    device* device_;
    constant_stream_source* stream_source_ = nullptr;
    symbol_table* symbols_;
    symbol camera_, projection_type_, near_clip_distance_, far_clip_distance_, orthographic_height_,
        field_of_view_type_, field_of_view_angle_, pan_scan_, pan_x_, pan_y_, overscan_;
    bool zero_to_one_depth_;
};

}  // namespace zel::graphics::assets
