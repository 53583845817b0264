#pragma once
// Writer of one chunk of an IFF-style file: the id, a size placeholder that
// is filled in when the chunk ends, the content, and a zero pad byte after
// content of odd size. Children are written by writers made from their
// parent while it is open; each ends before its parent does.
#include <cstdint>
#include <string>

#include "engine/zel/data_output_stream.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/output_stream.hpp"

namespace zel {

class iff_chunk_writer {
public:
    // Begins a chunk at the stream's position. `data` writes to `stream` and
    // swaps bytes as the file wants (big-endian for the scene store).
    iff_chunk_writer(data_output_stream& data, random_access_output_stream& stream, std::uint32_t id);
    // Begins a child chunk inside the parent's content.
    iff_chunk_writer(iff_chunk_writer& parent, std::uint32_t id);
    // Ends the chunk unless end() did.
    ~iff_chunk_writer() noexcept(false);
    iff_chunk_writer(const iff_chunk_writer&) = delete;
    iff_chunk_writer& operator=(const iff_chunk_writer&) = delete;

    // Patches the size and writes the pad byte. Content beyond 4 GiB - 1
    // cannot be described by the header and throws any_error. Later calls
    // do nothing.
    void end();

    std::uint32_t id() const { return id_; }

    void write_uint8(std::uint8_t value);
    // One byte, 0 or 1.
    void write_bool(bool value);
    void write_uint32(std::uint32_t value);
    void write_int32(std::int32_t value);
    void write_float(float value);
    void write_float_pair(const math::vector<float, 2>& values);
    void write_float_triple(const math::vector<float, 3>& values);
    void write_float_quad(const math::vector<float, 4>& values);
    // The text's bytes and a zero byte, plus one more zero byte when the
    // text's length is even. A text holding a zero byte throws any_error.
    void write_string(const std::string& text);

    data_output_stream& data() const { return data_; }
    random_access_output_stream& stream() const { return stream_; }

private:
    data_output_stream& data_;
    random_access_output_stream& stream_;
    std::uint32_t id_;
    std::uint64_t size_position_ = 0;
    bool ended_ = false;
    int unwinding_at_begin_ = 0;
};

}  // namespace zel
