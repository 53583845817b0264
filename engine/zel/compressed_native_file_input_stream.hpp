#pragma once
// A zlib-compressed archive entry, inflated as it is read: the stored bytes
// stream in from the archive file in small pieces and inflate straight into
// the reader's buffer, so loading an entry whole touches its memory once, as
// a plain read-and-uncompress would. Its positions are archive-file offsets,
// so the content stream above it treats it like the archive file itself.
//
// Reading backwards restarts the inflation from the entry's first byte, and
// skipped bytes are inflated and dropped when the next read needs them:
// content readers go front to back, so neither is on the common path.
#include <memory>

#include "engine/zel/native_file_input_stream.hpp"

namespace zel {

class compressed_native_file_input_stream : public native_file_input_stream {
public:
    // Checks the entry against the archive file's size (eof_reached) and its
    // stored size (native_file_error "decompress()"); sets up the inflater.
    // Stored bytes that do not inflate to exactly size bytes throw
    // native_file_error "decompress()" with zlib's code from the read that
    // reaches them.
    compressed_native_file_input_stream(const boost::filesystem::path& archive_file, std::uint64_t offset,
                                        std::uint64_t size, std::uint64_t stored_size);
    ~compressed_native_file_input_stream() override;

    std::uint64_t read(void* buffer, std::uint64_t count) override;
    std::uint64_t skip(std::uint64_t count) override;
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    std::uint64_t size() const override { return size_; }
    std::uint64_t stored_size() const { return stored_size_; }
    // read() that also undoes the content scramble, piece by piece while each
    // inflated piece is still in the cache, instead of a second pass.
    std::uint64_t read_unscrambled(void* buffer, std::uint64_t count);

private:
    struct inflater;

    std::uint64_t deliver(void* buffer, std::uint64_t count, bool unscramble);
    // Inflates exactly `count` bytes into `out` (null: into scratch memory, to
    // drop them) or throws.
    void inflate_to(std::uint8_t* out, std::uint64_t count, bool unscramble);
    void refill_input();
    void check_stream_end();
    [[noreturn]] void fail(int zlib_result) const;

    std::unique_ptr<inflater> z_;
    std::uint64_t size_;
    std::uint64_t stored_size_;
    std::uint64_t position_ = 0;  // what the reader asked for
    std::uint64_t offset_;
    std::uint64_t produced_ = 0;  // bytes inflated since the stream began
    std::uint64_t consumed_ = 0;  // stored bytes fed to the inflater
};

}  // namespace zel
