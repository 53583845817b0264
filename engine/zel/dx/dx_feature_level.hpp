#pragma once
// The Direct3D 12 device's feature level, read once from the device's
// feature queries when the device is made.
#include <string>

#include "engine/zel/graphics/feature_level.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_feature_level : public feature_level {
public:
    // Asks the feature levels, the options and the architecture, in this
    // order; a failed query throws function_error.
    explicit dx_feature_level(ID3D12Device* device);

    std::int32_t level() const override { return level_; }
    std::int32_t capability_2() const override { return 0; }
    std::string name() const override { return name_; }
    std::int32_t shader_model_major() const override { return level_11_to_12_1() ? 6 : 0; }
    std::int32_t shader_model_minor() const override { return 0; }
    bool at_least_level_11_0() const override { return level_ >= D3D_FEATURE_LEVEL_11_0; }
    bool capability_7() const override { return true; }
    bool capability_8() const override { return false; }
    bool tile_based_renderer() const override { return tile_based_renderer_; }
    std::int32_t max_texture_array_size() const override { return level_11_to_12_1() ? 2048 : 0; }
    std::int32_t max_texture_dimension() const override { return level_11_to_12_1() ? 16384 : 0; }
    DXGI_FORMAT format_from_name(std::string name) const override;
    bool typed_uav_load_additional_formats() const override { return typed_uav_load_additional_formats_; }
    bool cross_node_sharing_tier_3() const override { return cross_node_sharing_tier_3_; }

    // "12.1" for 0xc100: the major number, a dot, the minor number.
    static std::string level_name(std::int32_t level);

private:
    bool level_11_to_12_1() const;

    D3D_FEATURE_LEVEL level_;
    bool tile_based_renderer_;
    bool typed_uav_load_additional_formats_;
    bool cross_node_sharing_tier_3_;
    std::string name_;
};

}  // namespace zel::graphics::dx
