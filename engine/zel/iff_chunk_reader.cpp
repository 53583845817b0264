#include "engine/zel/iff_chunk_reader.hpp"

#include <bit>
#include <exception>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"

namespace zel {

template <class Size>
iff_chunk_reader<Size>::iff_chunk_reader(data_input_stream& data, bounded_input_stream& stream)
    : data_(data), stream_(stream) {
    open(stream_.size(), true, 0);
}

template <class Size>
iff_chunk_reader<Size>::iff_chunk_reader(iff_chunk_reader& parent) : data_(parent.data_), stream_(parent.stream_) {
    // A header that straddles the parent's end belongs to no chunk.
    parent.require(8);
    open(parent.end_, false, parent.id_);
}

template <class Size>
void iff_chunk_reader<Size>::open(std::uint64_t limit, bool outermost, std::uint32_t parent_id) {
    static_assert(sizeof(Size) == 4, "the chunk header stores a 32-bit size");
    data_.read_value(id_);
    data_.read_value(size_);
    end_ = stream_.position() + size_;
    if (end_ + (padded() ? 1 : 0) > limit) {
        // Checked before anything of the content is read or sized by it, so
        // a forged size cannot make a reader run past the data it owns.
        throw exceptions::any_error(
            stream_.context(),
            outermost ? "IFF chunk \"" + fourcc_text(id_) + "\" extends past end of file"
                      : "IFF chunk \"" + fourcc_text(id_) + "\" does not fit in its enclosing chunk \"" +
                            fourcc_text(parent_id) + "\"");
    }
    unwinding_at_open_ = std::uncaught_exceptions();
}

template <class Size>
iff_chunk_reader<Size>::~iff_chunk_reader() noexcept(false) {
    if (closed_) return;
    if (std::uncaught_exceptions() > unwinding_at_open_) {
        // Another error is on its way up and the whole read is abandoned:
        // a second one must not end the process.
        try {
            close();
        } catch (...) {
        }
        return;
    }
    close();
}

template <class Size>
void iff_chunk_reader<Size>::close() {
    if (closed_) return;
    closed_ = true;
    stream_.seek(end_ + (padded() ? 1 : 0));
}

template <class Size>
bool iff_chunk_reader<Size>::has_more() const {
    return stream_.position() < end_;
}

template <class Size>
std::uint64_t iff_chunk_reader<Size>::remaining() const {
    const std::uint64_t at = stream_.position();
    return at < end_ ? end_ - at : 0;
}

template <class Size>
void iff_chunk_reader<Size>::require(std::uint64_t bytes) const {
    // A value must lie wholly inside the content: one that started inside
    // and ended in the next chunk would be read from someone else's bytes.
    const std::uint64_t at = stream_.position();
    if (at >= end_ || end_ - at < bytes) fail_read_past_end();
}

template <class Size>
void iff_chunk_reader<Size>::fail_read_past_end() const {
    try {
        raise_iff_chunk_overrun(id_);
    } catch (exceptions::any_error& e) {
        e.add_context(stream_.context());
        throw;
    }
}

template <class Size>
std::string iff_chunk_reader<Size>::fourcc_text(std::uint32_t id) {
    return iff_chunk_id_text(id);
}

template <class Size>
std::uint8_t iff_chunk_reader<Size>::read_uint8() {
    require(1);
    std::uint8_t value = 0;
    data_.read_value(value);
    return value;
}

template <class Size>
bool iff_chunk_reader<Size>::read_bool() {
    return read_uint8() != 0;
}

template <class Size>
std::uint32_t iff_chunk_reader<Size>::read_uint32() {
    require(4);
    std::uint32_t value = 0;
    data_.read_value(value);
    return value;
}

template <class Size>
std::int32_t iff_chunk_reader<Size>::read_int32() {
    return static_cast<std::int32_t>(read_uint32());
}

template <class Size>
float iff_chunk_reader<Size>::read_float() {
    return std::bit_cast<float>(read_uint32());
}

template <class Size>
template <std::size_t N>
std::array<std::uint32_t, N> iff_chunk_reader<Size>::read_uint32s() {
    std::array<std::uint32_t, N> values{};
    for (auto& v : values) v = read_uint32();
    return values;
}

template <class Size>
std::array<std::uint32_t, 2> iff_chunk_reader<Size>::read_uint32_pair() {
    return read_uint32s<2>();
}

template <class Size>
std::array<std::uint32_t, 3> iff_chunk_reader<Size>::read_uint32_triple() {
    return read_uint32s<3>();
}

template <class Size>
std::array<std::uint32_t, 4> iff_chunk_reader<Size>::read_uint32_quad() {
    return read_uint32s<4>();
}

template <class Size>
std::string iff_chunk_reader<Size>::read_string() {
    // The text grows one byte at a time, each checked against the content's
    // end, so its length is bounded by the chunk and not by any field.
    std::string text;
    for (;;) {
        const std::uint8_t c = read_uint8();
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    // Text and terminator always take an even number of bytes.
    if (text.size() % 2 == 0) read_uint8();
    return text;
}

template class iff_chunk_reader<unsigned int>;

}  // namespace zel
