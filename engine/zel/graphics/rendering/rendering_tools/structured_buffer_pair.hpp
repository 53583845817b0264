#pragma once
// Two equally sized buffers of 16-byte elements and a resource table of
// both (first, then second), as the shared structured buffers of the
// rendering tools and the GPU particle systems use them. Without initial
// data the buffers are also unordered-access targets.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::rendering {

// What the two buffers start with, element for element.
struct structured_buffer_pair_data {
    std::vector<math::vector<float, 4>> first;
    std::vector<math::vector<float, 4>> second;
};

class structured_buffer_pair {
public:
    static constexpr std::int32_t element_bytes = 16;

    // With data, the element count is the vectors' length, and vectors of
    // different lengths are refused with graphics_error before anything is
    // made; without, the count given. A count of 0 makes no buffers and a
    // table of two empty entries.
    structured_buffer_pair(graphics::device& device, std::uint64_t element_count,
                           const structured_buffer_pair_data* data);
    ~structured_buffer_pair();
    structured_buffer_pair(const structured_buffer_pair&) = delete;
    structured_buffer_pair& operator=(const structured_buffer_pair&) = delete;

    graphics::device* device;
    std::unique_ptr<buffer> first;
    std::unique_ptr<buffer> second;
    std::unique_ptr<resource_table> table;
    std::uint64_t initial_element_count = 0;
    std::uint64_t element_count = 0;
    bool has_initial_data = false;
};

}  // namespace zel::graphics::rendering
