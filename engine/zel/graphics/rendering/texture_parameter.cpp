#include "engine/zel/graphics/rendering/texture_parameter.hpp"

#include <algorithm>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr const char* asset_extension = ".zelasset";

}  // namespace

std::string string_parameter_value(const scenestore::parameter_collection& parameters, const std::string& name) {
    scenestore::constant_value<std::string> text;
    text.set_source(parameters.value_source(name));
    return text.value();
}

std::string required_string_parameter(const scenestore::parameter_collection& parameters, const std::string& name) {
    std::string text = string_parameter_value(parameters, name);
    if (text.empty()) throw scenestore::parameter_value_invalid_exception(name);
    return text;
}

std::filesystem::path texture_asset_path(const std::string& text) {
    // Scenes are made on a system where the backslash separates folders; a
    // dot in a folder name must not be taken for the file's extension.
    std::string portable = text;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    return std::filesystem::path(portable).replace_extension(asset_extension);
}

parameter<std::shared_ptr<texture>> texture_parameter(const scenestore::parameter_collection& parameters,
                                                      const texture_asset_loader& load, const std::string& name) {
    const std::filesystem::path path = texture_asset_path(required_string_parameter(parameters, name));
    using texture_source = basic_parameter_source<std::shared_ptr<texture>>;
    return parameter<std::shared_ptr<texture>>(std::make_shared<texture_source>(load(path)));
}

}  // namespace zel::graphics::rendering
