#pragma once
// Reader of one chunk of an IFF-style file (the scene store): a 4-byte id, a
// 4-byte content size that counts neither the header nor the pad byte, the
// content, and a zero pad byte after content of odd size. Chunks whose content
// is child chunks are read with the child loop:
//
//     while (parent.has_more()) {
//         iff_chunk_reader<unsigned int> child(parent);
//         switch (child.id()) { ... }   // unknown ids are skipped whole
//     }                                 // closing seeks past the child
//
// The file is outside input, so a chunk is checked against what encloses it
// before anything of it is read: its header and its content with the pad byte
// must lie inside the parent's content (or, for a file's outermost chunk,
// inside the stream), and every value must lie wholly inside the content.
#include <array>
#include <cstdint>
#include <string>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/input_stream.hpp"

namespace zel {

template <class Size>
class iff_chunk_reader {
public:
    // Opens the chunk at the stream's position as a file's outermost chunk.
    // `data` reads from `stream` and knows whether to swap bytes.
    iff_chunk_reader(data_input_stream& data, bounded_input_stream& stream);
    // Opens the next child chunk at the parent's current position.
    explicit iff_chunk_reader(iff_chunk_reader& parent);
    // Closes the chunk unless close() did.
    ~iff_chunk_reader() noexcept(false);
    iff_chunk_reader(const iff_chunk_reader&) = delete;
    iff_chunk_reader& operator=(const iff_chunk_reader&) = delete;

    // Moves the stream past the content and the pad byte, skipping whatever
    // was not read. Later calls do nothing.
    void close();

    std::uint32_t id() const { return id_; }
    Size size() const { return size_; }
    // Absolute stream position just past the content.
    std::uint64_t end() const { return end_; }
    bool padded() const { return (size_ & 1u) != 0; }

    // True while the stream is before the end of the content.
    bool has_more() const;
    // Content bytes after the stream's position (0 past the end).
    std::uint64_t remaining() const;

    std::uint8_t read_uint8();
    // One byte: 0 is false, any other value true.
    bool read_bool();
    std::uint32_t read_uint32();
    std::int32_t read_int32();
    float read_float();
    std::array<std::uint32_t, 2> read_uint32_pair();
    std::array<std::uint32_t, 3> read_uint32_triple();
    std::array<std::uint32_t, 4> read_uint32_quad();
    // The text's bytes up to a zero byte, then the pad byte when the text's
    // length is even; all of it inside the content.
    std::string read_string();

    data_input_stream& data() const { return data_; }
    bounded_input_stream& stream() const { return stream_; }

    // The id's four characters, most significant byte first.
    static std::string fourcc_text(std::uint32_t id);
    // any_error "Attempted to read past end of IFF chunk "<id>"", with the
    // stream's context.
    [[noreturn]] void fail_read_past_end() const;

private:
    template <std::size_t N>
    std::array<std::uint32_t, N> read_uint32s();
    void require(std::uint64_t bytes) const;
    void open(std::uint64_t limit, bool outermost, std::uint32_t parent_id);

    data_input_stream& data_;
    bounded_input_stream& stream_;
    std::uint32_t id_ = 0;
    Size size_ = 0;
    std::uint64_t end_ = 0;
    bool closed_ = false;
    int unwinding_at_open_ = 0;
};

extern template class iff_chunk_reader<unsigned int>;

}  // namespace zel
