#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_desc.hpp"

#include <sstream>

namespace vq_gfx {
inline namespace mesh {

texture_desc::texture_desc(resource_format format, std::uint32_t usage, std::uint32_t width, std::uint32_t height)
    : dimension(texture_dimension::two_dimensional),
      format(format),
      width(width),
      height(height),
      depth(1),
      mip_count(1),
      layer_count(1),
      sample_count(1),
      usage(usage) {}

std::string texture_desc::to_string() const {
    std::ostringstream text;
    text << "Resolution: " << width << "x" << height << "x" << depth << "\n"
         << "Format: " << vq_gfx::mesh::to_string(format) << "\n"
         << "Mips: " << mip_count << "\n"
         << "Layers: " << layer_count;
    return text.str();
}

}  // namespace mesh
}  // namespace vq_gfx
