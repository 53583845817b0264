#pragma once
// A disk file created (or truncated) for binary output.
#include <filesystem>
#include <fstream>

#include "sdk/vq_std/random_access_output_stream.hpp"

namespace vq_std {

class native_file_output_stream : public random_access_output_stream {
public:
    // Throws std::runtime_error "Failed to create file " + path when the file
    // cannot be created: output that would silently go nowhere is a lost
    // result.
    explicit native_file_output_stream(const std::filesystem::path& path);

    // Throws "Failed to write file " + path when the bytes did not reach the file.
    void write(const void* data, std::uint64_t size) override;
    void flush() override;
    // Throws "Failed to seek file " + path when the seek fails.
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    // The size on disk, with everything written so far flushed first.
    std::uint64_t size() override;

private:
    std::filesystem::path path_;
    std::ofstream file_;
    std::uint64_t position_ = 0;
};

}  // namespace vq_std
