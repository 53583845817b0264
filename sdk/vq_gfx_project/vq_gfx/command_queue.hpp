#pragma once
// A native queue of one kind, as work pools and barriers refer to it.
#include <cstdint>

namespace vq_gfx {

// Queue kinds, as command_queue::type and command_buffer::type answer them.
namespace queue_kind {
inline constexpr std::uint32_t universal = 1;
inline constexpr std::uint32_t compute = 2;
inline constexpr std::uint32_t copy = 4;
}  // namespace queue_kind

class command_queue {
public:
    virtual ~command_queue() = default;
    // One of queue_kind. The base throws std::logic_error "Not implemented".
    virtual std::uint32_t type() const;
};

}  // namespace vq_gfx
