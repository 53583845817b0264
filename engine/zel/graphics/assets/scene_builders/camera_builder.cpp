#include "engine/zel/graphics/assets/scene_builders/camera_builder.hpp"

#include <stdexcept>
#include <utility>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/platform.hpp"
#include "engine/zel/graphics/rendering/camera/camera.hpp"
#include "engine/zel/graphics/rendering/camera/camera_properties.hpp"
#include "engine/zel/graphics/rendering/projection_matrix.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/rendering/rendering_tools/rendering_tools.hpp"

namespace zel::graphics::assets {

namespace {

template <class T>
T& required(const zel::globals& services, const char* what) {
    T* service = services.get<T>();
    if (!service)
        throw std::logic_error(std::string("Cameras are built with the ") + what + ", and none is registered");
    return *service;
}

std::shared_ptr<parameter_node> constant_node(float value) {
    return std::make_shared<parameter_node>(std::make_shared<basic_parameter_source<float>>(value));
}

}  // namespace

camera_builder::camera_builder(zel::globals& services, texture_2d_asset_loader& textures)
    : textures_(textures),
      services_(services),
      device_(&required<graphics::device>(services, "device")) {
    if (auto* tools = services.get<rendering::rendering_tools>())
        stream_source_ = tools->constant_stream_sources[2].get();
    symbols_ = &required<symbol_table>(services, "symbol table");
    camera_ = symbols_->get("camera");
    projection_type_ = symbols_->get("projection_type");
    near_clip_distance_ = symbols_->get("near_clip_distance");
    far_clip_distance_ = symbols_->get("far_clip_distance");
    orthographic_height_ = symbols_->get("orthographic_height");
    field_of_view_type_ = symbols_->get("field_of_view_type");
    field_of_view_angle_ = symbols_->get("field_of_view_angle");
    pan_scan_ = symbols_->get("zel_pan_scan");
    pan_x_ = symbols_->get("pan_x");
    pan_y_ = symbols_->get("pan_y");
    overscan_ = symbols_->get("overscan");
    const graphics::platform* record = services.get<graphics::platform>();
    zero_to_one_depth_ = record == nullptr || record->direct3d;
}

std::shared_ptr<rendering::camera> camera_builder::try_build(rendering::item_node& node,
                                                             const std::shared_ptr<parameter_node>& parameters,
                                                             rendering::item_coordinate_frame& frame) {
    const std::shared_ptr<parameter_node> group = parameters ? parameters->find(camera_) : nullptr;
    if (!group) return nullptr;

    // The projection finds pan and overscan in the camera group: the item's
    // pan-and-scan nodes, else constants that replace the group's own.
    if (const std::shared_ptr<parameter_node> pan_scan = parameters->find(pan_scan_)) {
        for (const symbol name : {pan_x_, pan_y_, overscan_}) {
            std::shared_ptr<parameter_node> child = pan_scan->find(name);
            if (!child) throw parameter_not_found(name, *symbols_);
            group->set_child(name, std::move(child));
        }
    } else {
        group->set_child(pan_x_, constant_node(0.0f));
        group->set_child(pan_y_, constant_node(0.0f));
        group->set_child(overscan_, constant_node(1.0f));
    }

    // The camera sets the real size on its first update.
    auto target_size = std::make_shared<rendering::camera::target_size_source>(math::vector<int, 2>{{1, 1}});
    const parameter<math::vector<int, 2>> target_size_parameter(target_size);

    const auto child = [&](symbol name) {
        std::shared_ptr<parameter_node> found = group->find(name);
        if (!found) throw parameter_not_found(name, *symbols_);
        return found;
    };
    parameter<float> overscan, pan_y, pan_x, field_of_view_angle, orthographic_height, far_clip_distance,
        near_clip_distance;
    parameter<int> field_of_view_type, projection_type;
    // Looked up in this order, so the first missing key in it is reported.
    overscan.bind(child(overscan_));
    pan_y.bind(child(pan_y_));
    pan_x.bind(child(pan_x_));
    field_of_view_angle.bind(child(field_of_view_angle_));
    field_of_view_type.bind(child(field_of_view_type_));
    orthographic_height.bind(child(orthographic_height_));
    far_clip_distance.bind(child(far_clip_distance_));
    near_clip_distance.bind(child(near_clip_distance_));
    projection_type.bind(child(projection_type_));

    std::shared_ptr<rendering::projection_matrix> projection = rendering::make_camera_projection(
        projection_type, near_clip_distance, far_clip_distance, orthographic_height, field_of_view_type,
        field_of_view_angle, pan_x, pan_y, overscan, target_size_parameter, zero_to_one_depth_);
    auto properties = std::make_unique<rendering::camera_properties>(services_, parameters, node);
    return std::make_shared<rendering::camera>(*symbols_, *device_, node,
                                               required<rendering::rendering_options>(services_, "rendering options"),
                                               frame, std::move(projection), std::move(target_size),
                                               std::move(properties));
}

}  // namespace zel::graphics::assets
