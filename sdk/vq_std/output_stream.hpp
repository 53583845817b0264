#pragma once
// Byte output.
#include <cstdint>

namespace vq_std {

class output_stream {
public:
    virtual ~output_stream() = default;
    virtual void write(const void* data, std::uint64_t size) = 0;
    virtual void flush() = 0;
};

}  // namespace vq_std
