#pragma once
// A content file opened by path: from the newest mounted archive that holds
// it, else (when loose files are allowed) from disk. Scrambled archive
// entries are unscrambled as they are read.
#include <filesystem>
#include <memory>

#include "sdk/vq_std/bounded_input_stream.hpp"

namespace vq_std {

class file_input_stream : public bounded_input_stream {
public:
    // Throws std::runtime_error "File " + path + " not found" when no archive
    // holds the path and loose files are not allowed, and what opening the
    // underlying file throws.
    explicit file_input_stream(const std::filesystem::path& path);
    ~file_input_stream() override;
    file_input_stream(const file_input_stream&) = delete;
    file_input_stream& operator=(const file_input_stream&) = delete;

    std::uint64_t read(void* buffer, std::uint64_t size) override;
    std::uint64_t skip(std::uint64_t count) override;
    // Seeking to the size is allowed; past it throws "Attempted to seek past
    // end of file".
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    std::uint64_t size() const override;

private:
    struct record;
    std::unique_ptr<record> record_;
};

}  // namespace vq_std
