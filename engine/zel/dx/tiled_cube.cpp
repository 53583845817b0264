#include "engine/zel/dx/tiled_cube.hpp"

#include <utility>

#include "engine/zel/graphics/format_sizes.hpp"

namespace zel::graphics::dx {

tile_size standard_tile_size(DXGI_FORMAT format) {
    tile_size size;
    standard_tile_shape(format, size.width, size.height);
    return size;
}

void map_tiled_cube(texture& cube, std::shared_ptr<texture> source, std::int32_t tiling) {
    cube.map_tiles_from(std::move(source), tiling);
}

}  // namespace zel::graphics::dx
