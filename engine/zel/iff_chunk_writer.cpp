#include "engine/zel/iff_chunk_writer.hpp"

#include <exception>
#include <limits>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"

namespace zel {

iff_chunk_writer::iff_chunk_writer(data_output_stream& data, random_access_output_stream& stream, std::uint32_t id)
    : data_(data), stream_(stream), id_(id) {
    data_.write_value(id_);
    size_position_ = stream_.position();
    data_.write_value(std::uint32_t{0});
    unwinding_at_begin_ = std::uncaught_exceptions();
}

iff_chunk_writer::iff_chunk_writer(iff_chunk_writer& parent, std::uint32_t id)
    : iff_chunk_writer(parent.data_, parent.stream_, id) {}

iff_chunk_writer::~iff_chunk_writer() noexcept(false) {
    if (ended_) return;
    // A chunk abandoned by an error on its way up is left as it is: the
    // output is incomplete anyway, and a second error must not end the
    // process.
    if (std::uncaught_exceptions() > unwinding_at_begin_) return;
    end();
}

void iff_chunk_writer::end() {
    if (ended_) return;
    ended_ = true;
    const std::uint64_t end = stream_.position();
    const std::uint64_t size = end - size_position_ - 4;
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw exceptions::any_error(stream_.context(),
                                    "IFF chunk \"" + iff_chunk_id_text(id_) + "\" is too large for its size field");
    stream_.seek(size_position_);
    data_.write_value(static_cast<std::uint32_t>(size));
    stream_.seek(end);
    if (size & 1u) write_uint8(0);
}

void iff_chunk_writer::write_uint8(std::uint8_t value) { data_.write_value(value); }

void iff_chunk_writer::write_bool(bool value) { write_uint8(value ? 1 : 0); }

void iff_chunk_writer::write_uint32(std::uint32_t value) { data_.write_value(value); }

void iff_chunk_writer::write_int32(std::int32_t value) { data_.write_value(value); }

void iff_chunk_writer::write_float(float value) { data_.write_value(value); }

void iff_chunk_writer::write_float_pair(const math::vector<float, 2>& values) {
    for (float v : values.components) write_float(v);
}

void iff_chunk_writer::write_float_triple(const math::vector<float, 3>& values) {
    for (float v : values.components) write_float(v);
}

void iff_chunk_writer::write_float_quad(const math::vector<float, 4>& values) {
    for (float v : values.components) write_float(v);
}

void iff_chunk_writer::write_string(const std::string& text) {
    // An inner zero byte would end the text early for every reader, so the
    // text read back would not be the text written.
    if (text.find('\0') != std::string::npos)
        throw exceptions::any_error(stream_.context(), "Text with a zero byte cannot be written to IFF chunk \"" +
                                                           iff_chunk_id_text(id_) + "\"");
    data_.write(text.data(), text.size());
    write_uint8(0);
    if (text.size() % 2 == 0) write_uint8(0);
}

}  // namespace zel
