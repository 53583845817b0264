#pragma once
// Makes the SPH fluid system of an item with a "zel_fluid" group: its fluid
// and foam settings and the boundary particles of the file named by
// "boundary_particle_path" (relative to the content root), when it exists.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/assets/scene_builders/boundary_particles.hpp"
#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::physics::sph {
class fluid_system;
}
namespace zel::graphics::rendering {
class item_coordinate_frame;
class item_node;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

class asset_loader;

// The fluid subsystem's settings blocks and system, reached through one
// seam; the system takes the blocks.
class fluid_system_maker {
public:
    struct fluid_settings {
        virtual ~fluid_settings() = default;
        // Set by a reader that knows the fluid is never switched on.
        bool never_enabled = false;
    };
    struct foam_settings {
        virtual ~foam_settings() = default;
    };

    virtual ~fluid_system_maker() = default;
    virtual std::unique_ptr<fluid_settings> read_fluid(symbol_table& symbols, rendering::item_node& node,
                                                       const std::shared_ptr<parameter_node>& fluid) = 0;
    virtual std::unique_ptr<foam_settings> read_foam(symbol_table& symbols, rendering::item_node& node,
                                                     const std::shared_ptr<parameter_node>& foam) = 0;
    virtual std::shared_ptr<physics::sph::fluid_system> make(const std::string& name, symbol_table& symbols,
                                                             rendering::item_coordinate_frame& frame,
                                                             std::unique_ptr<fluid_settings> fluid,
                                                             std::unique_ptr<foam_settings> foam,
                                                             std::vector<boundary_set> boundary,
                                                             parameter<bool> visibility) = 0;
};

class fluid_builder {
public:
    fluid_builder(symbol_table& symbols, asset_loader& assets, fluid_system_maker& systems);

    // Empty without "zel_fluid" (a "zel_foam" alone does nothing) and for a
    // fluid that is never enabled ("fluid is never enabled: <node>" is
    // logged). A fluid without "zel_foam" throws exceptions::any_error; a
    // boundary file that ends early eof_reached; a missing one is no error.
    std::shared_ptr<physics::sph::fluid_system> try_build(rendering::item_node& node,
                                                          const std::shared_ptr<parameter_node>& parameters,
                                                          rendering::item_coordinate_frame& frame);

private:
    symbol_table& symbols_;
    asset_loader& assets_;
    fluid_system_maker& systems_;
    symbol fluid_key_, foam_key_, boundary_key_;
};

}  // namespace zel::graphics::assets
