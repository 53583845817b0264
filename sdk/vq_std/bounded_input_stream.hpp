#pragma once
// An input stream of known size that can seek.
#include <cstdint>

#include "sdk/vq_std/input_stream.hpp"

namespace vq_std {

class bounded_input_stream : public input_stream {
public:
    virtual void seek(std::uint64_t position) = 0;
    virtual std::uint64_t position() const = 0;
    virtual std::uint64_t size() const = 0;
};

}  // namespace vq_std
