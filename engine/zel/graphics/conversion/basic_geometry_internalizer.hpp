#pragma once
// One converted sub-mesh as read from its file: vertex streams with their
// layouts and bytes (stored in GPU order, never swapped), the 16-bit index
// and patch index lists, bone records and the converter version check.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/object_input_stream.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::conversion {

struct bone_record {
    // The file's 32-bit value, zero-extended.
    std::uint64_t value = 0;
    std::array<float, 3> first{};
    std::array<float, 3> second{};
};

class basic_geometry_internalizer : public internalizable {
public:
    static constexpr std::uint32_t current_version = 4;
    // The index value that separates sections instead of naming a vertex.
    static constexpr std::uint16_t section_marker = 0xFFFE;

    explicit basic_geometry_internalizer(symbol_table& symbols) : symbols(&symbols) {}

    // Reads the payload. A version other than 4 throws any_error "Loading
    // incorrect version (v) of geometry. Re-conversion to current version
    // (4) is required". When the stream is a basic_geometry_input_stream,
    // every count is bounded by the bytes left before anything is sized.
    void internalize(object_input_stream& stream) override;
    // The same over any data stream; `bytes_left` as the stream knows it.
    void internalize(data_input_stream& stream, std::uint64_t bytes_left);

    // Appends the one stream of a light-map UV stream file (description,
    // uint32 vertex count, uint32 byte count, bytes); its vertex count
    // replaces `vertex_count`. Counts are bounded like internalize's.
    void read_light_map_stream(data_input_stream& stream, std::uint64_t bytes_left);

    // Refuses (any_error with the stream's context) data the users would
    // read out of bounds: a stream whose byte count is not vertex_count ×
    // stride, streams whose descriptions disagree in number with their
    // data, and indices or patch indices (markers aside) at or above
    // vertex_count. The file stores a count per stream and keeps the last
    // one, so this also refuses streams of different vertex counts.
    void check_consistency(const std::shared_ptr<exceptions::context>& where) const;

    symbol_table* symbols;
    std::vector<bone_record> bones;
    std::vector<input_layout_desc> streams;
    std::vector<std::vector<std::uint8_t>> stream_data;
    // The vertex count each stream stored, in stream order; the users read
    // only `vertex_count`, the last of them.
    std::vector<std::uint32_t> stream_vertex_counts;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint16_t> patch_indices;
    std::array<std::array<float, 3>, 2> end_vectors{};
    std::uint32_t vertex_count = 0;
    std::int32_t bone_count = 0;
};

}  // namespace zel::graphics::conversion
