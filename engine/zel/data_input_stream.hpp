#pragma once
// Typed reader over another input stream: fixed-width values, variable-length
// integers and length-prefixed strings.
#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/zel/input_stream.hpp"

namespace zel {

class data_input_stream : public filter_input_stream {
public:
    data_input_stream(input_stream& source, std::int32_t version, bool swap_bytes)
        : filter_input_stream(source), version(version), swap_bytes(swap_bytes) {}

    // One read of count bytes; fewer throws eof_reached("read", count).
    // Reads on the main thread may feed the loaded-data digest.
    void read_fully(void* buffer, std::uint64_t count);

    template <class T>
    void read_value(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        read_fully(&value, sizeof(T));
        if (swap_bytes) {
            auto* bytes = reinterpret_cast<unsigned char*>(&value);
            std::reverse(bytes, bytes + sizeof(T));
        }
    }

    // Seven value bits per byte, least significant group first, high bit set
    // while more bytes follow. An encoding whose bits do not fit in 32 bits
    // throws any_error "Variable-length integer does not fit in 32 bits".
    std::uint32_t read_varint();

    // A varint length, then that many bytes. The string grows with the bytes
    // that actually arrive, so a forged length cannot claim memory the data
    // does not back.
    void read_string(std::string& out);

    // For code that reads versioned data; the stream never reads it itself.
    std::int32_t version;
    // Fixed-width values are byte-reversed after reading when set.
    bool swap_bytes;
};

}  // namespace zel
