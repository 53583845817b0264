#pragma once
// One zlib-compressed archive entry, inflated in one call into one allocation
// of its full size when the stream is made; reads are memory copies. Positions
// are archive-file positions, so the entry's offset is where it starts.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "sdk/vq_std/native_file_input_stream.hpp"

namespace vq_std {

// The most a zlib stream of `compressed_size` bytes can inflate to (deflate
// cannot do better than about 1032:1). Sizes above it can only come from a
// forged or broken directory and are refused before anything is allocated.
std::uint64_t inflated_size_limit(std::uint64_t compressed_size);

class compressed_native_file_input_stream : public native_file_input_stream {
public:
    // Throws std::runtime_error "decompression failed, error code: " + the
    // zlib result when the entry does not inflate to exactly `size` bytes, and
    // "Corrupt archive entry in " + the path when the sizes cannot be right
    // for this file.
    compressed_native_file_input_stream(const std::filesystem::path& archive_path, std::uint64_t size,
                                        std::uint64_t compressed_size, std::uint64_t offset);

    std::uint64_t read(void* buffer, std::uint64_t size) override;
    std::uint64_t skip(std::uint64_t count) override;
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    std::uint64_t size() const override;

private:
    std::uint64_t remaining() const { return cursor_ < size_ ? size_ - cursor_ : 0; }

    std::unique_ptr<std::uint8_t[]> data_;
    std::uint64_t size_;
    std::uint64_t cursor_ = 0;
    std::uint64_t offset_;
};

}  // namespace vq_std
