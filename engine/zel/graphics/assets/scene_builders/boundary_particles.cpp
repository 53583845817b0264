#include "engine/zel/graphics/assets/scene_builders/boundary_particles.hpp"

#include <bit>
#include <cstdint>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/io_exception.hpp"

namespace zel::graphics::assets {
namespace {

std::uint64_t bytes_left(const bounded_input_stream& stream) {
    const auto size = stream.size();
    const auto position = stream.position();
    return position < size ? size - position : 0;
}

// The counts are outside input: a count is only trusted once the bytes it
// claims are known to be there.
void require(bounded_input_stream& stream, std::uint64_t count) {
    if (count > bytes_left(stream)) throw eof_reached("read", static_cast<std::size_t>(count), stream.context());
}

}  // namespace

std::vector<boundary_set> read_boundary_sets(bounded_input_stream& stream) {
    data_input_stream data(stream, 0, std::endian::native == std::endian::little);
    std::uint32_t set_count = 0;
    data.read_value(set_count);
    // Every set holds at least its four-byte entry count.
    require(stream, std::uint64_t{set_count} * 4);
    std::vector<boundary_set> sets(set_count);
    for (auto& set : sets) {
        std::uint32_t entry_count = 0;
        data.read_value(entry_count);
        const std::uint64_t array_bytes = std::uint64_t{entry_count} * sizeof(boundary_entry);
        require(stream, array_bytes * 2);
        set.first.resize(entry_count);
        data.read_fully(set.first.data(), array_bytes);
        set.second.resize(entry_count);
        data.read_fully(set.second.data(), array_bytes);
    }
    return sets;
}

}  // namespace zel::graphics::assets
