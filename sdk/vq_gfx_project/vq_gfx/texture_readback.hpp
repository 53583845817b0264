#pragma once
// One subresource of a texture copied back to CPU memory, with the layout its
// bytes have.
#include <cstdint>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx {

struct texture_readback {
    resource_format format = resource_format::undefined;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t subresource = 0;
    std::uint64_t byte_size = 0;
    std::uint32_t row_count = 0;
    // Rows follow each other at this pitch, which may exceed a row's texels.
    std::uint32_t row_pitch = 0;
    std::vector<std::uint8_t> bytes;
};

}  // namespace vq_gfx
