#pragma once
// Typed writer over another output stream: fixed-width values, byte-reversed
// when the stream swaps (the scene store writes big-endian this way).
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "engine/zel/output_stream.hpp"

namespace zel {

class data_output_stream : public output_stream {
public:
    data_output_stream(output_stream& target, bool swap_bytes) : swap_bytes(swap_bytes), target_(target) {}

    void write(const void* buffer, std::uint64_t count) override { target_.write(buffer, count); }
    void flush() override { target_.flush(); }
    std::shared_ptr<exceptions::context> context() const override { return target_.context(); }

    template <class T>
    void write_value(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        if (swap_bytes) {
            auto* bytes = reinterpret_cast<unsigned char*>(&value);
            std::reverse(bytes, bytes + sizeof(T));
        }
        target_.write(&value, sizeof(T));
    }

    bool swap_bytes;

private:
    output_stream& target_;
};

}  // namespace zel
