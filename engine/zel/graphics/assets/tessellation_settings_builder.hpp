#pragma once
// Decides, once per converted sub-mesh while the scene is built, whether a
// geometry is tessellated and how, from its material's scene-store
// parameters: detail tessellation (displacement mapping) or, for materials
// named "zel_phong_tessellation...", phong tessellation. The settings carry
// every material parameter for the later stages.
#include <memory>

#include "engine/zel/graphics/feature_level.hpp"
#include "engine/zel/graphics/rendering/tessellation_settings.hpp"
#include "engine/zel/graphics/rendering/texture_parameter.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {

class tessellation_settings_builder {
public:
    tessellation_settings_builder(bool tessellation_enabled, symbol_table& symbols,
                                  rendering::texture_asset_loader load_texture)
        : tessellation_enabled_(tessellation_enabled), symbols_(&symbols), load_texture_(std::move(load_texture)) {}

    // With tessellation off for the scene: mode 0, quad_patches 0, nothing
    // read. A material without "enable_detail_tessellation" throws
    // any_error "\"enable_detail_tessellation\" parameter not found"; with
    // tessellation switched on, a missing or empty "displacement" throws the
    // scene store's errors.
    rendering::tessellation_settings build_tessellation(const std::shared_ptr<scenestore::parameter_node>& material,
                                                        bool has_patch_list) const;

    bool tessellation_enabled() const { return tessellation_enabled_; }

private:
    bool tessellation_enabled_;
    symbol_table* symbols_;
    rendering::texture_asset_loader load_texture_;
};

// Tessellation needs feature level 11_0 or higher and the renderer's
// tessellation option (on by default).
bool tessellation_enabled(const feature_level& level, bool tessellation_option);

// True when `name` is at least as long as `prefix` and begins with it.
bool starts_with(const std::string& name, const std::string& prefix);

}  // namespace zel::graphics::assets
