#pragma once
// A zlib-compressed archive entry, unpacked whole when the stream is opened
// and served from memory. Its positions are archive-file offsets, so the
// content stream above it treats it like the archive file itself.
#include <cstdlib>
#include <memory>

#include "engine/zel/native_file_input_stream.hpp"

namespace zel {

class compressed_native_file_input_stream : public native_file_input_stream {
public:
    // Throws native_file_error "decompress()" with zlib's code when the
    // stored bytes do not inflate to exactly size bytes.
    compressed_native_file_input_stream(const boost::filesystem::path& archive_file, std::uint64_t offset,
                                        std::uint64_t size, std::uint64_t stored_size);

    std::uint64_t read(void* buffer, std::uint64_t count) override;
    std::uint64_t skip(std::uint64_t count) override;
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    std::uint64_t size() const override { return size_; }
    std::uint64_t stored_size() const { return stored_size_; }
    // read() that also undoes the content scramble while copying: archive
    // entries are delivered in one pass over the memory.
    std::uint64_t read_unscrambled(void* buffer, std::uint64_t count);

private:
    struct free_deleter {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], free_deleter> buffer_;
    std::uint64_t size_;
    std::uint64_t stored_size_;
    std::uint64_t position_ = 0;
    std::uint64_t offset_;
};

}  // namespace zel
