#include "sdk/vq_gfx_project/vq_gfx/resource_desc.hpp"

namespace vq_gfx {

texture_desc::texture_desc(resource_format format_, std::uint32_t usage_, std::uint32_t width_,
                           std::uint32_t height_)
    : dimension(texture_dimension::texture_2d),
      format(format_),
      width(width_),
      height(height_),
      depth(1),
      mip_levels(1),
      array_layers(1),
      sample_count(1),
      usage(usage_),
      clear_depth(1.0f) {}

}  // namespace vq_gfx
