#include "sdk/vq_std/compressed_native_file_input_stream.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace vq_std {
namespace {

[[noreturn]] void decompression_failed(int code) {
    throw std::runtime_error("decompression failed, error code: " + std::to_string(code));
}

}  // namespace

std::uint64_t inflated_size_limit(std::uint64_t compressed_size) { return compressed_size * 1032 + 64; }

compressed_native_file_input_stream::compressed_native_file_input_stream(const std::filesystem::path& archive_path,
                                                                         std::uint64_t size,
                                                                         std::uint64_t compressed_size,
                                                                         std::uint64_t offset)
    : native_file_input_stream(archive_path), size_(size), offset_(offset) {
    // zlib counts in 32 bits, and neither size may exceed what the file can hold.
    const std::uint64_t file_size = native_file_input_stream::size();
    constexpr std::uint64_t zlib_limit = std::numeric_limits<uInt>::max();
    if (offset > file_size || compressed_size > file_size - offset || compressed_size > zlib_limit ||
        size > zlib_limit || size > inflated_size_limit(compressed_size))
        throw std::runtime_error("Corrupt archive entry in " + archive_path.string());

    data_ = std::make_unique_for_overwrite<std::uint8_t[]>(size ? size : 1);

    z_stream stream{};
    int result = inflateInit(&stream);
    if (result != Z_OK) decompression_failed(result);

    auto input = std::make_unique_for_overwrite<std::uint8_t[]>(compressed_size ? compressed_size : 1);
    native_file_input_stream::seek(offset);
    const std::uint64_t delivered = native_file_input_stream::read(input.get(), compressed_size);

    stream.next_in = input.get();
    stream.avail_in = static_cast<uInt>(delivered);
    stream.next_out = data_.get();
    stream.avail_out = static_cast<uInt>(size);
    result = inflate(&stream, Z_FINISH);
    const bool short_output = stream.total_out != size;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) decompression_failed(result);
    // A stream that ends early would leave the rest of the entry undefined.
    if (short_output) decompression_failed(Z_DATA_ERROR);
}

std::uint64_t compressed_native_file_input_stream::read(void* buffer, std::uint64_t size) {
    const std::uint64_t count = std::min(size, remaining());
    if (count) std::memcpy(buffer, data_.get() + cursor_, count);
    cursor_ += count;
    return count;
}

std::uint64_t compressed_native_file_input_stream::skip(std::uint64_t count) {
    count = std::min(count, remaining());
    cursor_ += count;
    return count;
}

void compressed_native_file_input_stream::seek(std::uint64_t position) {
    // A position before the entry can only be a caller's mistake; clamping it
    // to the entry's start keeps later reads inside the array.
    cursor_ = position > offset_ ? position - offset_ : 0;
}

std::uint64_t compressed_native_file_input_stream::position() const { return offset_ + cursor_; }

std::uint64_t compressed_native_file_input_stream::size() const { return size_; }

}  // namespace vq_std
