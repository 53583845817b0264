#include "engine/zel/compressed_native_file_input_stream.hpp"

#include <algorithm>

#include <zlib.h>

#include "engine/zel/archive.hpp"
#include "engine/zel/content_scramble.hpp"
#include "engine/zel/io_exception.hpp"

namespace zel {
namespace {

// Stored bytes are read from the file this many at a time.
constexpr std::uint64_t input_piece = 256u << 10;
// Each inflate call writes at most this many bytes, so the unscramble that
// follows finds them in the cache.
constexpr std::uint64_t output_piece = 256u << 10;
// Skipped bytes are inflated into a buffer of this size and dropped.
constexpr std::uint64_t scratch_size = 64u << 10;

}  // namespace

struct compressed_native_file_input_stream::inflater {
    z_stream stream{};
    std::unique_ptr<std::uint8_t[]> input;
    std::unique_ptr<std::uint8_t[]> scratch;
    bool ended = false;  // inflate reported the end of the zlib stream

    std::uint8_t* scratch_memory() {
        if (!scratch) scratch.reset(new std::uint8_t[scratch_size]);
        return scratch.get();
    }
};

compressed_native_file_input_stream::compressed_native_file_input_stream(const boost::filesystem::path& archive_file,
                                                                         std::uint64_t offset, std::uint64_t size,
                                                                         std::uint64_t stored_size)
    : native_file_input_stream(archive_file), size_(size), stored_size_(stored_size), offset_(offset) {
    // The sizes come from the archive's index: refuse numbers the file cannot back.
    const std::uint64_t file_size = native_file_input_stream::size();
    if (offset > file_size || stored_size > file_size - offset) throw eof_reached("read", stored_size, context());
    if (size > stored_size * archive::max_inflate_ratio) fail(Z_DATA_ERROR);

    z_ = std::make_unique<inflater>();
    const int result = inflateInit2(&z_->stream, 15);
    if (result != Z_OK) {
        z_.reset();
        fail(result);
    }
    z_->input.reset(new std::uint8_t[std::max<std::uint64_t>(std::min(stored_size, input_piece), 1)]);
    native_file_input_stream::seek(offset);
}

compressed_native_file_input_stream::~compressed_native_file_input_stream() {
    if (z_) inflateEnd(&z_->stream);
}

void compressed_native_file_input_stream::fail(int zlib_result) const {
    throw native_file_error(zlib_result, "decompress()", context());
}

std::uint64_t compressed_native_file_input_stream::read(void* buffer, std::uint64_t count) {
    return deliver(buffer, count, false);
}

std::uint64_t compressed_native_file_input_stream::read_unscrambled(void* buffer, std::uint64_t count) {
    return deliver(buffer, count, true);
}

std::uint64_t compressed_native_file_input_stream::deliver(void* buffer, std::uint64_t count, bool unscramble) {
    const std::uint64_t n = position_ >= size_ ? 0 : std::min(count, size_ - position_);
    if (n == 0) return 0;
    if (position_ < produced_) {
        // Backwards: start the stream again from its first stored byte.
        if (inflateReset(&z_->stream) != Z_OK) fail(Z_STREAM_ERROR);
        z_->stream.avail_in = 0;
        z_->ended = false;
        produced_ = 0;
        consumed_ = 0;
        native_file_input_stream::seek(offset_);
    }
    if (position_ > produced_) inflate_to(nullptr, position_ - produced_, false);
    inflate_to(static_cast<std::uint8_t*>(buffer), n, unscramble);
    position_ += n;
    return n;
}

void compressed_native_file_input_stream::refill_input() {
    const std::uint64_t n = std::min(input_piece, stored_size_ - consumed_);
    if (n == 0) return;
    if (native_file_input_stream::read(z_->input.get(), n) < n) throw eof_reached("read", n, context());
    consumed_ += n;
    z_->stream.next_in = z_->input.get();
    z_->stream.avail_in = static_cast<uInt>(n);
}

void compressed_native_file_input_stream::inflate_to(std::uint8_t* out, std::uint64_t count, bool unscramble) {
    z_stream& s = z_->stream;
    while (count > 0) {
        // A stream that ended early would hand out bytes that were never written.
        if (z_->ended) fail(Z_DATA_ERROR);
        if (s.avail_in == 0) refill_input();
        std::uint8_t* target = out ? out : z_->scratch_memory();
        const uInt piece = static_cast<uInt>(std::min(count, out ? output_piece : scratch_size));
        s.next_out = target;
        s.avail_out = piece;
        const int result = inflate(&s, Z_NO_FLUSH);
        const uInt made = piece - s.avail_out;
        if (result == Z_STREAM_END)
            z_->ended = true;
        else if (result == Z_BUF_ERROR && made == 0)
            fail(result);  // every stored byte used and the stream still not complete
        else if (result != Z_OK && result != Z_BUF_ERROR)
            fail(result);
        if (unscramble) content_scramble::unscramble(target, made);
        produced_ += made;
        count -= made;
        if (out) out += made;
    }
    if (produced_ == size_) check_stream_end();
}

// The entry's last byte is out: the zlib stream must end exactly here, its
// checksum included, or the entry was not what the index said.
void compressed_native_file_input_stream::check_stream_end() {
    z_stream& s = z_->stream;
    while (!z_->ended) {
        if (s.avail_in == 0) refill_input();
        std::uint8_t extra;
        s.next_out = &extra;
        s.avail_out = 1;
        const int result = inflate(&s, Z_NO_FLUSH);
        if (s.avail_out == 0) fail(Z_DATA_ERROR);  // longer than its size
        if (result == Z_STREAM_END)
            z_->ended = true;
        else if (result != Z_OK)
            fail(result);
    }
}

std::uint64_t compressed_native_file_input_stream::skip(std::uint64_t count) {
    const std::uint64_t n = position_ >= size_ ? 0 : std::min(count, size_ - position_);
    position_ += n;
    return n;
}

void compressed_native_file_input_stream::seek(std::uint64_t position) { position_ = position - offset_; }

std::uint64_t compressed_native_file_input_stream::position() const { return offset_ + position_; }

}  // namespace zel
