#pragma once
// Sections of an upload buffer handed out one after another, for constants
// that change every frame. The caller sizes the ring so that one frame never
// needs more than it holds.
#include <cstdint>

namespace vq_gfx {

struct upload_section {
    // base_address + offset.
    std::uint64_t address = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

struct upload_ring {
    std::uint64_t base_address = 0;
    // Size of the region sections wrap around in.
    std::uint64_t size = 0;
    // Offset of the next section.
    std::uint64_t cursor = 0;
    // Start of the wrap region.
    std::uint64_t start = 0;
    // Without wrapping the cursor keeps going past the region's end.
    bool wrap = false;

    // The next `size` bytes at an offset rounded up to `alignment` (0: no
    // rounding). A section that does not fit before the region's end starts
    // over at the region's start (rounded again) when wrapping is allowed.
    upload_section take_section(std::uint64_t alignment, std::uint64_t section_size);
};

}  // namespace vq_gfx
