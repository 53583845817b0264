#include "engine/zel/dx/dx_feature_level.hpp"

#include <boost/format.hpp>

#include "engine/zel/dx/dxgi_format_names.hpp"
#include "engine/zel/dx/native_support.hpp"

namespace zel::graphics::dx {

dx_feature_level::dx_feature_level(ID3D12Device* device) {
    level_ = max_supported_d3d12_feature_level(device);
    const auto options = supported_d3d12_options(device);
    const auto architecture = device_architecture(device);
    typed_uav_load_additional_formats_ = options.TypedUAVLoadAdditionalFormats != FALSE;
    cross_node_sharing_tier_3_ = options.CrossNodeSharingTier >= 3;
    tile_based_renderer_ = architecture.TileBasedRenderer != FALSE;
    name_ = level_name(level_);
}

std::string dx_feature_level::level_name(std::int32_t level) {
    return (boost::format("%1%.%2%") % (level >> 12) % ((level >> 8) & 7)).str();
}

DXGI_FORMAT dx_feature_level::format_from_name(std::string name) const { return dxgi_format_from_name(name); }

bool dx_feature_level::level_11_to_12_1() const {
    return level_ == D3D_FEATURE_LEVEL_11_0 || level_ == D3D_FEATURE_LEVEL_11_1 || level_ == D3D_FEATURE_LEVEL_12_0 ||
           level_ == D3D_FEATURE_LEVEL_12_1;
}

}  // namespace zel::graphics::dx
