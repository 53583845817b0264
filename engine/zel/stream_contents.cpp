#include "engine/zel/stream_contents.hpp"

#include "engine/zel/io_exception.hpp"

namespace zel {

stream_contents read_stream_contents(bounded_input_stream& stream) {
    stream_contents contents;
    contents.size = stream.size();
    if (stream.position() != 0) stream.seek(0);
    // Left uninitialised: the read fills every byte or throws.
    contents.data.reset(new std::uint8_t[contents.size]);
    if (stream.read(contents.data.get(), contents.size) < contents.size)
        throw eof_reached("read", contents.size, stream.context());
    return contents;
}

}  // namespace zel
