#pragma once
// Texture parameters of scene items: a scene-store text parameter names the
// texture, whose asset the scene's loading context provides.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::graphics::rendering {

// The named parameter's text at time 0. A missing name throws
// parameter_not_found_exception, a parameter without a text source
// incompatible_value_exception.
std::string string_parameter_value(const scenestore::parameter_collection& parameters, const std::string& name);
// As string_parameter_value; an empty text throws
// parameter_value_invalid_exception for the name.
std::string required_string_parameter(const scenestore::parameter_collection& parameters, const std::string& name);

// The asset file of a texture named in a scene: the name with its extension
// replaced by ".zelasset". Backslashes separate folders, as in the scenes'
// own paths.
std::filesystem::path texture_asset_path(const std::string& text);

// Gives the texture of an asset path; the scene's asset loading context.
using texture_asset_loader = std::function<std::shared_ptr<texture>(const std::filesystem::path&)>;

// A parameter over a new constant source holding the texture named by the
// required text parameter `name`; the parameter follows that source's
// changes.
parameter<std::shared_ptr<texture>> texture_parameter(const scenestore::parameter_collection& parameters,
                                                      const texture_asset_loader& load, const std::string& name);

}  // namespace zel::graphics::rendering
