#include "engine/zel/scenestore/block_reading.hpp"

#include <algorithm>
#include <cstring>

namespace zel::scenestore {
namespace {

template <class T>
void read_block(chunk_reader& reader, std::uint64_t count, std::vector<T>& out) {
    static_assert(sizeof(T) == 4);
    require_block(reader, count * 4);
    out.resize(count);
    if (count == 0) return;
    reader.data().read_fully(out.data(), count * 4);
    if (!reader.data().swap_bytes) return;
    for (T& value : out) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        bits = (bits >> 24) | ((bits >> 8) & 0xFF00u) | ((bits << 8) & 0xFF0000u) | (bits << 24);
        std::memcpy(&value, &bits, 4);
    }
}

}  // namespace

void require_block(const chunk_reader& reader, std::uint64_t bytes) {
    // Before the first value, as every value read checks; an empty block
    // reads nothing and needs nothing.
    if (bytes == 0) return;
    if (reader.remaining() < bytes) reader.fail_read_past_end();
}

void read_uint32_block(chunk_reader& reader, std::uint64_t count, std::vector<std::uint32_t>& out) {
    read_block(reader, count, out);
}

void read_float_block(chunk_reader& reader, std::uint64_t count, std::vector<float>& out) {
    read_block(reader, count, out);
}

}  // namespace zel::scenestore
