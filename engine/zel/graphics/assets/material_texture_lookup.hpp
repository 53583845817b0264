#pragma once
// How material shader inputs find their textures: the scene-store
// parameters of one material item and the scene build's loading context.
// A texture parameter's text names the file; the loading context gives the
// texture of its asset.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/rendering/texture_parameter.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::graphics::assets {

class material_texture_lookup {
public:
    using texture_parameter_type = parameter<std::shared_ptr<texture>>;

    // Keeps a reference to the parameters; they must outlive the lookup.
    material_texture_lookup(const scenestore::parameter_collection& parameters, rendering::texture_asset_loader load)
        : parameters_(&parameters), load_(std::move(load)) {}

    // The texture the item's text parameter names, over a constant source.
    // A missing name throws parameter_not_found_exception, an empty text
    // parameter_value_invalid_exception.
    texture_parameter_type texture_parameter(const std::string& name) const {
        return rendering::texture_parameter(*parameters_, load_, name);
    }

    // The texture of a file name, resolved as a parameter's text is.
    texture_parameter_type texture_for_file(const std::string& file_name) const {
        using texture_source = basic_parameter_source<std::shared_ptr<texture>>;
        return texture_parameter_type(
            std::make_shared<texture_source>(load_(rendering::texture_asset_path(file_name))));
    }

    const scenestore::parameter_collection& parameters() const { return *parameters_; }
    const rendering::texture_asset_loader& loading_context() const { return load_; }

private:
    const scenestore::parameter_collection* parameters_;
    rendering::texture_asset_loader load_;
};

}  // namespace zel::graphics::assets
