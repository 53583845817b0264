#include "engine/zel/scenestore/form_reader.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"

namespace zel::scenestore {
namespace {

[[noreturn]] void raise_not_a_scenestore(const bounded_input_stream& stream) {
    throw exceptions::any_error(stream.context(), "Not an zel scenestore file");
}

// Another kind of file is named as such before its header's size is
// judged, which would otherwise report a foreign file as a truncated one.
bounded_input_stream& with_form_id(data_input_stream& data, bounded_input_stream& stream) {
    const std::uint64_t start = stream.position();
    std::uint32_t id = 0;
    data.read_value(id);
    if (id != iff_chunk_id("FORM")) raise_not_a_scenestore(stream);
    stream.seek(start);
    return stream;
}

}  // namespace

form_reader::form_reader(data_input_stream& data, bounded_input_stream& stream)
    : form_(data, with_form_id(data, stream)) {
    if (!form_.has_more()) form_.fail_read_past_end();
    if (form_.read_uint32() != iff_chunk_id("ZSCS")) raise_not_a_scenestore(stream);
}

}  // namespace zel::scenestore
