#pragma once
// Where the ray-tracing material build finds one geometry's indices, texture
// coordinates and positions inside the shared scene buffers. The ray-tracing
// material builder implements the receiver.
#include <cstdint>

#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics {
class basic_vertex_buffer;
class buffer;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

class geometry;

struct rt_material_geometrical_build_info {
    const buffer* index_buffer = nullptr;
    DXGI_FORMAT index_format = DXGI_FORMAT_R16_UINT;
    std::int32_t first_index = 0;
    const basic_vertex_buffer* texcoord_buffer = nullptr;
    std::int32_t texcoord_stride = 0;
    std::int32_t texcoord_base_vertex = 0;
    const basic_vertex_buffer* light_map_texcoord_buffer = nullptr;
    std::int32_t light_map_texcoord_stride = 0;
    std::int32_t light_map_texcoord_base_vertex = 0;
    const basic_vertex_buffer* position_buffer = nullptr;
    std::int32_t position_stride = 0;
    std::int32_t position_base_vertex = 0;
    const rendering::geometry* geometry = nullptr;
};

class rt_material_receiver {
public:
    virtual ~rt_material_receiver() = default;
    virtual void add_geometrical_build_info(const rt_material_geometrical_build_info& record) = 0;
};

}  // namespace zel::graphics::rendering
