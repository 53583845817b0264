#pragma once
// A whole bounded stream read into memory with one read.
#include <cstdint>
#include <memory>

#include "engine/zel/input_stream.hpp"

namespace zel {

struct stream_contents {
    std::unique_ptr<std::uint8_t[]> data;
    std::uint64_t size = 0;
};

// Seeks to 0 first when needed; a short read throws eof_reached("read", size).
stream_contents read_stream_contents(bounded_input_stream& stream);

}  // namespace zel
