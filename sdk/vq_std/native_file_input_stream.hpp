#pragma once
// A disk file read in binary. Reading goes through a 1024-byte buffer inside
// the object, so opening a file allocates nothing for buffering.
#include <filesystem>
#include <fstream>

#include "sdk/vq_std/bounded_input_stream.hpp"

namespace vq_std {

class native_file_input_stream : public bounded_input_stream {
public:
    // Throws std::runtime_error "Failed to open file " + path when it cannot.
    explicit native_file_input_stream(const std::filesystem::path& path);
    native_file_input_stream(const native_file_input_stream&) = delete;
    native_file_input_stream& operator=(const native_file_input_stream&) = delete;

    std::uint64_t read(void* buffer, std::uint64_t size) override;
    // Clamped to what is left of the file.
    std::uint64_t skip(std::uint64_t count) override;
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    // The size as the file system reports it now.
    std::uint64_t size() const override;

protected:
    const std::filesystem::path& given_path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path absolute_path_;
    std::uint64_t position_ = 0;
    char buffer_[1024];
    std::ifstream file_;
};

}  // namespace vq_std
