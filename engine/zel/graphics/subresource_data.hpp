#pragma once
// Initial data of one subresource: its bytes and the distance between rows
// and between depth slices.
#include <cstdint>

namespace zel::graphics {

struct subresource_data {
    const void* data = nullptr;
    std::int32_t row_pitch = 0;
    std::int32_t slice_pitch = 0;
};

}  // namespace zel::graphics
