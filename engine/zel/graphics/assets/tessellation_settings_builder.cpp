#include "engine/zel/graphics/assets/tessellation_settings_builder.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/scenestore_parameter_tree.hpp"

namespace zel::graphics::assets {

bool tessellation_enabled(const feature_level& level, bool tessellation_option) {
    return level.at_least_level_11_0() && tessellation_option;
}

bool starts_with(const std::string& name, const std::string& prefix) {
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

rendering::tessellation_settings tessellation_settings_builder::build_tessellation(
    const std::shared_ptr<scenestore::parameter_node>& material, bool has_patch_list) const {
    rendering::tessellation_settings settings;
    if (!tessellation_enabled_) return settings;

    auto node = std::make_shared<parameter_node>();
    settings.quad_patches = has_patch_list ? 1 : 0;

    bool enabled = false;
    if (material) {
        const auto found = material->children.find("enable_detail_tessellation");
        if (found == material->children.end())
            throw exceptions::any_error("\"enable_detail_tessellation\" parameter not found");
        enabled = scenestore::bool_at_time_zero(**found);
    }
    const symbol texture_name = symbols_->get("displacement_texture");
    if (enabled) {
        const parameter<std::shared_ptr<texture>> displacement =
            rendering::texture_parameter(material->children, load_texture_, "displacement");
        node->set_child(texture_name, std::make_shared<parameter_node>(displacement.source()));
        settings.mode = starts_with(material->name, "zel_phong_tessellation") ? rendering::phong_tessellation
                                                                               : rendering::detail_tessellation;
    }
    // Whatever the flag: the material's own parameters, a later one of a
    // name replacing an earlier one (and a material "displacement_texture"
    // the one made above).
    if (material) rendering::build_from_scenestore(*node, material->children, *symbols_);

    if (enabled && !node->children().empty()) {
        const std::shared_ptr<parameter_node> child = node->find(texture_name);
        if (!child) throw parameter_not_found(texture_name, *symbols_);
        settings.displacement_texture.bind(child);
    }
    settings.parameters = std::move(node);
    return settings;
}

}  // namespace zel::graphics::assets
