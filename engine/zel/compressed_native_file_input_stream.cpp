#include "engine/zel/compressed_native_file_input_stream.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include <new>

#include <sys/mman.h>
#include <zlib.h>

#include "engine/zel/archive.hpp"
#include "engine/zel/content_scramble.hpp"
#include "engine/zel/io_exception.hpp"

namespace zel {
namespace {

// zlib counts in 32-bit units; larger entries are fed in pieces.
constexpr std::uint64_t zlib_piece = std::numeric_limits<uInt>::max();

// Large entries get memory in whole huge pages where the system offers
// them, so unpacking does not stall on a page fault every 4 KiB.
std::uint8_t* allocate_unpacked(std::uint64_t size) {
    constexpr std::uint64_t huge_page = 2u << 20;
    void* memory = nullptr;
    if (size >= 2 * huge_page) {
        const std::uint64_t rounded = (size + huge_page - 1) / huge_page * huge_page;
        memory = std::aligned_alloc(huge_page, rounded);
        if (memory) ::madvise(memory, rounded, MADV_HUGEPAGE);
    }
    if (!memory) memory = std::malloc(size > 0 ? size : 1);
    if (!memory) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(memory);
}

class inflater {
public:
    inflater() { result_ = inflateInit2(&stream_, 15); }
    ~inflater() {
        if (result_ == Z_OK) inflateEnd(&stream_);
    }
    inflater(const inflater&) = delete;
    inflater& operator=(const inflater&) = delete;
    int init_result() const { return result_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    int result_;
};

}  // namespace

compressed_native_file_input_stream::compressed_native_file_input_stream(const boost::filesystem::path& archive_file,
                                                                         std::uint64_t offset, std::uint64_t size,
                                                                         std::uint64_t stored_size)
    : native_file_input_stream(archive_file), size_(size), stored_size_(stored_size), offset_(offset) {
    // The sizes come from the archive's index: refuse to size buffers from
    // numbers the file cannot back.
    const std::uint64_t file_size = native_file_input_stream::size();
    if (offset > file_size || stored_size > file_size - offset) throw eof_reached("read", stored_size, context());
    if (size > stored_size * archive::max_inflate_ratio) throw native_file_error(Z_DATA_ERROR, "decompress()", context());

    buffer_.reset(allocate_unpacked(size));
    inflater z;
    if (z.init_result() != Z_OK) throw native_file_error(z.init_result(), "decompress()", context());

    std::unique_ptr<std::uint8_t[]> stored(new std::uint8_t[stored_size]);
    native_file_input_stream::seek(offset);
    if (native_file_input_stream::read(stored.get(), stored_size) < stored_size)
        throw eof_reached("read", stored_size, context());

    z_stream& s = z.stream();
    std::uint64_t in_left = stored_size;
    std::uint64_t out_left = size;
    std::uint8_t* in = stored.get();
    std::uint8_t* out = buffer_.get();
    int result = Z_OK;
    while (result == Z_OK) {
        const uInt in_piece = static_cast<uInt>(std::min(in_left, zlib_piece));
        const uInt out_piece = static_cast<uInt>(std::min(out_left, zlib_piece));
        s.next_in = in;
        s.avail_in = in_piece;
        s.next_out = out;
        s.avail_out = out_piece;
        result = inflate(&s, Z_NO_FLUSH);
        const uInt used_in = in_piece - s.avail_in;
        const uInt used_out = out_piece - s.avail_out;
        in += used_in;
        in_left -= used_in;
        out += used_out;
        out_left -= used_out;
        if (result == Z_OK && used_in == 0 && used_out == 0) result = Z_BUF_ERROR;
    }
    // Anything but a stream that ends exactly at the unpacked size would hand
    // out bytes that were never written.
    if (result != Z_STREAM_END) throw native_file_error(result, "decompress()", context());
    if (out_left != 0) throw native_file_error(Z_DATA_ERROR, "decompress()", context());
}

std::uint64_t compressed_native_file_input_stream::read(void* buffer, std::uint64_t count) {
    const std::uint64_t n = position_ >= size_ ? 0 : std::min(count, size_ - position_);
    if (n > 0) std::memcpy(buffer, buffer_.get() + position_, n);
    position_ += n;
    return n;
}

std::uint64_t compressed_native_file_input_stream::read_unscrambled(void* buffer, std::uint64_t count) {
    const std::uint64_t n = position_ >= size_ ? 0 : std::min(count, size_ - position_);
    content_scramble::unscramble_copy(buffer, buffer_.get() + position_, n);
    position_ += n;
    return n;
}

std::uint64_t compressed_native_file_input_stream::skip(std::uint64_t count) {
    const std::uint64_t n = position_ >= size_ ? 0 : std::min(count, size_ - position_);
    position_ += n;
    return n;
}

void compressed_native_file_input_stream::seek(std::uint64_t position) { position_ = position - offset_; }

std::uint64_t compressed_native_file_input_stream::position() const { return offset_ + position_; }

}  // namespace zel
