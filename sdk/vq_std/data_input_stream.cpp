#include "sdk/vq_std/data_input_stream.hpp"

#include <algorithm>
#include <stdexcept>

namespace vq_std {

data_input_stream::data_input_stream(input_stream& inner, byte_order order_)
    : filter_input_stream(inner), order(order_), swap_bytes(order_ != little_endian) {}

void data_input_stream::read_value(void* value, std::uint64_t size) {
    if (read(value, size) != size) throw std::runtime_error("EOF reached");
    if (swap_bytes) {
        auto* bytes = static_cast<std::uint8_t*>(value);
        std::reverse(bytes, bytes + size);
    }
}

}  // namespace vq_std
