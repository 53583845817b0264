#include "engine/zel/data_input_stream.hpp"

#include "engine/zel/concurrent/thread.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/loaded_data_digest.hpp"

namespace zel {
namespace {

// Strings up to this length are read in one piece; longer ones in pieces of
// this size, so memory follows the data that is really there.
constexpr std::uint64_t string_piece = 64 * 1024;

}  // namespace

void data_input_stream::read_fully(void* buffer, std::uint64_t count) {
    const std::uint64_t got = read(buffer, count);
    if (got < count) throw eof_reached("read", count, context());
    // Only the main thread (or threads the engine did not start) feed the
    // digest; the engine's workers never do.
    if (count >= loaded_data_digest::min_read && count <= loaded_data_digest::max_read &&
        concurrent::thread::current_index() == 0)
        loaded_data_digest::append(buffer, count);
}

std::uint32_t data_input_stream::read_varint() {
    std::uint32_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        std::uint8_t byte = 0;
        read_fully(&byte, 1);
        const std::uint32_t bits = byte & 0x7Fu;
        // The fifth byte may carry only the top four bits of the value.
        if (shift == 28 && (bits > 0x0Fu || (byte & 0x80u)))
            throw exceptions::any_error(context(), "Variable-length integer does not fit in 32 bits");
        value |= bits << shift;
        if (!(byte & 0x80u)) return value;
    }
}

void data_input_stream::read_string(std::string& out) {
    const std::uint64_t length = read_varint();
    if (length <= string_piece) {
        out.assign(length, '\0');
        if (length > 0) read_fully(out.data(), length);
        return;
    }
    out.clear();
    std::uint64_t done = 0;
    while (done < length) {
        const std::uint64_t piece = std::min(string_piece, length - done);
        out.resize(done + piece);
        const std::uint64_t got = read(out.data() + done, piece);
        if (got < piece) throw eof_reached("read", length, context());
        done += piece;
    }
}

}  // namespace zel
