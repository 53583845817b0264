#include "engine/zel/graphics/rendering/light_view.hpp"

#include <string>
#include <utility>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/light.hpp"
#include "engine/zel/graphics/rendering/light_properties.hpp"
#include "engine/zel/graphics/rendering/projection_matrix.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::rendering {

namespace {

// Leaves the current cascade at 0 on every way out of a loop over the
// cascades.
class cascade_reset {
public:
    explicit cascade_reset(std::int32_t& current) : current_(current) {}
    ~cascade_reset() { current_ = 0; }
    cascade_reset(const cascade_reset&) = delete;
    cascade_reset& operator=(const cascade_reset&) = delete;

private:
    std::int32_t& current_;
};

}  // namespace

light_view::light_view(symbol_table& symbols, device& dev, const light& owner,
                       std::shared_ptr<math::volume_frustum> volume)
    : light_view(symbols, dev, owner, std::move(volume), dev.feature_level().level() != 0) {}

light_view::light_view(symbol_table& symbols, device& dev, const light& owner,
                       std::shared_ptr<math::volume_frustum> volume, bool direct3d_convention)
    : light_(&owner), volume_(std::move(volume)), direct3d_convention_(direct3d_convention) {
    light_properties* properties = owner.properties();
    if (!properties) throw graphics_error("A light view needs the light's properties.");
    // Read once: the cascade count sizes everything below.
    cascade_count_ = light_properties::current(properties->csm_cascade_count());
    if (cascade_count_ < 1)
        throw graphics_error("A light view needs at least one shadow cascade; \"csm_cascade_count\" is " +
                             std::to_string(cascade_count_) + ".");
    if (!owner.coordinate_frame()) throw graphics_error("A light view needs the light's coordinate frame.");
    cascades_.resize(static_cast<std::size_t>(cascade_count_));
    for (std::int32_t i = 0; i < cascade_count_; ++i) {
        cascade& c = cascades_[static_cast<std::size_t>(i)];
        c.projection = owner.projection(i);
        if (!c.projection)
            throw graphics_error("The light has no projection for shadow cascade " + std::to_string(i) + ".");
        c.view_to_view_clip = c.projection->value();
        // The block's updaters read this view; while they are made the
        // cascade they answer for is irrelevant.
        c.constants = std::make_unique<detail::view_constants>(symbols, dev, *this, c.projection);
    }
}

light_view::~light_view() = default;

void light_view::set_current_cascade(std::int32_t index) {
    if (index < 0 || index >= cascade_count_)
        throw graphics_error("Shadow cascade " + std::to_string(index) + " is outside the light view's " +
                             std::to_string(cascade_count_) + " cascades.");
    current_cascade_ = index;
}

void light_view::update(const view_update_parameters& parameters) {
    const float width = static_cast<float>(parameters.target_width);
    const float height = static_cast<float>(parameters.target_height);
    target_size_ = math::vector<float, 2>{{width, height}};
    const math::matrix4& world_to_view = world_to_view_matrix();

    // Target (x, y, depth) to clip, and clip to target after the world to
    // clip matrix.
    const math::matrix4 to_unit = math::diagonal_matrix(1.0f / width, 1.0f / height, 1.0f, 1.0f);
    const math::matrix4 from_unit = math::diagonal_matrix(width, height, 1.0f, 1.0f);
    math::matrix4 target_to_clip;
    math::matrix4 clip_to_target;
    if (direct3d_convention_) {
        // (2x/width − 1, 1 − 2y/height, depth)
        target_to_clip = math::product(
            {math::translation_matrix(-1.0f, 1.0f, 0.0f), math::diagonal_matrix(2.0f, -2.0f, 1.0f, 1.0f), to_unit});
        clip_to_target = math::product(
            {from_unit, math::diagonal_matrix(0.5f, -0.5f, 1.0f, 1.0f), math::translation_matrix(1.0f, -1.0f, 0.0f)});
    } else {
        // (2x/width − 1, 2y/height − 1, 2·depth − 1)
        target_to_clip = math::product(
            {math::translation_matrix(-1.0f, -1.0f, -1.0f), math::diagonal_matrix(2.0f, 2.0f, 2.0f, 1.0f), to_unit});
        clip_to_target = math::product(
            {from_unit, math::diagonal_matrix(0.5f, 0.5f, 0.5f, 1.0f), math::translation_matrix(1.0f, 1.0f, 1.0f)});
    }

    cascade_reset reset(current_cascade_);
    for (std::int32_t i = 0; i < cascade_count_; ++i) {
        current_cascade_ = i;
        cascade& c = cascades_[static_cast<std::size_t>(i)];
        const math::matrix4& inverse_projection = c.projection->inverse();
        c.view_to_view_clip = c.projection->value();
        c.near_plane_box = math::clip_plane_box(inverse_projection, direct3d_convention_);
        c.world_to_view_clip = math::multiply(c.view_to_view_clip, world_to_view);
        c.target_to_view = math::multiply(inverse_projection, target_to_clip);
        c.world_to_target = math::multiply(clip_to_target, c.world_to_view_clip);
    }
}

const shader_constant_table& light_view::view_constant_table() const { return current().constants->constants(); }

void light_view::bind_graphics_constants(command_list& list, std::int32_t root_parameter_index) {
    list.set_graphics_constant_buffer(root_parameter_index, current().constants->binding().gpu_addresses());
}

void light_view::bind_compute_constants(command_list& list, std::int32_t root_parameter_index) {
    list.set_compute_constant_buffer(root_parameter_index, current().constants->binding().gpu_addresses());
}

void light_view::constants_address(std::uint64_t& address, std::int32_t gpu_node_index) const {
    address = current().constants->binding().gpu_addresses().afr_data(static_cast<std::size_t>(gpu_node_index));
}

std::uint64_t light_view::current_constants_address() const {
    return current().constants->binding().gpu_addresses().afr_data();
}

rendering::coordinate_frame* light_view::coordinate_frame() const { return &light_->coordinate_frame()->frame; }

math::matrix4 light_view::view_to_view_clip_matrix() const { return current().projection->value(); }

const math::matrix4& light_view::view_clip_to_view_matrix() const { return current().projection->inverse(); }

math::vector<float, 2> light_view::view_z_normalization_scale_bias() const {
    return current().projection->z_normalization_scale_bias();
}

std::array<float, 6> light_view::clip_plane_box() const { return current().near_plane_box; }

float light_view::projection_scale() const { throw graphics_error("todo"); }

math::volume_frustum light_view::frustum() const {
    return volume_ ? *volume_ : math::volume_frustum(direct3d_convention_);
}

const math::matrix4& light_view::world_to_view_matrix() const {
    return light_->coordinate_frame()->frame.world_to_local();
}

const math::matrix4& light_view::view_to_world_matrix() const {
    return light_->coordinate_frame()->frame.local_to_world();
}

const math::matrix4& light_view::world_to_view_clip_matrix() const { return current().world_to_view_clip; }

const math::matrix4& light_view::no_jitter_view_to_view_clip_matrix() const { return current().view_to_view_clip; }

const math::matrix4& light_view::target_to_view_matrix() const { return current().target_to_view; }

const math::matrix4& light_view::world_to_target_matrix() const { return current().world_to_target; }

void light_view::write_constants(constant_buffer& buffer) {
    cascade_reset reset(current_cascade_);
    for (std::int32_t i = 0; i < cascade_count_; ++i) {
        current_cascade_ = i;
        cascades_[static_cast<std::size_t>(i)].constants->write(buffer);
    }
}

}  // namespace zel::graphics::rendering
