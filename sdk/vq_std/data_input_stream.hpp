#pragma once
// Typed reads of fixed-size values in a chosen byte order. A read that gets
// fewer bytes than the value's size throws std::runtime_error "EOF reached".
#include <cstdint>

#include "sdk/vq_std/filter_input_stream.hpp"

namespace vq_std {

enum byte_order : std::int32_t { big_endian = 0, little_endian = 1 };

class data_input_stream : public filter_input_stream {
public:
    data_input_stream(input_stream& inner, byte_order order);

    void read_uint8(std::uint8_t& out) { read_value(&out, sizeof out); }
    void read_int8(std::int8_t& out) { read_value(&out, sizeof out); }
    void read_uint16(std::uint16_t& out) { read_value(&out, sizeof out); }
    void read_int16(std::int16_t& out) { read_value(&out, sizeof out); }
    void read_uint32(std::uint32_t& out) { read_value(&out, sizeof out); }
    void read_int32(std::int32_t& out) { read_value(&out, sizeof out); }
    void read_uint64(std::uint64_t& out) { read_value(&out, sizeof out); }
    void read_int64(std::int64_t& out) { read_value(&out, sizeof out); }
    void read_float(float& out) { read_value(&out, sizeof out); }
    void read_double(double& out) { read_value(&out, sizeof out); }

    byte_order order;
    // True when the stream's order is not the machine's (little-endian).
    bool swap_bytes;

private:
    void read_value(void* value, std::uint64_t size);
};

}  // namespace vq_std
