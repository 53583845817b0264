#include "sdk/vq_gfx_project/vq_gfx/texture_view_dimension.hpp"

#include <initializer_list>

namespace vq_gfx {
namespace {

struct dimension_prefixes {
    std::initializer_list<std::string_view> prefixes;
    texture_view_dimension dimension;
};

// Longer names first where one name starts with another ("Texture1DArray"
// before "Texture1D"); the first match wins.
const dimension_prefixes prefix_table[] = {
    {{"Texture1DArray", "RWTexture1DArray"}, texture_view_dimension::texture_1d_array},
    {{"Texture1D", "RWTexture1D"}, texture_view_dimension::texture_1d},
    {{"Texture2DArray", "RWTexture2DArray", "FeedbackTexture2DArray"}, texture_view_dimension::texture_2d_array},
    {{"Texture2D", "RWTexture2D", "FeedbackTexture2D"}, texture_view_dimension::texture_2d},
    {{"Texture3D", "RWTexture3D"}, texture_view_dimension::texture_3d},
    {{"TextureCubeArray"}, texture_view_dimension::cube_array},
    {{"TextureCube"}, texture_view_dimension::cube},
};

}  // namespace

texture_view_dimension texture_view_dimension_from_type_name(std::string_view type_name) {
    for (const auto& entry : prefix_table)
        for (const std::string_view prefix : entry.prefixes)
            if (type_name.starts_with(prefix)) return entry.dimension;
    return texture_view_dimension::none;
}

}  // namespace vq_gfx
