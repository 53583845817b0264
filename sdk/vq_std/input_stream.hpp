#pragma once
// Byte input: files on disk, archive entries, filters over other streams.
#include <cstdint>

namespace vq_std {

class input_stream {
public:
    virtual ~input_stream() = default;
    // Delivers up to `size` bytes; returns how many were delivered (0 at the end).
    virtual std::uint64_t read(void* buffer, std::uint64_t size) = 0;
    // Skips up to `count` bytes; returns how many were skipped.
    virtual std::uint64_t skip(std::uint64_t count) = 0;
};

}  // namespace vq_std
