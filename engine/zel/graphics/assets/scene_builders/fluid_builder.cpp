#include "engine/zel/graphics/assets/scene_builders/fluid_builder.hpp"

#include <boost/filesystem/path.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics::assets {

fluid_builder::fluid_builder(symbol_table& symbols, asset_loader& assets, fluid_system_maker& systems)
    : symbols_(symbols),
      assets_(assets),
      systems_(systems),
      fluid_key_(symbols.get("zel_fluid")),
      foam_key_(symbols.get("zel_foam")),
      boundary_key_(symbols.get("boundary_particle_path")) {}

std::shared_ptr<physics::sph::fluid_system> fluid_builder::try_build(
    rendering::item_node& node, const std::shared_ptr<parameter_node>& parameters,
    rendering::item_coordinate_frame& frame) {
    const auto fluid_node = parameters->find(fluid_key_);
    const auto foam_node = parameters->find(foam_key_);
    if (!fluid_node) return nullptr;
    auto fluid = systems_.read_fluid(symbols_, node, fluid_node);
    if (fluid->never_enabled) {
        logging::log("fluid is never enabled: " + node.name());
        return nullptr;
    }
    std::vector<boundary_set> boundary;
    if (parameters->find(boundary_key_)) {
        const auto name = parameters->value<std::string>(boundary_key_, 0.0f, symbols_);
        const auto path = assets_.content_root() / boost::filesystem::path(name);
        if (file_exists(path)) {
            file_input_stream file(path);
            boundary = read_boundary_sets(file);
        }
    }
    if (!foam_node)
        throw exceptions::any_error(
            "Foam parameters not found, add an zel_foam with enabled = false for fluid with no foam");
    auto foam = systems_.read_foam(symbols_, node, foam_node);
    return systems_.make(node.name(), symbols_, frame, std::move(fluid), std::move(foam), std::move(boundary),
                         node.visible());
}

}  // namespace zel::graphics::assets
