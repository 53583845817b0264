#pragma once
// The vertex inputs of a shader or of vertex data: elements in layout order,
// the streams they use with each stream's bytes per vertex, and a 64-bit
// hash by which native layouts are shared.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/zel/graphics/input_element.hpp"

namespace zel::graphics {

class input_layout_desc {
public:
    static constexpr std::int32_t max_streams = 4;
    // The hash is made in a stack buffer of this size; larger descriptions
    // (long semantic names from content shaders) are hashed from the heap.
    static constexpr std::size_t hash_buffer_size = 2048;

    // No elements, no streams; the hash is that of this empty description,
    // so every empty description hashes alike.
    input_layout_desc();
    input_layout_desc(const input_layout_desc&) = default;
    input_layout_desc(input_layout_desc&&) noexcept = default;
    input_layout_desc& operator=(const input_layout_desc&) = default;
    input_layout_desc& operator=(input_layout_desc&&) noexcept = default;

    // The elements of one stream, moved to stream 0.
    static input_layout_desc for_stream(const input_layout_desc& source, std::int32_t slot);
    // The streams of `first` followed by those of `second`; throws
    // graphics_error when together they use more than four streams.
    static input_layout_desc combine(const input_layout_desc& first, const input_layout_desc& second);

    // Recomputes m_hash from the fields.
    void update_hash();
    // The hash of the fields as they are now.
    std::uint64_t compute_hash() const;
    // Bytes the hash serialises: the stream header and, per element, its
    // name and 21 bytes of numbers.
    std::size_t serialized_size() const;

    std::vector<input_element> m_elements;
    std::int32_t m_stream_count = 0;
    std::array<std::int32_t, max_streams> m_strides{};
    std::uint64_t m_hash = 0;
};

}  // namespace zel::graphics
