#pragma once
// Packs the vertex and index data of the scene's geometries into shared
// buffers of at most 64 MiB per layout, hands every binding its buffers,
// first index and base vertex, and collects the ray-tracing inputs of the
// same geometries. Indices stay 16-bit and local to their mesh; a base
// vertex per mesh rebases them at draw time. A geometry is never split
// across buffers, so one larger than the limit gets buffers of its own.
#include <cstdint>
#include <vector>

#include "engine/zel/graphics/assets/vertex_buffer_builder_context.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {
class blas_receiver;
class rt_material_receiver;
}  // namespace zel::graphics::rendering

namespace zel::graphics::assets {

class deferred_vertex_buffer_builder {
public:
    // Either receiver may be null: nothing is handed to it then.
    deferred_vertex_buffer_builder(graphics::device& device, rendering::blas_receiver* acceleration_structures,
                                   rendering::rt_material_receiver* rt_materials);

    // Builds the buffers of every context. Leaves `contexts` sorted by
    // layout hash. Device errors propagate and nothing is rolled back.
    void build();

    graphics::device& device;
    rendering::blas_receiver* acceleration_structures;
    rendering::rt_material_receiver* rt_materials;
    // Appended to directly by the geometry-item code.
    std::vector<vertex_buffer_builder_context> contexts;
    DXGI_FORMAT index_format = DXGI_FORMAT_R16_UINT;
    std::int32_t index_size = 2;
    std::int32_t max_buffer_size = 67108864;
};

// Bytes per index of an index buffer format; other formats than the 16- and
// 32-bit integer ones are a failed check.
std::int32_t index_format_size(DXGI_FORMAT format);

}  // namespace zel::graphics::assets
