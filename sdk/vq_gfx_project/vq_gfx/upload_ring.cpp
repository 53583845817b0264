#include "sdk/vq_gfx_project/vq_gfx/upload_ring.hpp"

namespace vq_gfx {
namespace {

std::uint64_t round_up(std::uint64_t value, std::uint64_t alignment) {
    if (alignment == 0) return value;
    return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

upload_section upload_ring::take_section(std::uint64_t alignment, std::uint64_t section_size) {
    cursor = round_up(cursor, alignment);
    const std::uint64_t end = start + size;
    // A cursor already past the end (no wrapping) has no room left.
    const std::uint64_t room = cursor < end ? end - cursor : 0;
    if (room < section_size && wrap) cursor = round_up(start, alignment);
    const upload_section section{base_address + cursor, cursor, section_size};
    cursor += section_size;
    return section;
}

}  // namespace vq_gfx
