#pragma once
// Makes the GPU particle system of an item with a "zel_particle_emitter"
// group, with its UV animation ("zel_uv_animation") when it has one.
// Emitters never switched on during the scene are skipped and logged.
#include <memory>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {
class item_coordinate_frame;
class item_node;
class particle_emitter_parameters;
class particle_system;
class uv_animation_parameters;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

// The particle subsystem's GPU particle system, reached through one seam;
// it holds the device, the rendering tools with their shared simulation
// buffer and the texture loader, and takes the parameter blocks.
class gpu_particle_system_maker {
public:
    virtual ~gpu_particle_system_maker() = default;
    virtual std::shared_ptr<rendering::particle_system> make(
        const std::string& name, symbol_table& symbols, rendering::item_coordinate_frame& frame,
        std::unique_ptr<rendering::particle_emitter_parameters> emitter,
        std::unique_ptr<rendering::uv_animation_parameters> uv_animation, parameter<bool> visibility) = 0;
};

class particle_system_builder {
public:
    particle_system_builder(symbol_table& symbols, float scene_duration, gpu_particle_system_maker& systems);

    // Empty without "zel_particle_emitter" and for an emitter that is never
    // enabled ("particle system is never enabled: <node>" is logged). The
    // parameter readers' and the system's errors pass through.
    std::shared_ptr<rendering::particle_system> try_build(rendering::item_node& node,
                                                          const std::shared_ptr<parameter_node>& parameters,
                                                          rendering::item_coordinate_frame& frame);

private:
    symbol_table& symbols_;
    symbol emitter_key_, uv_key_;
    float duration_;
    gpu_particle_system_maker& systems_;
};

}  // namespace zel::graphics::assets
