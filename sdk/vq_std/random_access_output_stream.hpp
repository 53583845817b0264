#pragma once
// Output that can seek and knows its size.
#include <cstdint>

#include "sdk/vq_std/output_stream.hpp"

namespace vq_std {

class random_access_output_stream : public output_stream {
public:
    virtual void seek(std::uint64_t position) = 0;
    virtual std::uint64_t position() const = 0;
    virtual std::uint64_t size() = 0;
};

}  // namespace vq_std
