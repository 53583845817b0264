#pragma once
// What the input assembler needs to know of vertex data: the native buffer
// holding the vertices, where in it they start, how many there are and how
// they are laid out.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"

namespace zel::graphics {

class device;

class vertex_buffer {
public:
    virtual ~vertex_buffer();
    virtual afr_native_set native_buffer() const = 0;
    // Index of the first vertex inside the native buffer.
    virtual std::int32_t first_vertex() const = 0;
    virtual std::int32_t vertex_count() const = 0;
    virtual const input_layout_desc& layout() const = 0;
    // Per node, the GPU virtual address of the first vertex.
    virtual const afr_set<std::uint64_t>& gpu_addresses() const = 0;
    // A new buffer with the same content for `device`; empty when this kind
    // of buffer cannot be cloned.
    virtual std::shared_ptr<vertex_buffer> clone(device& device) const = 0;
};

}  // namespace zel::graphics
