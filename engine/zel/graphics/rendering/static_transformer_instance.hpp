#pragma once
// The static transformer's per-geometry constants: the item frame's
// object-to-world, previous object-to-world and direction matrices (176
// bytes), written every frame for a time-dependent frame and once for a
// static one.
#include <memory>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/rendering/coordinate_frame_constant_updater.hpp"
#include "engine/zel/graphics/rendering/static_transformer.hpp"
#include "engine/zel/graphics/rendering/transformer_instance.hpp"
#include "engine/zel/graphics/shader_constants_binding.hpp"

namespace zel::graphics::rendering {

class static_transformer_instance final : public transformer_instance {
public:
    // Keeps a reference to `transformer` (the caches' pointer) and to the
    // frame; both outlive the instance.
    static_transformer_instance(const std::shared_ptr<static_transformer>& transformer, item_coordinate_frame* frame,
                                symbol_table& symbols, device& device);

    const rendering::transformer& transformer() const override { return **transformer_; }
    std::size_t frame_count() const override { return 1; }
    // The item's frame, whatever the index.
    item_coordinate_frame* frame(std::size_t) const override { return frame_; }
    const shader_constant_table& constant_updaters() const override { return updaters_; }
    bool supports_instancing() const override { return true; }
    void update_constants(constant_buffer& buffer) override;
    void initialize_constants(constant_buffer& buffer) override;
    void bind(command_list& list) override;
    bool is_static() const override { return object_to_world_.is_static(); }
    void publish_constant_section(gpu_address_set& record_constants) const override;

    const shader_constants_binding& constants() const { return constants_; }

private:
    static constexpr std::int32_t staged_bytes = 176;

    shader_constant_table updaters_;
    const std::shared_ptr<static_transformer>* transformer_;
    item_coordinate_frame* frame_;
    coordinate_frame_constant_updater object_to_world_;
    previous_coordinate_frame_constant_updater previous_object_to_world_;
    direction_coordinate_frame_constant_updater direction_to_world_;
    shader_constants_binding constants_;
};

}  // namespace zel::graphics::rendering
