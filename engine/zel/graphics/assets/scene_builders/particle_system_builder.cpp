#include "engine/zel/graphics/assets/scene_builders/particle_system_builder.hpp"

#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/particle_emitter_parameters.hpp"
#include "engine/zel/graphics/rendering/uv_animation_parameters.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics::assets {

particle_system_builder::particle_system_builder(symbol_table& symbols, float scene_duration,
                                                 gpu_particle_system_maker& systems)
    : symbols_(symbols),
      emitter_key_(symbols.get("zel_particle_emitter")),
      uv_key_(symbols.get("zel_uv_animation")),
      duration_(scene_duration),
      systems_(systems) {}

std::shared_ptr<rendering::particle_system> particle_system_builder::try_build(
    rendering::item_node& node, const std::shared_ptr<parameter_node>& parameters,
    rendering::item_coordinate_frame& frame) {
    std::unique_ptr<rendering::uv_animation_parameters> uv_animation;
    if (const auto uv_node = parameters->find(uv_key_))
        uv_animation = std::make_unique<rendering::uv_animation_parameters>(symbols_, uv_node);
    const auto emitter_node = parameters->find(emitter_key_);
    if (!emitter_node) return nullptr;
    auto emitter = std::make_unique<rendering::particle_emitter_parameters>(symbols_, node, *emitter_node, duration_);
    if (emitter->never_enabled()) {
        logging::log("particle system is never enabled: " + node.name());
        return nullptr;
    }
    return systems_.make(node.name(), symbols_, frame, std::move(emitter), std::move(uv_animation),
                         node.visible());
}

}  // namespace zel::graphics::assets
